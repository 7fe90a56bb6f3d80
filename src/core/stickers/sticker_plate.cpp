/*
 * Draws a preview of the three tinted stickers on a painted hull plate. The bare plate is drawn
 * first, with every tone derived from the one paint colour. The textures come from the same
 * function as the mod's and are then scaled to their decal sizes and blended on top.
 */
#include "core/stickers/sticker_plate.h"

#include <algorithm>
#include <cmath>

#include "core/image/draw.h"
#include "core/image/image_ops.h"

namespace tarrowind {

namespace {

Rgba shaded(Rgb c, double factor) {
    // Clamping matters for light paints: 216 * 1.2 rounds to 259, which would wrap to 3 in a byte
    // instead of stopping at 255.
    const auto ch = [&](int v) { return uint8_t(std::clamp(std::lround(v * factor), 0L, 255L)); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

}  // namespace

std::vector<DecalPlacement> plate_decals() {
    std::vector<DecalPlacement> out;
    for (int i = 0; i < HIT_TYPE_COUNT; ++i) {
        const int size = int(std::lround(DECAL_SPAN_M[i] * PLATE_PIXELS_PER_METRE));
        // The middle of the i-th of three equal columns. For i = 0 the centre is 100 and the size
        // 60, so the decal's corner is at 70, 120.
        const int centre_x = PLATE_W * (2 * i + 1) / (2 * HIT_TYPE_COUNT);
        out.push_back({i, centre_x - size / 2, PLATE_H / 2 - size / 2, size});
    }
    return out;
}

Image render_hull_plate(Rgb paint) {
    Image plate(PLATE_W, PLATE_H);
    // Light from above: the paint a little brighter at the top edge than at the bottom.
    for (int y = 0; y < PLATE_H; ++y) {
        // The factor falls from 1.08 in row 0 to 0.92 in the last row, hence the division by
        // PLATE_H - 1.
        const Rgba c = shaded(paint, 1.08 - 0.16 * y / (PLATE_H - 1));
        for (int x = 0; x < PLATE_W; ++x) plate.set_pixel(x, y, c);
    }
    const Rgba seam = shaded(paint, 0.62), weld = shaded(paint, 0.82), rivet = shaded(paint, 0.7);
    const Rgba rivet_light = shaded(paint, 1.2);
    // Two plates meet a third of the way along; a weld runs along the upper edge.
    draw_rectangle(plate, PLATE_W / 3, 0, PLATE_W / 3 + 1, PLATE_H - 1, seam);
    draw_rectangle(plate, 0, 22, PLATE_W - 1, 25, weld);
    // Columns run from x = 14 to 574, so the last rivet still fits on the plate.
    for (int x = 14; x < PLATE_W; x += 40) {
        for (const int y : {10, PLATE_H - 14}) {
            draw_ellipse(plate, x, y, x + 5, y + 5, rivet);
            draw_ellipse(plate, x + 1, y + 1, x + 2, y + 2, rivet_light);
        }
    }
    return plate;
}

Image render_sticker_plate(const Image& sticker, const std::array<Rgb, HIT_TYPE_COUNT>& colors, Rgb paint) {
    Image plate = render_hull_plate(paint);
    if (sticker.is_null()) return plate;
    // Goes through the mod's 128-pixel size first, so the preview has the detail of the real
    // textures.
    const std::array<Image, HIT_TYPE_COUNT> textures = make_sticker_textures(sticker, colors);
    for (const DecalPlacement& d : plate_decals())
        alpha_composite(plate, resize_lanczos(textures[d.hit_type], d.size, d.size), d.x, d.y);
    return plate;
}

}  // namespace tarrowind
