// The views of textures as the game shows them: icon cells and carousel slot, the cap circle ring and the
// damage sticker plate.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>

#include "core/capcircle/cap_circle_ring_view.h"
#include "core/icons/icon_ingame_view.h"
#include "core/image/image_ops.h"
#include "core/stickers/sticker_plate.h"
#include "support/gui_environment.h"

using namespace tarrowind;

namespace {

// Straight "over" on an opaque card, per pixel in floating point: the obvious reference.
Rgba over(Rgba src, Rgba dst) {
    const double a = src.a / 255.0;
    const auto mix = [&](int s, int d) { return uint8_t(std::lround(s * a + d * (1 - a))); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

// A picture with a soft edge and a transparent corner, so compositing and resampling both show.
Image test_icon(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y,
                          {uint8_t(x * 255 / w), uint8_t(y * 255 / h), 90, uint8_t(x + y < w / 3 ? 0 : 200)});
    return img;
}

TEST(IngameView, IconAreasHoldWhatTheBatchWritesOverTheCard) {
    for (const bool hd : {false, true}) {
        const IngameLayout l = ingame_layout(hd);
        const Image rendered = test_icon(760, 608);
        const VehicleRecord tiger{"germany:G04_PzVI_Tiger_I", false, "germany", "heavyTank", 7, "Tiger"};
        const IngameCell neighbour = ingame_cell(test_icon(380, 304), {}, "left.png", hd);
        const Image view = render_ingame_view(rendered, tiger, "tiger.png", {neighbour}, {}, hd);
        ASSERT_EQ(view.width(), l.width);
        const Rgba card = view.pixel(l.cell_icons[2].x - 1, l.cell_icons[2].y + 10);
        const auto check = [&](const IngameRect& r, const Image& expected_icon) {
            ASSERT_EQ(r.width, expected_icon.width());
            int worst = 0;
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x) {
                    const Rgba want = over(expected_icon.pixel(x, y), card),
                               got = view.pixel(r.x + x, r.y + y);
                    worst = std::max({worst, std::abs(want.r - got.r), std::abs(want.g - got.g),
                                      std::abs(want.b - got.b)});
                }
            EXPECT_LE(worst, 1) << "hd " << hd;
        };
        // The batch's sizes from the plain resize, one size at a time.
        check(l.cell_icons[2], resize_lanczos(rendered, l.cell_target.width, l.cell_target.height));
        check(l.carousel_icon, hd ? rendered : resize_lanczos(rendered, 380, 304));
        check(l.cell_icons[1], neighbour.icon);
        // Tier, class and name are drawn on the card around the icon; a missing neighbour is an empty card.
        const auto has_text = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (view.pixel(x, y).r > 150) return true;
            return false;
        };
        const IngameRect& c = l.cards[2];
        EXPECT_TRUE(has_text(c.x + 2, c.y + 2, c.x + c.width - 2, l.cell_icons[2].y));
        EXPECT_TRUE(has_text(c.x + 2, l.cell_icons[2].y + l.cell_icons[2].height, c.x + c.width - 2,
                             c.y + c.height - 2));
        const IngameRect& empty = l.cards[0];
        EXPECT_FALSE(
            has_text(empty.x + 2, empty.y + 2, empty.x + empty.width - 2, empty.y + empty.height - 2));
    }
}

TEST(IngameView, TierNumeralsAndNeighbours) {
    EXPECT_EQ(roman_numeral(4), "IV");
    EXPECT_EQ(roman_numeral(9), "IX");
    EXPECT_EQ(roman_numeral(11), "XI");
    EXPECT_EQ(roman_numeral(0), "");
    const QStringList files{"a", "b", "c", "d", "e", "f"};
    const IngameNeighbourNames n = ingame_neighbour_names(files, 0);
    EXPECT_EQ(n.before, QStringList({"f", "e"}));
    EXPECT_EQ(n.after, QStringList({"b", "c"}));
    EXPECT_EQ(ingame_neighbour_names({"a", "b"}, 1).after, QStringList());  // never the icon twice
}

// The band painted in one colour per half tile: red on the left half, blue on the right.
Image two_colour_band() {
    Image tex(cap_circle::CANVAS_SIZE, cap_circle::CANVAS_SIZE);
    for (int y = cap_circle::SAFE_Y_MIN; y < cap_circle::SAFE_Y_MAX; ++y)
        for (int x = 0; x < tex.width(); ++x)
            tex.set_pixel(x, y, x < tex.width() / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
    return tex;
}

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
Box ring_box(const Image& view) {
    Box b;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            if (const Rgba p = view.pixel(x, y); p.r > 200 || p.b > 200)
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
}

TEST(RingView, StraightDownIsARoundRingAndASlantFlattensIt) {
    const Image tex = two_colour_band();
    const Box top = ring_box(cap_circle::render_ring_view(tex, 90));
    const int top_w = top.x1 - top.x0 + 1, top_h = top.y1 - top.y0 + 1;
    EXPECT_NEAR(top_w, top_h, 2);
    EXPECT_NEAR((top.x0 + top.x1) / 2.0, cap_circle::RING_VIEW_W / 2.0, 1.5);
    EXPECT_NEAR((top.y0 + top.y1) / 2.0, cap_circle::RING_VIEW_H / 2.0, 1.5);

    const Box slant = ring_box(cap_circle::render_ring_view(tex, 30));
    const double w = slant.x1 - slant.x0 + 1, h = slant.y1 - slant.y0 + 1;
    EXPECT_NEAR(w / top_w, 1.0, 0.06);  // the camera keeps its distance, so the width hardly changes
    EXPECT_NEAR(h / w, std::sin(30 * M_PI / 180), 0.08);
    // Nearer is larger: the ring reaches further below its centre than above it.
    const double centre_y = cap_circle::project_ground_point(0, 0, 30).y;
    EXPECT_GT(slant.y1 - centre_y, centre_y - slant.y0 + 3);
}

TEST(RingView, TheBandGoesFiveTimesAroundTheRing) {
    const Image view = cap_circle::render_ring_view(two_colour_band(), 90);
    // Walk once round the middle of the ring and count the changes between red and blue.
    int changes = 0;
    char first = 0, last = 0;
    for (int i = 0; i < 3600; ++i) {
        const double a = i * 2 * M_PI / 3600;
        const cap_circle::RingPoint p = cap_circle::project_ground_point(
            cap_circle::RING_MID_RADIUS * std::sin(a), cap_circle::RING_MID_RADIUS * std::cos(a), 90);
        const Rgba c = view.pixel(int(p.x), int(p.y));
        const char now = c.r > 200 ? 'r' : c.b > 200 ? 'b' : 0;
        if (now && last && now != last) ++changes;
        if (now && !first) first = now;
        if (now) last = now;
    }
    if (first != last) ++changes;  // the walk ends where it began
    EXPECT_EQ(changes, 2 * cap_circle::TILE_REPEATS);
}

TEST(StickerPlate, EachHitTypeLiesAtItsSpanInItsColour) {
    const Image sticker(256, 256, {255, 255, 255, 255});  // a full square shows the decal's extent
    const std::array<Rgb, HIT_TYPE_COUNT> colours{Rgb{250, 0, 0}, Rgb{0, 250, 0}, Rgb{0, 0, 250}};
    const Rgb paint = HULL_PAINTS[1].colour;
    const Image plate = render_sticker_plate(sticker, colours, paint);
    const Image bare = render_hull_plate(paint);
    ASSERT_EQ(plate.width(), PLATE_W);
    for (const DecalPlacement& d : plate_decals()) {
        EXPECT_EQ(d.size, int(std::lround(DECAL_SPAN_M[d.hit_type] * PLATE_PIXELS_PER_METRE)));
        const Rgb c = colours[d.hit_type];
        const Rgba centre = plate.pixel(d.x + d.size / 2, d.y + d.size / 2);
        EXPECT_EQ(centre, (Rgba{uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255})) << d.hit_type;
        // Just outside the decal the plate is bare.
        EXPECT_EQ(plate.pixel(d.x - 2, d.y + d.size / 2), bare.pixel(d.x - 2, d.y + d.size / 2));
        EXPECT_EQ(plate.pixel(d.x + d.size + 1, d.y + d.size / 2),
                  bare.pixel(d.x + d.size + 1, d.y + d.size / 2));
    }
    EXPECT_EQ(render_sticker_plate(Image(), colours, paint), bare);
}

const auto* const gui_environment =
    ::testing::AddGlobalTestEnvironment(new tarrowind::testing::GuiApplicationEnvironment);

}  // namespace
