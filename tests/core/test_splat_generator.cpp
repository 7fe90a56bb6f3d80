/*
 * Tests the path from settings and seed to the splat picture: settings become parameters, a plan
 * draws random values into shapes, and rendering turns the shapes into white pixels on a clear
 * canvas. The same seed must give the same picture everywhere, so the tests pin the sine and
 * cosine, the number and order of random values, and the final pixels. Clipping at the canvas edge
 * is checked with single dots rendered alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/image/image_io.h"
#include "core/stickers/splat_generator.h"

using namespace tarrowind;

namespace {

constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba WHITE{255, 255, 255, 255};

int count_white(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == WHITE;
    return n;
}

// How many 64-bit values a plan takes from the generator, counted from the shapes it made.
int draws_for(const SplatShapes& shapes) {
    // The 28 are the main blob's distances, and each satellite takes four values plus one per
    // corner. Seven satellites with five corners, six dots and no drips give 29 + 63 + 1 + 18 =
    // 111. A change in what the plan draws has to be repeated here.
    int draws = 28 + 1;
    for (const auto& polygon : shapes.satellites) draws += 4 + static_cast<int>(polygon.size());
    return draws + 1 + 3 * static_cast<int>(shapes.micro_dots.size()) +
           4 * static_cast<int>(shapes.drips.size());
}

uint64_t value_after(uint64_t seed, int draws) {
    // A fresh generator skips the given number of values and returns the next one. It equals the
    // plan's own next value if the plan used exactly that many, so one draw too many or too few
    // shows up.
    Random rng(seed);
    for (int i = 0; i < draws; ++i) rng.next_u64();
    return rng.next_u64();
}

}  // namespace

TEST(SplatGenerator, PortableSinCosMatchesTheLibraryToRounding) {
    // The 10001 angles cover a full turn including both ends.
    for (int i = 0; i <= 10000; ++i) {
        const double angle = 6.283185307179586 * i / 10000.0;
        double s = 0, c = 0;
        portable_sin_cos(angle, s, c);
        // 4e-16 is a little under two steps of a double near 1.
        ASSERT_NEAR(s, std::sin(angle), 4e-16) << angle;
        ASSERT_NEAR(c, std::cos(angle), 4e-16) << angle;
    }
}

TEST(SplatGenerator, SettingsMapToParametersWithMiddleFallback) {
    struct Case {
        SplatSettings settings;
        double radius;
        int sat_min, sat_max, drips;
    };
    // The last row uses names unknown to their settings and must give the same numbers as the
    // Medium, Some, Few row.
    const Case cases[] = {
        {{"Small", "Few", "None"}, 38, 3, 7, 0},
        {{"Medium", "Some", "Few"}, 58, 7, 14, 2},
        {{"Large", "Many", "Many"}, 82, 14, 24, 5},
        {{"Huge", "Lots", "small"}, 58, 7, 14, 2},
    };
    for (const Case& c : cases) {
        const SplatParameters p = splat_parameters(c.settings);
        EXPECT_EQ(p.radius, c.radius) << c.settings.size.toStdString();
        EXPECT_EQ(p.satellites_min, c.sat_min);
        EXPECT_EQ(p.satellites_max, c.sat_max);
        EXPECT_EQ(p.drips, c.drips) << c.settings.drips.toStdString();
    }
}

TEST(SplatGenerator, SameSeedGivesSamePictureAndAnotherSeedAnother) {
    const SplatSettings settings;
    const Image first = make_splat_image(settings, 4711);
    ASSERT_EQ(first.width(), 256);
    ASSERT_EQ(first.height(), 256);
    EXPECT_EQ(first, make_splat_image(settings, 4711));
    EXPECT_NE(first, make_splat_image(settings, 4712));

    // A silhouette: opaque white on fully transparent black, nothing in between.
    int white = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgba p = first.pixel(x, y);
            ASSERT_TRUE(p == WHITE || p == CLEAR) << x << "," << y;
            white += p == WHITE;
        }
    // The bound is about 3803 pixels, from an inner radius of 0.6 * 58 = 34.8.
    EXPECT_GT(white, 3.14 * 0.6 * 0.6 * 58 * 58);  // at least the blob's inner circle
}

TEST(SplatGenerator, PictureMatchesTheCommittedOne) {
    // Guards the whole pipeline (draw order, generator, trigonometry, rasteriser) across compilers.
    // After an intended change: tarrowind-cli splat tests/data/sticker/splat_4711_large_many_many.png
    //                           --seed 4711 --size Large --splatter Many --drips Many
    const ImageLoadResult golden = load_image(TARROWIND_TEST_DATA "/sticker/splat_4711_large_many_many.png");
    // Stops here if the picture cannot be loaded, so that a missing file is not reported as a
    // pixel difference.
    ASSERT_TRUE(golden.ok()) << golden.error.toStdString();
    EXPECT_EQ(make_splat_image({"Large", "Many", "Many"}, 4711), golden.image);
}

TEST(SplatGenerator, RandomValuesAreTakenInTheirFixedOrder) {
    for (const uint64_t seed : {1ull, 4711ull, 99999ull}) {
        SCOPED_TRACE(seed);
        const SplatParameters no_drips = splat_parameters({"Medium", "Some", "None"});
        Random rng(seed);
        const SplatShapes shapes = plan_splat(no_drips, rng);

        // The main blob's distances are the first 28 values.
        Random reference(seed);
        ASSERT_EQ(shapes.main_blob.size(), 28u);
        for (const PointF& v : shapes.main_blob) {
            // The distance from the centre (128, 112) does not depend on the corner's angle, so
            // the random value can be checked without trigonometry. It lies between 34.8 and 58.
            const double expected = 58 * (0.6 + 0.4 * reference.uniform());
            EXPECT_NEAR(std::hypot(v.x - 128, v.y - 112), expected, 1e-9);
        }
        EXPECT_GE(shapes.satellites.size(), 7u);
        EXPECT_LE(shapes.satellites.size(), 14u);
        for (const auto& polygon : shapes.satellites) {
            EXPECT_GE(polygon.size(), 5u);
            EXPECT_LE(polygon.size(), 9u);
        }
        EXPECT_GE(shapes.micro_dots.size(), 6u);
        EXPECT_LE(shapes.micro_dots.size(), 18u);
        EXPECT_TRUE(shapes.drips.empty());
        // Without drips the sequence ends right after the micro-dots.
        EXPECT_EQ(rng.next_u64(), value_after(seed, draws_for(shapes)));

        // Drips come last: the shapes before them are unchanged and each drip takes four values.
        Random rng_many(seed);
        // Same seed and settings except for the drips, so everything drawn before them has to come
        // out equal.
        const SplatShapes many = plan_splat(splat_parameters({"Medium", "Some", "Many"}), rng_many);
        ASSERT_EQ(many.drips.size(), 5u);
        EXPECT_EQ(many.satellites.size(), shapes.satellites.size());
        EXPECT_EQ(many.micro_dots.size(), shapes.micro_dots.size());
        // The last dot stands for the whole sequence: one extra or missing value earlier would
        // shift the values it is made from.
        EXPECT_EQ(many.micro_dots.back().x0, shapes.micro_dots.back().x0);
        EXPECT_EQ(rng_many.next_u64(), value_after(seed, draws_for(many)));
        for (const BoxF& drip : many.drips) {
            // With radius 58 a drip starts between y = 132.3 and 158.4 and is 14.5 to 37.7 long.
            EXPECT_GE(drip.y0, 112 + 58 * 0.35);
            EXPECT_LE(drip.y0, 112 + 58 * 0.8);
            EXPECT_GE(drip.y1 - drip.y0, 58 * 0.25);
            EXPECT_LE(drip.y1 - drip.y0, 58 * 0.65);
        }
    }
}

TEST(SplatGenerator, ShapesOverTheEdgeAreClippedNotWrapped) {
    // Large splats throw micro-dots past the canvas edges; drawn alone, such a dot may only set pixels
    // inside its own box.
    int partly_outside = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        Random rng(seed);
        const SplatShapes shapes = plan_splat(splat_parameters({"Large", "Many", "Many"}), rng);
        for (const BoxF& dot : shapes.micro_dots) {
            // Dots wholly inside the canvas cannot show wrapping and are skipped.
            if (dot.x0 >= 0 && dot.y0 >= 0 && dot.x1 < 256 && dot.y1 < 256) continue;
            ++partly_outside;
            SplatShapes single;
            single.micro_dots.push_back(dot);
            const Image img = render_splat(single);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    if (img.pixel(x, y) == WHITE) {
                        // One pixel of slack allows for rounding in the rasteriser. For a dot from
                        // x = -3.2 to 2.5 the right limit is 3.5, so a pixel wrapped round to
                        // column 252 would fail.
                        ASSERT_GE(x, std::floor(dot.x0) - 1);
                        ASSERT_LE(x, dot.x1 + 1);
                        ASSERT_GE(y, std::floor(dot.y0) - 1);
                        ASSERT_LE(y, dot.y1 + 1);
                    }
        }
    }
    // Without this the test would pass unnoticed if no dot ever crossed an edge.
    EXPECT_GT(partly_outside, 0);
    EXPECT_EQ(count_white(render_splat(SplatShapes{})), 0);
}
