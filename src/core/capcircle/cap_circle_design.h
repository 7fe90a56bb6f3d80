#pragma once
// The cap circle's named design: every setting of the page, with the weathered edges in "edge". The user
// image lives only in memory, so it travels inside the design as {"png": base64}, its file name beside it.

#include <QString>
#include <nlohmann/json.hpp>

#include "core/capcircle/cap_circle_renderer.h"

namespace tarrowind::cap_circle {

constexpr int MAX_DESIGN_IMAGE_SIDE = 4096;
constexpr qsizetype MAX_DESIGN_IMAGE_BYTES = qsizetype(4) << 20;  // the PNG before base64

nlohmann::ordered_json design_to_json(const Settings& settings, const QString& user_image_name);

struct DesignRead {
    Settings settings;
    QString user_image_name;  // empty without a user image
    QString error;            // empty on success
};
DesignRead design_from_json(const nlohmann::ordered_json& design);
// Why the design cannot be used, or empty.
QString check_design(const nlohmann::ordered_json& design);

}  // namespace tarrowind::cap_circle
