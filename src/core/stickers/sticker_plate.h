#pragma once
// The damage stickers as the game shows them: the three textures of the mod laid as decals on a flat hull
// plate of a chosen paint. The plate stands for a 3 m x 1.5 m stretch of hull side at 200 pixels per metre;
// a decal is drawn at the span the game gives it for a medium-calibre hit: a ricochet's scrape 0.30 m,
// a high-explosive blast 0.50 m and a penetration 0.40 m across.

#include <QString>
#include <array>
#include <vector>

#include "core/image/image.h"
#include "core/stickers/sticker_export.h"

namespace tarrowind {

constexpr int PLATE_W = 600;
constexpr int PLATE_H = 300;
constexpr double PLATE_PIXELS_PER_METRE = 200;
// Decal spans in metres, by hit type (Ricochet, HE, Pen).
inline constexpr std::array<double, HIT_TYPE_COUNT> DECAL_SPAN_M{0.30, 0.50, 0.40};

struct HullPaint {
    const char* name;
    Rgb colour;
};
// Paints offered for the plate, the first one the default.
inline constexpr std::array<HullPaint, 5> HULL_PAINTS{{
    {"Olive Drab", {79, 90, 51}},
    {"Panzer Grey", {77, 82, 84}},
    {"Dunkelgelb", {184, 155, 94}},
    {"Desert Sand", {164, 138, 92}},
    {"Winter White", {216, 216, 208}},
}};

struct DecalPlacement {
    int hit_type = 0;
    int x = 0, y = 0, size = 0;  // top-left corner and side in pixels
};
// Where the three decals lie: side by side across the plate, centred on its middle row.
std::vector<DecalPlacement> plate_decals();

// The plate (opaque, PLATE_W x PLATE_H) with the sticker tinted in each hit type's colour, as the mod's
// textures are, and laid at its span. A null sticker gives the bare plate.
Image render_sticker_plate(const Image& sticker, const std::array<Rgb, HIT_TYPE_COUNT>& colors, Rgb paint);

// The bare plate: the paint with panel seams, a weld line and rivets.
Image render_hull_plate(Rgb paint);

}  // namespace tarrowind
