#pragma once
// Vehicle-type background sets: five pictures, one per vehicle class, made from one template picture by
// giving its visible pixels one colour per class. Sets live in images/type/<set> under the application
// folder, where the tank icon builder looks for its type backgrounds.

#include <QString>
#include <array>
#include <optional>

#include "core/image/image.h"
#include "core/settings/file_manager.h"

namespace tarrowind {

constexpr int TANK_TYPE_COUNT = 5;
// Column order, preset colour order and output file names ("{type}.png").
inline const std::array<QString, TANK_TYPE_COUNT> TANK_TYPES{
    QStringLiteral("lightTank"), QStringLiteral("mediumTank"), QStringLiteral("heavyTank"),
    QStringLiteral("at-spg"), QStringLiteral("spg")};

// One optional colour per type, in TANK_TYPES order: what the settings store keeps per Type Creator preset.
using TypeColorChoices = TypeCreatorColours;
static_assert(TANK_TYPE_COUNT == TYPE_CREATOR_COLOUR_COUNT);

// Every pixel with alpha above 0 takes the colour's R, G and B and keeps its alpha; fully transparent
// pixels are left exactly as they are. Without a colour the result is a copy.
Image recolor_opaque(const Image& image, const std::optional<Rgb>& colour);

// "#rrggbb" with lower-case digits.
QString type_color_hex(const Rgb& colour);

// application folder / images / type / <name without surrounding blanks>
QString type_set_folder(const QString& app_dir, const QString& set_name);

struct TypeSetSaveResult {
    bool success = false;
    QString folder;  // the set folder's absolute path
    QString error;   // why the set could not be written completely
};

// Writes the five recoloured pictures into the set folder (created with its parents; existing files are
// replaced). Pictures written before a failure stay.
TypeSetSaveResult save_type_icon_set(const QString& app_dir, const QString& set_name,
                                     const Image& template_image, const TypeColorChoices& choices);

}  // namespace tarrowind
