#pragma once
// How a saved design refers to a picture: {"picture": path}, the path relative to the application folder
// ("images/Shape/star.png") when the picture lies inside it, else absolute. An exported design may carry
// the picture itself as base64 PNG in "png"; a picture the design owns outright (no file behind it) has
// "png" alone.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarrowind {

nlohmann::ordered_json picture_ref(const QString& app_dir, const QString& path);
// The usable path of a reference: relative ones resolved against the application folder. Absent for a
// value that is not a reference with a text "picture".
std::optional<QString> picture_ref_path(const QString& app_dir, const nlohmann::ordered_json& ref);
bool is_picture_ref(const nlohmann::ordered_json& value);

}  // namespace tarrowind
