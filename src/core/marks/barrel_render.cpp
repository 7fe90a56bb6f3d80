/*
 * Builds the preview in two steps: barrel_geometry turns a thickness into a centred rectangle on
 * the canvas, and render_barrel fills that rectangle from the mark. Row and column tables are
 * filled first, so the pixel loop needs no trigonometry. No state is kept between calls.
 */
#include "core/marks/barrel_render.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tarrowind {

// A thickness of 0.5 gives a height of 80, y_off 40, a width of 176 and x_off 52. From a height of
// 128 up, the width stays at the canvas width.
BarrelGeometry barrel_geometry(double thickness) {
    BarrelGeometry g{};
    thickness = std::clamp(thickness, BARREL_MIN_THICKNESS, BARREL_MAX_THICKNESS);
    g.barrel_h = std::max(16, static_cast<int>(BARREL_CANVAS_H * thickness));
    g.y_off = (BARREL_CANVAS_H - g.barrel_h) / 2;
    g.body_w = std::min(BARREL_CANVAS_W, std::max(40, static_cast<int>(g.barrel_h * 2.2)));
    g.x_off = (BARREL_CANVAS_W - g.body_w) / 2;
    return g;
}

Image render_barrel(const Image& mark, double thickness) {
    Image out(BARREL_CANVAS_W, BARREL_CANVAS_H, {30, 30, 30, 255});
    // A null mark leaves the plain background; without any rows, the clamps below would get an
    // upper bound under zero.
    if (mark.is_null()) return out;
    const BarrelGeometry g = barrel_geometry(thickness);
    const int sw = mark.width(), sh = mark.height();
    const int rows = g.barrel_h;

    // Per row: the height on the unit circle gives the angle from the top, which picks the source row
    // (compressed towards the edges), the shading and the highlight band. All in 32-bit floats.
    constexpr float pi = std::numbers::pi_v<float>;
    std::vector<int> src_row(static_cast<size_t>(rows));
    std::vector<float> shade(static_cast<size_t>(rows)), highlight(static_cast<size_t>(rows));
    for (int yo = 0; yo < rows; ++yo) {
        const float ny = std::clamp(1.0f - 2.0f * static_cast<float>(yo) / static_cast<float>(g.barrel_h),
                                    -0.999999f, 0.999999f);
        const float phi = std::acos(ny);
        // With 80 rows and a 256-pixel mark, yo = 20 gives ny = 0.5, phi = pi / 3 and source row
        // 85, where a flat stretch would give 64.
        src_row[yo] = std::clamp(static_cast<int>(phi / pi * static_cast<float>(sh)), 0, sh - 1);
        shade[yo] = std::sin(phi);
        const float d = phi - static_cast<float>(0.35 * std::numbers::pi);
        highlight[yo] = 60.0f * std::exp(-(d * d) / 0.06f);
    }
    // Per column: a plain linear stretch, no curvature across the width.
    std::vector<int> src_col(static_cast<size_t>(g.body_w));
    for (int xo = 0; xo < g.body_w; ++xo)
        src_col[xo] = std::clamp(
            static_cast<int>(static_cast<float>(xo) / static_cast<float>(g.body_w) * static_cast<float>(sw)),
            0, sw - 1);

    for (int yo = 0; yo < rows; ++yo) {
        const uint8_t* src = mark.row(src_row[yo]);
        uint8_t* dst = out.row(g.y_off + yo) + static_cast<size_t>(g.x_off) * 4;
        const float s = shade[yo], hl = highlight[yo];
        for (int xo = 0; xo < g.body_w; ++xo, dst += 4) {
            const uint8_t* p = src + static_cast<size_t>(src_col[xo]) * 4;
            const float a = static_cast<float>(p[3]) / 255.0f;
            // Where the mark is transparent, a grey of 70 shows through as the bare barrel.
            const float grey = 70.0f * (1.0f - a);
            for (int c = 0; c < 3; ++c) {
                // The highlight is added after shading, so the darkening does not dim it; white at
                // the band's peak comes to about 287 and is held to 255.
                const float v = (static_cast<float>(p[c]) * a + grey) * s + hl;
                dst[c] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
            dst[3] = 255;
        }
    }
    return out;
}

}  // namespace tarrowind
