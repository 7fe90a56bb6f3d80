#pragma once
// The damage sticker page's named design: the splat drop-downs and seed, the three hit type colours
// (Ricochet, HE, Pen) and the picture in use, as a reference or null.

#include <QString>
#include <array>
#include <nlohmann/json.hpp>

#include "core/stickers/splat_generator.h"
#include "core/stickers/sticker_export.h"

namespace tarrowind {

struct StickerDesign {
    SplatSettings splat;
    int splat_seed = SPLAT_SEED_MIN;
    std::array<Rgb, HIT_TYPE_COUNT> colors = DEFAULT_STICKER_COLORS;
    QString image_path;  // empty without a picture

    friend bool operator==(const StickerDesign&, const StickerDesign&) = default;
};

nlohmann::ordered_json sticker_design_to_json(const QString& app_dir, const StickerDesign& design);

struct StickerDesignRead {
    StickerDesign design;
    QString error;  // empty on success
};
// The picture path comes back usable (a relative one resolved against `app_dir`).
StickerDesignRead sticker_design_from_json(const QString& app_dir, const nlohmann::ordered_json& json);
// Why the design cannot be used, or empty.
QString check_sticker_design(const nlohmann::ordered_json& json);

}  // namespace tarrowind
