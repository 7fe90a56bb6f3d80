#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/capcircle/cap_circle_edges.h"
#include "core/capcircle/cap_circle_renderer.h"
#include "core/image/random.h"

using namespace tarrowind;
using namespace tarrowind::cap_circle;

namespace {

constexpr Rgba ZONE{224, 255, 224, 255};

// An opaque zone (rows 154-230) in the default background colour, transparent elsewhere.
Image zone_texture() {
    Settings s;
    s.pattern = "None";
    return generate_image(s);
}

EdgeSettings style(const QString& name, int thickness, bool transparent = false) {
    EdgeSettings e;
    e.style = name;
    e.thickness = thickness;
    e.transparent = transparent;
    return e;
}

// First and last row in which the overlay has any alpha; (-1, -1) when it is empty.
std::pair<int, int> painted_rows(const Image& overlay) {
    int first = -1, last = -1;
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x)
            if (overlay.pixel(x, y).a != 0) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

}  // namespace

TEST(CapCircleEdges, NoneReturnsTheImageUntouched) {
    const Image img = zone_texture();
    EXPECT_EQ(apply_edge_effect(img, style("None", 8)), img);
    EXPECT_EQ(apply_edge_effect(img, style("No Such Style", 8)), img);
}

// Black at alpha 210 over the opaque zone keeps 45/255 of each channel; scratching away keeps the colour
// and leaves alpha 255 * 45 / 255 = 45.
TEST(CapCircleEdges, DarkLineInBothModes) {
    const Image img = zone_texture();
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        const Image out = apply_edge_effect(img, style("Dark Line", 8, transparent));
        for (int y = 150; y <= 233; ++y) {
            const bool line = (y >= 154 && y <= 161) || (y >= 222 && y <= 229);
            for (const int x : {0, 100, 255}) {
                const Rgba p = out.pixel(x, y);
                if (!line) {
                    ASSERT_EQ(p, img.pixel(x, y)) << y;
                } else if (transparent) {
                    ASSERT_EQ(p, (Rgba{224, 255, 224, 45})) << y;
                } else {
                    ASSERT_NEAR(p.r, 224 * 45 / 255.0, 1) << y;
                    ASSERT_NEAR(p.g, 45, 1) << y;
                    ASSERT_NEAR(p.b, 224 * 45 / 255.0, 1) << y;
                    ASSERT_EQ(p.a, 255) << y;
                }
            }
        }
    }
}

TEST(CapCircleEdges, DarkAndHighlightLinesAreIdentical) {
    const Image img = zone_texture();
    for (const int t : {1, 8, 30})
        for (const bool transparent : {false, true}) {
            EdgeSettings dark = style("Dark Line", t, transparent),
                         light = style("Highlight Line", t, transparent);
            dark.color = light.color = {200, 40, 10};
            EXPECT_EQ(apply_edge_effect(img, dark), apply_edge_effect(img, light)) << t;
        }
}

TEST(CapCircleEdges, ThinnestGradientFadeAndRough) {
    const Image fade = edge_overlay(style("Gradient Fade", 1));
    EXPECT_EQ(painted_rows(fade), std::make_pair(154, 229));
    for (int y = 155; y < 229; ++y) ASSERT_EQ(fade.pixel(7, y).a, 0) << y;
    for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(fade.pixel(x, 154).a, 200);
        ASSERT_EQ(fade.pixel(x, 229).a, 200);
    }

    // Every column: two top pixels (rows 154 and 155) and one bottom pixel (row 229).
    const Image rough = edge_overlay(style("Rough", 1));
    EXPECT_EQ(painted_rows(rough), std::make_pair(154, 229));
    for (int x = 0; x < 256; ++x) {
        for (const int y : {154, 155, 229}) {
            ASSERT_GE(rough.pixel(x, y).a, 80) << x << "," << y;
            ASSERT_LE(rough.pixel(x, y).a, 210) << x << "," << y;
        }
        ASSERT_EQ(rough.pixel(x, 156).a, 0) << x;
        ASSERT_EQ(rough.pixel(x, 228).a, 0) << x;
    }
}

TEST(CapCircleEdges, EveryStyleIsStableAcrossRedraws) {
    // Every style the drop-down offers is known by its name, one enum value each in menu order.
    ASSERT_EQ(edge_style_options().size(), int(EdgeStyle::TankTracks) + 1);
    for (int i = 0; i < edge_style_options().size(); ++i)
        EXPECT_EQ(edge_style_from_name(edge_style_options()[i]), EdgeStyle(i)) << i;
    EXPECT_FALSE(edge_style_from_name("dark line"));
    const Image img = zone_texture();
    for (const QString& name : edge_style_options()) {
        for (const bool transparent : {false, true}) {
            const EdgeSettings e = style(name, 8, transparent);
            const Image first = apply_edge_effect(img, e);
            EXPECT_EQ(first, apply_edge_effect(img, e)) << name.toStdString();
            if (name != "None") {
                EXPECT_NE(first, img) << name.toStdString();
            }
        }
    }
    // Styles that ignore the thickness.
    for (const char* name : {"Dust Gradient", "Sun Fade", "Noise Overlay"})
        EXPECT_EQ(edge_overlay(style(name, 1)), edge_overlay(style(name, 30))) << name;
}

// Up to the spin box's maximum the zone-bound styles stay in rows 154-229; far beyond it every style is
// clipped at the image border, so an out-of-range write shows up under a sanitizer build.
TEST(CapCircleEdges, ThicknessLimitsAndClipping) {
    const QStringList zone_bound = {"Dark Line",        "Highlight Line", "Gradient Fade", "Rough",
                                    "Scratches",        "Dust Gradient",  "Vignette",      "Edge Wear",
                                    "Vertical Streaks", "Sun Fade",       "Noise Overlay"};
    for (const QString& name : zone_bound) {
        for (int t = 1; t <= 30; ++t) {
            const auto [first, last] = painted_rows(edge_overlay(style(name, t)));
            EXPECT_GE(first, 154) << name.toStdString() << " at " << t;
            EXPECT_LE(last, 229) << name.toStdString() << " at " << t;
        }
    }
    const Image img = zone_texture();
    for (const int t : {200, 1000}) {
        for (const QString& name : edge_style_options()) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(t));
            for (const bool transparent : {false, true}) {
                const Image out = apply_edge_effect(img, style(name, t, transparent));
                ASSERT_EQ(out.width(), 256);
                ASSERT_EQ(out.height(), 256);
            }
        }
    }
    // Grime band and tank tracks grow past the zone once they are thick enough (the band's outermost
    // rows have alpha 0).
    EXPECT_EQ(painted_rows(edge_overlay(style("Grime Band", 30))), std::make_pair(133, 251));
    EXPECT_EQ(painted_rows(edge_overlay(style("Tank Tracks", 8))), std::make_pair(154, 229));
    EXPECT_EQ(painted_rows(edge_overlay(style("Tank Tracks", 30))), std::make_pair(140, 243));
    EXPECT_EQ(painted_rows(edge_overlay(style("Dark Line", 200))), std::make_pair(30, 255));
}

// Each rust spot draws its x, its edge, the offset from that edge, its radius and its alpha in this order,
// whatever the compiler: a spot whose centre no later spot covers shows its own alpha there.
TEST(CapCircleEdges, RustSpotsDrawInTheWrittenOrder) {
    struct Spot {
        int64_t x, y, q, a;
    };
    for (const int t : {1, 12}) {
        SCOPED_TRACE(t);
        Random rng(333);
        std::vector<Spot> spots(size_t(std::max(8, 2 * t)));
        for (Spot& s : spots) {
            s.x = rng.randint(0, 255);
            s.y = rng.either<int64_t>(SAFE_Y_MIN, SAFE_Y_MAX);
            s.y += rng.randint(-10, 10);
            s.q = rng.randint(3, 10);
            s.a = rng.randint(80, 180);
        }
        const Image overlay = edge_overlay(style("Rust Spots", t));
        int checked = 0;
        for (auto it = spots.begin(); it != spots.end(); ++it) {
            const bool covered_later = std::any_of(it + 1, spots.end(), [&](const Spot& later) {
                return std::abs(later.x - it->x) <= later.q && std::abs(later.y - it->y) <= later.q;
            });
            if (covered_later) continue;
            EXPECT_EQ(overlay.pixel(int(it->x), int(it->y)).a, it->a) << "spot " << (it - spots.begin());
            ++checked;
        }
        EXPECT_GE(checked, 4);
    }
}
