/*
 * Writes a sticker design as a JSON object and reads it back. Reading starts from a default
 * design, puts in the values a DesignFields reader accepts, and asks that reader at the end for
 * the first problem. If there is one, the caller gets a default design and the message, not a
 * half-read design.
 */
#include "core/stickers/sticker_design.h"

#include "core/support/design_fields.h"

namespace tarrowind {

namespace {

using DesignJson = nlohmann::ordered_json;

// Expects text that passed is_hex_colour, as toInt gives 0 for unreadable digits. "#ffa500" gives
// 255, 165, 0.
Rgb rgb_of_hex(const QString& hex) {
    return {hex.mid(1, 2).toInt(nullptr, 16), hex.mid(3, 2).toInt(nullptr, 16),
            hex.mid(5, 2).toInt(nullptr, 16)};
}

}  // namespace

DesignJson sticker_design_to_json(const QString& app_dir, const StickerDesign& d) {
    DesignJson colors = DesignJson::array();
    for (const Rgb& c : d.colors) colors.push_back(rgb_to_hex(c).toStdString());
    return {{"splat_size", d.splat.size.toStdString()},
            {"splatter", d.splat.splatter.toStdString()},
            {"drips", d.splat.drips.toStdString()},
            {"splat_seed", d.splat_seed},
            {"colors", std::move(colors)},
            {"image", picture_or_null(app_dir, d.image_path)}};
}

StickerDesignRead sticker_design_from_json(const QString& app_dir, const DesignJson& json) {
    StickerDesignRead out;
    StickerDesign& d = out.design;
    DesignFields f(json, {});
    d.splat.size = f.choice("splat_size", {"Small", "Medium", "Large"}).value_or(d.splat.size);
    d.splat.splatter = f.choice("splatter", {"Few", "Some", "Many"}).value_or(d.splat.splatter);
    d.splat.drips = f.choice("drips", {"None", "Few", "Many"}).value_or(d.splat.drips);
    d.splat_seed = f.integer("splat_seed", SPLAT_SEED_MIN, SPLAT_SEED_MAX).value_or(d.splat_seed);
    if (const DesignJson* colors = f.member("colors")) {
        // Colours belong to hit types by position, so a list of another length is refused whole
        // and its entries are not looked at.
        const bool listed = colors->is_array() && colors->size() == d.colors.size();
        for (size_t i = 0; listed && i < d.colors.size(); ++i) {
            const DesignJson& c = (*colors)[i];
            const QString hex = c.is_string() ? QString::fromStdString(c.get<std::string>()) : QString();
            if (is_hex_colour(hex))
                d.colors[i] = rgb_of_hex(hex);
            else
                f.refuse(QStringLiteral("'colors' must hold colours written #rrggbb."));
        }
        if (!listed) f.refuse(QStringLiteral("'colors' must list the Ricochet, HE and Pen colours."));
    }
    // An absent or refused member leaves image_path alone; a null one sets it to empty.
    if (const auto image = f.picture("image", app_dir)) d.image_path = image->value_or(QString());
    out.error = f.finish();
    if (!out.error.isEmpty()) out = {{}, out.error};
    return out;
}

// The folder may be empty here: it shapes the resolved picture path but not the error.
QString check_sticker_design(const DesignJson& json) {
    return sticker_design_from_json(QString(), json).error;
}

}  // namespace tarrowind
