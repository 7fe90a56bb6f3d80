#pragma once
// Everything the user has set on the damage sticker page, as one value: the splat drop-downs and seed, the
// three hit type colours and the picture shown.

#include <QString>
#include <array>

#include "core/stickers/splat_generator.h"
#include "core/stickers/sticker_export.h"

namespace tarrowind {

struct DamageStickerState {
    SplatSettings splat;
    int splat_seed = SPLAT_SEED_MIN;
    std::array<Rgb, HIT_TYPE_COUNT> colors = DEFAULT_STICKER_COLORS;
    QString current_image;  // file name in images/paint; empty while the folder holds no picture

    friend bool operator==(const DamageStickerState&, const DamageStickerState&) = default;
};

}  // namespace tarrowind
