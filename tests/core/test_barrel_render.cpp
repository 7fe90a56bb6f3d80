/*
 * Checks the barrel picture from three sides: the geometry for a few thicknesses, hand-picked
 * pixels of a grey barrel, and a full comparison with a slow reference. The reference works each
 * pixel out from its angle on the cylinder and places it with barrel_geometry, so it relies on the
 * table test for the position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/marks/barrel_render.h"

using namespace tarrowind;

TEST(BarrelRender, GeometryReferenceTable) {
    struct Case {
        double thickness;
        BarrelGeometry g;
    };
    // Height is thickness * 160 and both offsets centre the barrel in the 280 x 160 picture: 0.6
    // gives 96 rows from row 32, and a width of 211 leaves 69 columns, so 34 on the left after
    // rounding down.
    const Case cases[] = {{0.15, {24, 68, 52, 114}},
                          {0.5, {80, 40, 176, 52}},
                          {0.6, {96, 32, 211, 34}},
                          {1.0, {160, 0, 280, 0}}};
    for (const Case& c : cases) {
        const BarrelGeometry g = barrel_geometry(c.thickness);
        EXPECT_EQ(g.barrel_h, c.g.barrel_h) << c.thickness;
        EXPECT_EQ(g.y_off, c.g.y_off) << c.thickness;
        EXPECT_EQ(g.body_w, c.g.body_w) << c.thickness;
        EXPECT_EQ(g.x_off, c.g.x_off) << c.thickness;
    }
}

// A fully transparent mark is a plain grey barrel: dark at both edges, a bright band a quarter of the way
// down, the middle row at 70 plus the band's tail; outside the barrel the dark backdrop.
TEST(BarrelRender, TransparentMarkIsShadedGreyBarrel) {
    const Image out = render_barrel(Image(256, 256), 1.0);
    ASSERT_EQ(out.width(), 280);
    ASSERT_EQ(out.height(), 160);
    // Row 40 lies at angle acos(0.5): 70 * 0.866 is 60.6, the highlight adds 57.3, and 117.9 is
    // cut to 117.
    for (const auto& [row, value] : {std::pair{0, 0}, {40, 117}, {80, 71}, {159, 11}}) {
        for (int x : {0, 139, 279})
            EXPECT_EQ(out.pixel(x, row), (Rgba{uint8_t(value), uint8_t(value), uint8_t(value), 255})) << row;
    }
    int brightest = 0;
    for (int y = 0; y < 160; ++y)
        if (out.pixel(100, y).r > out.pixel(100, brightest).r) brightest = y;
    // The highlight is centred on angle 0.35 pi, which falls at (1 - cos(0.35 pi)) / 2 = 0.27 of
    // the height.
    EXPECT_NEAR(brightest, 0.27 * 160, 2);

    const Image thin = render_barrel(Image(256, 256), 0.6);
    // At 0.6 the barrel covers columns 34-244 and rows 32-127, so these four pixels lie just
    // outside it and the two after them just inside.
    EXPECT_EQ(thin.pixel(33, 80), (Rgba{30, 30, 30, 255}));
    EXPECT_EQ(thin.pixel(245, 80), (Rgba{30, 30, 30, 255}));
    EXPECT_EQ(thin.pixel(100, 31), (Rgba{30, 30, 30, 255}));
    EXPECT_EQ(thin.pixel(100, 128), (Rgba{30, 30, 30, 255}));
    EXPECT_NE(thin.pixel(34, 80), (Rgba{30, 30, 30, 255}));
    EXPECT_NE(thin.pixel(244, 127), (Rgba{30, 30, 30, 255}));
}

// The separable render against the obvious per-pixel one, for a mark with colour and alpha everywhere.
TEST(BarrelRender, MatchesPerPixelReference) {
    Image mark(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            mark.set_pixel(x, y,
                           {uint8_t(x), uint8_t(y), uint8_t((x * 7 + y * 3) & 255), uint8_t((x ^ y) & 255)});
    for (double thickness : {0.15, 0.37, 0.6, 1.0}) {
        const Image out = render_barrel(mark, thickness);
        const BarrelGeometry g = barrel_geometry(thickness);
        int mismatches = 0;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 280; ++x) {
                Rgba expected{30, 30, 30, 255};
                const int yo = y - g.y_off, xo = x - g.x_off;
                if (yo >= 0 && yo < g.barrel_h && xo >= 0 && xo < g.body_w) {
                    const float ny =
                        std::clamp(1.0f - 2.0f * float(yo) / float(g.barrel_h), -0.999999f, 0.999999f);
                    const float phi = std::acos(ny);
                    // Mark rows follow the angle, not the height, so the mark is squeezed towards
                    // both edges; the middle row has angle pi / 2 and reads mark row 128.
                    const int sy = std::clamp(int(phi / std::numbers::pi_v<float> * 256.0f), 0, 255);
                    const int sx = std::clamp(int(float(xo) / float(g.body_w) * 256.0f), 0, 255);
                    const Rgba p = mark.pixel(sx, sy);
                    const float a = p.a / 255.0f;
                    const float d = phi - float(0.35 * std::numbers::pi);
                    const float hl = 60.0f * std::exp(-(d * d) / 0.06f);
                    auto channel = [&](uint8_t c) {
                        // The mark is laid over grey 70 before shading, the highlight is added
                        // unshaded, and the cast truncates, so rounding instead would break the
                        // exact match.
                        return uint8_t(
                            std::clamp((c * a + 70.0f * (1.0f - a)) * std::sin(phi) + hl, 0.0f, 255.0f));
                    };
                    expected = {channel(p.r), channel(p.g), channel(p.b), 255};
                }
                // Counted rather than checked one by one, so a broken render gives one failure per
                // thickness, not up to 44,800.
                mismatches += out.pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << thickness;
    }
}
