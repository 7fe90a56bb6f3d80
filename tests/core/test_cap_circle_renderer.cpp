#include <gtest/gtest.h>

#include "core/capcircle/cap_circle_renderer.h"

using namespace tarrowind;
using namespace tarrowind::cap_circle;

namespace {

constexpr Rgb RED{255, 0, 0};
constexpr Rgb BLUE{0, 0, 255};
constexpr Rgba ZONE{224, 255, 224, 255};

Rgba opaque(Rgb c) {
    return {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255};
}

Settings pattern_only(const QString& pattern, int tiles) {
    Settings s;
    s.pattern = pattern;
    s.tile_count = tiles;
    s.color1 = RED;
    s.color2 = BLUE;
    s.active_zone_bg_enabled = false;
    return s;
}

bool row_is_clear(const Image& img, int y) {
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y).a != 0) return false;
    return true;
}

}  // namespace

TEST(CapCircleRenderer, ZoneBackgroundAloneFillsRows154To230) {
    Settings s;
    s.pattern = "None";
    const Image img = generate_image(s);
    ASSERT_EQ(img.width(), 256);
    ASSERT_EQ(img.height(), 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; x += 15)
            ASSERT_EQ(img.pixel(x, y), (y >= 154 && y <= 230) ? ZONE : Rgba{}) << x << "," << y;
}

// The square-cell layouts: n cells per row of side w, rows centred in the zone.
TEST(CapCircleRenderer, CheckerboardCellLayoutPerTileCount) {
    struct Case {
        int n, side, rows, first_row, last_row;
    };
    for (const Case c : {Case{2, 128, 1, 154, 230}, Case{4, 64, 1, 160, 224}, Case{8, 32, 2, 160, 224}}) {
        SCOPED_TRACE(c.n);
        const Image img = generate_image(pattern_only("Checkerboard", c.n));
        for (int y = 0; y < 256; ++y) ASSERT_EQ(row_is_clear(img, y), y < c.first_row || y > c.last_row) << y;
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.n; ++j) {
                const int cx = j * c.side + c.side / 2, cy = c.first_row + i * c.side + c.side / 2;
                EXPECT_EQ(img.pixel(cx, cy), opaque((i + j) % 2 == 0 ? RED : BLUE)) << i << "," << j;
            }
    }
}

TEST(CapCircleRenderer, StripesAlternateByColumnOrRow) {
    const Image vertical = generate_image(pattern_only("Vertical Stripes", 4));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(vertical.pixel(j * 64 + 32, 155), opaque(j % 2 ? BLUE : RED));
    EXPECT_FALSE(row_is_clear(vertical, 154));

    const Image horizontal = generate_image(pattern_only("Horizontal Stripes", 8));  // rows of 9.5
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(horizontal.pixel(100, int(154 + 9.5 * i + 5)), opaque(i % 2 ? BLUE : RED)) << i;
}

TEST(CapCircleRenderer, BricksShiftOddRowsByHalfACellAtEightTiles) {
    const Image img = generate_image(pattern_only("Bricks", 8));
    // Row 0 (y 160-192): cells start at x = -32, 0, 32, ...; colour by i + j + (i mod 2).
    EXPECT_EQ(img.pixel(16, 176), opaque(RED));
    EXPECT_EQ(img.pixel(48, 176), opaque(BLUE));
    EXPECT_EQ(img.pixel(250, 176), opaque(BLUE));
    // Row 1 (y 192-224): the same cells 16 pixels further right; a part brick fills x 0-16.
    EXPECT_EQ(img.pixel(4, 208), opaque(BLUE));
    EXPECT_EQ(img.pixel(20, 208), opaque(RED));
    EXPECT_EQ(img.pixel(47, 208), opaque(RED));
    EXPECT_EQ(img.pixel(50, 208), opaque(BLUE));
    EXPECT_EQ(img.pixel(255, 208), opaque(BLUE));  // the last part brick, j = 7, reaches the border

    // With one row nothing is shifted: n = 4 gives plain 64-pixel cells.
    const Image four = generate_image(pattern_only("Bricks", 4));
    EXPECT_EQ(four.pixel(10, 190), opaque(RED));
    EXPECT_EQ(four.pixel(70, 190), opaque(BLUE));
}

TEST(CapCircleRenderer, DiagonalSplitIgnoresCellParity) {
    const Image img = generate_image(pattern_only("Diagonal Split", 8));
    for (const int j : {0, 1, 2}) {
        EXPECT_EQ(img.pixel(j * 32 + 28, 164), opaque(RED)) << j;  // above the diagonal
        EXPECT_EQ(img.pixel(j * 32 + 4, 188), opaque(BLUE)) << j;  // below it
    }
}

TEST(CapCircleRenderer, HexGridRows) {
    const std::vector<PointF> hex = flat_top_hex_points(10, 20, 4);
    ASSERT_EQ(hex.size(), 6u);
    EXPECT_NEAR(hex[0].x, 10, 1e-9);
    EXPECT_NEAR(hex[0].y, 16, 1e-9);        // first corner straight up
    EXPECT_NEAR(hex[3].y, 24, 1e-9);        // fourth straight down
    EXPECT_NEAR(hex[1].x, hex[2].x, 1e-9);  // right side vertical

    // n = 8: two rows centred near y 172.5 and 200.2; odd rows shifted by half a step (16 px).
    const Image eight = generate_image(pattern_only("Hex Grid", 8));
    EXPECT_EQ(eight.pixel(16, 172), opaque(BLUE));  // row 0, column 1 (columns start at x = -16)
    EXPECT_EQ(eight.pixel(48, 172), opaque(RED));
    EXPECT_EQ(eight.pixel(0, 200), opaque(BLUE));  // row 1, column 0 at x = 0
    EXPECT_EQ(eight.pixel(32, 200), opaque(RED));
    EXPECT_TRUE(row_is_clear(eight, 153));
    EXPECT_TRUE(row_is_clear(eight, 230));

    // n = 2 and n = 4: one row of hexagons about y 191, clamped to the zone's height.
    for (const int n : {2, 4}) {
        const Image one = generate_image(pattern_only("Hex Grid", n));
        EXPECT_EQ(one.pixel(32, 191), opaque(BLUE)) << n;  // column 1; columns start at x = -dx/2
        EXPECT_EQ(one.pixel(96, 191), opaque(RED)) << n;
        EXPECT_TRUE(row_is_clear(one, 153)) << n;
        EXPECT_TRUE(row_is_clear(one, 229)) << n;
    }
}

TEST(CapCircleRenderer, NoiseDitherIsBlockyAndStable) {
    const Settings s = pattern_only("Noise Dither", 8);
    const Image img = generate_image(s);
    EXPECT_EQ(img, generate_image(s));
    int red_blocks = 0;
    for (int by = 154; by < 230; by += 14)
        for (int bx = 0; bx < 256; bx += 14) {
            const Rgba first = img.pixel(bx, by);
            ASSERT_TRUE(first == opaque(RED) || first == opaque(BLUE));
            red_blocks += first == opaque(RED);
            for (int y = by; y < std::min(by + 14, 230); ++y)
                for (int x = bx; x < std::min(bx + 14, 256); ++x) ASSERT_EQ(img.pixel(x, y), first);
        }
    EXPECT_GT(red_blocks, 20);  // 114 blocks, about half of each colour
    EXPECT_LT(red_blocks, 94);
}

TEST(CapCircleRenderer, UserImageCopiesAreCentredOnTheirSegments) {
    // 2:1, red on the left half and blue on the right: each copy turns from red to blue at its centre.
    Image user(200, 100, opaque(RED));
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) user.set_pixel(x, y, opaque(BLUE));
    Settings s = pattern_only("None", 8);
    s.user_image = user;
    s.image_repeats = 3;  // scaled to 152x76, centres 42, 128 and 213, overlapping
    const Image img = generate_image(s);
    for (const int centre : {42, 128, 213}) {
        EXPECT_GT(img.pixel(centre - 5, 190).r, 200) << centre;
        EXPECT_GT(img.pixel(centre + 4, 190).b, 200) << centre;
    }
    EXPECT_TRUE(row_is_clear(img, 153));
    EXPECT_TRUE(row_is_clear(img, 230));

    s.user_image_enabled = false;
    EXPECT_EQ(generate_image(s), generate_image(pattern_only("None", 8)));

    // Too narrow to keep a pixel of width at the zone's height, and a repeat count below one.
    s.user_image_enabled = true;
    s.user_image = Image(1, 1000, opaque(RED));
    s.image_repeats = 0;
    EXPECT_EQ(generate_image(s), generate_image(pattern_only("None", 8)));
}

TEST(CapCircleRenderer, PreviewsShowGuidesAndTheTiledZoneButTheTextureDoesNot) {
    Settings s;  // defaults: checkerboard, 8 tiles, zone background, guides on
    const Image texture = generate_image(s);
    const Previews p = render_previews(s);
    ASSERT_EQ(p.preview.width(), 256);
    ASSERT_EQ(p.tiled.width(), 1280);
    ASSERT_EQ(p.tiled.height(), 76);

    const Rgba guide{255, 220, 0, 220};
    EXPECT_EQ(p.preview.pixel(1, 154), guide);
    EXPECT_EQ(p.preview.pixel(249, 229), guide);
    EXPECT_EQ(p.preview.pixel(6, 154), ZONE);  // the gap between two dashes
    EXPECT_EQ(texture.pixel(1, 154), ZONE);
    EXPECT_EQ(p.preview.pixel(0, 0), (Rgba{204, 204, 204, 255}));  // checkerboard behind the empty top
    EXPECT_EQ(p.preview.pixel(16, 0), (Rgba{153, 153, 153, 255}));

    // Two rows of 32x32 cells in each copy of the strip (zone rows 6-69), the zone colour above them.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p.tiled.pixel(k * 256 + 3, 2), ZONE) << k;
        EXPECT_EQ(p.tiled.pixel(k * 256 + 16, 22), (Rgba{0, 0, 0, 255})) << k;
        EXPECT_EQ(p.tiled.pixel(k * 256 + 48, 22), (Rgba{255, 255, 255, 255})) << k;
        EXPECT_EQ(p.tiled.pixel(k * 256 + 16, 54), (Rgba{255, 255, 255, 255})) << k;
    }

    s.show_guides = false;
    EXPECT_EQ(render_previews(s).preview.pixel(1, 154), ZONE);
}

TEST(CapCircleRenderer, HexColourParsing) {
    EXPECT_EQ(hex_to_rgb("#e0ffe0"), (Rgb{224, 255, 224}));
    EXPECT_EQ(hex_to_rgb("#FFF"), (Rgb{255, 255, 255}));
    for (const char* bad : {"", "e0ffe0", "#e0ffe", "#-12345", "#gg0000", "red"})
        EXPECT_FALSE(hex_to_rgb(bad).has_value()) << bad;
    EXPECT_EQ(rgb_to_hex({224, 255, 10}), "#e0ff0a");
}

// Every pattern the drop-down offers is known by its name, one enum value each in menu order, and every
// one but "None" draws something in the zone; a name outside the menu draws nothing.
TEST(CapCircleRenderer, EveryOfferedPatternIsKnownAndDraws) {
    const Image blank = generate_image(pattern_only("None", 4));
    ASSERT_EQ(pattern_options().size(), int(Pattern::NoiseDither) + 1);
    for (int i = 0; i < pattern_options().size(); ++i) {
        const QString& name = pattern_options()[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(pattern_from_name(name), Pattern(i));
        for (const int tiles : {2, 4, 8}) {
            const Image img = generate_image(pattern_only(name, tiles));
            if (name == "None")
                EXPECT_EQ(img, blank);
            else
                EXPECT_NE(img, blank) << tiles << " tiles";
        }
    }
    EXPECT_FALSE(pattern_from_name("checkerboard"));
    EXPECT_EQ(generate_image(pattern_only("Zigzag", 4)), blank);
}
