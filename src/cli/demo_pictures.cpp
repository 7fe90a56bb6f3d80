// Sample pictures of the demo data: mark stripes, shapes, dirt and wear, and icon backgrounds by nation,
// tier and vehicle class. Flat colours keep the PNG files small.

#include <QHash>
#include <cmath>
#include <numbers>

#include "cli/demo_data.h"
#include "core/image/draw.h"
#include "core/image/random.h"

namespace tarrowind::demo {

namespace {

// The size of the extracted icons the backgrounds sit behind.
constexpr int BG_W = 760, BG_H = 608;

// Draws a checkerboard of 16-pixel cells, each with a lighter bar that lies flat in even cells and
// upright in odd ones. Cell (0, 0) gives 0 and is even, cell (16, 0) gives 1 and is odd. As 256
// holds 16 cells, an even number, the pattern continues without a break when tiled.
Image carbon_weave() {
    Image img(256, 256, {28, 28, 30, 255});
    for (int y = 0; y < 256; y += 16)
        for (int x = 0; x < 256; x += 16) {
            const bool along = ((x + y) / 16) % 2 == 0;
            const Rgba c = along ? Rgba{58, 58, 62, 255} : Rgba{44, 44, 48, 255};
            // Leaves one pixel of the ground on each side, which forms the dark lines between
            // cells.
            draw_rectangle(img, x + 1, y + 1, x + 14, y + 14, c);
            if (along)
                draw_rectangle(img, x + 3, y + 6, x + 12, y + 9, Rgba{74, 74, 80, 255});
            else
                draw_rectangle(img, x + 6, y + 3, x + 9, y + 12, Rgba{74, 74, 80, 255});
        }
    return img;
}

Image desert_camo() {
    Image img(256, 256, {196, 170, 120, 255});
    // A fixed seed gives the same picture on each run. Adding or reordering calls to rng changes
    // all that follows.
    Random rng(7);
    const Rgba blobs[] = {{150, 120, 80, 255}, {110, 96, 70, 255}};
    for (int k = 0; k < 26; ++k) {
        // Blobs may start up to 20 pixels outside the left or top edge, so that the pattern looks
        // cut from a larger cloth.
        const int x = static_cast<int>(rng.randint(-20, 250)), y = static_cast<int>(rng.randint(-20, 250));
        const int w = static_cast<int>(rng.randint(30, 80)), h = static_cast<int>(rng.randint(18, 46));
        draw_ellipse(img, x, y, x + w, y + h, blobs[k % 2]);
    }
    return img;
}

Image gold_bands() {
    Image img(64, 256, {200, 160, 40, 255});
    for (int x = 0; x < 64; x += 16) draw_rectangle(img, x, 0, x + 5, 255, Rgba{240, 210, 100, 255});
    // Drawn last, with no fill, so that the frame lies over the bands without hiding them.
    draw_rectangle(img, 0, 0, 63, 255, std::nullopt, Rgba{110, 80, 10, 255}, 3);
    return img;
}

// Returns 2 * points corners, alternating between the outer and inner radius. The first lies
// straight up, since y grows downwards and the angle starts at -pi/2. For 5 points the step is
// pi/5, or 36 degrees, giving 10 corners.
std::vector<PointF> star_points(double cx, double cy, double outer, double inner, int points) {
    std::vector<PointF> pts;
    for (int k = 0; k < 2 * points; ++k) {
        const double r = k % 2 == 0 ? outer : inner,
                     a = -std::numbers::pi / 2 + k * std::numbers::pi / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

Image shape_star() {
    Image img(128, 128);
    // The centre lies 2 pixels below the middle because a five-pointed star is uneven: it reaches
    // 60 up but only about 48.5 down.
    draw_polygon(img, star_points(64, 66, 60, 25, 5), Rgba{235, 200, 60, 255}, Rgba{90, 60, 10, 255}, 4);
    return img;
}

Image shape_shield() {
    Image img(112, 128);
    draw_polygon(img, {{4, 4}, {107, 4}, {107, 60}, {56, 123}, {4, 60}}, Rgba{170, 30, 30, 255},
                 Rgba{250, 250, 250, 255}, 6);
    // The two bars form a cross on top of the shield, so they must follow the polygon. Both are
    // centred on x = 55.5, the middle of the 112 columns.
    draw_rectangle(img, 50, 14, 61, 96, Rgba{250, 250, 250, 255});
    draw_rectangle(img, 18, 40, 93, 51, Rgba{250, 250, 250, 255});
    return img;
}

Image shape_chevron() {
    Image img(128, 96);
    for (int k = 0; k < 2; ++k) {
        // The two chevrons start at y = 6 and y = 46; the lower one ends at 46 + 48 = 94, just
        // inside the 96 rows.
        const double y = 6 + k * 40;
        draw_polygon(img, {{4, y + 30}, {64, y}, {124, y + 30}, {124, y + 48}, {64, y + 18}, {4, y + 48}},
                     Rgba{240, 240, 240, 255}, Rgba{20, 20, 20, 255}, 3);
    }
    return img;
}

// Brown spots with partial alpha: the dirt overlay scales the alpha by its intensity.
Image dirt_spots() {
    Image img(256, 256);
    Random rng(11);
    for (int k = 0; k < 60; ++k) {
        const int x = static_cast<int>(rng.randint(0, 250)), y = static_cast<int>(rng.randint(0, 250));
        const int r = static_cast<int>(rng.randint(3, 14));
        const uint8_t a = static_cast<uint8_t>(rng.randint(110, 230));
        // The spot reaches r up but only r / 2 + 2 down, so large ones look flattened: r = 10
        // gives 10 up and 7 down.
        draw_ellipse(img, x - r, y - r, x + r, y + r / 2 + 2, Rgba{86, 62, 36, a});
    }
    return img;
}

// Opaque scratches on a clear ground: the wear effect removes the mark where the texture is opaque.
Image scratches() {
    Image img(256, 256);
    Random rng(23);
    for (int k = 0; k < 30; ++k) {
        const double x = rng.uniform(0, 256), y = rng.uniform(0, 256);
        // The angle stays within 0.5 radians, about 29 degrees, of the horizontal, so the
        // scratches run roughly the same way.
        const double len = rng.uniform(12, 48), a = rng.uniform(-0.5, 0.5);
        draw_line(img, {{x, y}, {x + len * std::cos(a), y + len * std::sin(a)}}, Rgba{255, 255, 255, 255},
                  static_cast<int>(rng.randint(1, 3)));
    }
    return img;
}

// A flat backdrop with a diagonal band and a darker floor, in the given colours.
Image backdrop(Rgba ground, Rgba band, Rgba floor) {
    Image img(BG_W, BG_H, ground);
    // The band is 27% of the width at both ends and leans to the left going down: from x = 266 at
    // the top to x = 114 at the bottom. The floor is drawn after it and covers its part below y =
    // 456.
    draw_polygon(img, {{BG_W * 0.35, 0}, {BG_W * 0.62, 0}, {BG_W * 0.42, BG_H}, {BG_W * 0.15, BG_H}}, band);
    draw_rectangle(img, 0, BG_H * 3 / 4, BG_W - 1, BG_H - 1, floor);
    return img;
}

// Blends from a (t = 0) to b (t = 1) and always returns an opaque colour. The difference is taken
// as int, so it may be negative: from 255 to 0 at t = 0.45 gives 140.25, rounded to 140.
Rgba mix(Rgba a, Rgba b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// Keeps 55% of each channel: 200 becomes 110.
Rgba darker(Rgba c) {
    return mix(c, {0, 0, 0, 255}, 0.45);
}

}  // namespace

std::vector<NamedPicture> sample_pictures() {
    std::vector<NamedPicture> out = {
        {"images/BackGround/carbon_weave.png", carbon_weave()},
        {"images/BackGround/desert_camo.png", desert_camo()},
        {"images/BackGround/gold_bands.png", gold_bands()},
        {"images/Shape/star.png", shape_star()},
        {"images/Shape/shield.png", shape_shield()},
        {"images/Shape/chevron.png", shape_chevron()},
        {"images/Distress/dirt_spots.png", dirt_spots()},
        {"images/Distress/scratches.png", scratches()},
    };

    static const QList<std::pair<QString, Rgba>> nations = {
        {"usa", {40, 60, 110, 255}},    {"ussr", {120, 30, 30, 255}},   {"germany", {70, 70, 74, 255}},
        {"uk", {30, 70, 50, 255}},      {"france", {50, 80, 140, 255}}, {"china", {150, 40, 30, 255}},
        {"japan", {170, 60, 60, 255}},  {"czech", {60, 90, 150, 255}},  {"sweden", {40, 90, 150, 255}},
        {"poland", {150, 50, 60, 255}}, {"italy", {40, 110, 60, 255}},
    };
    // Each nation needs just one colour: the band is the same colour moved 20% towards white, the
    // floor its darker shade.
    for (const auto& [nation, colour] : nations)
        out.push_back({"images/nation/Demo/" + nation + ".png",
                       backdrop(colour, mix(colour, {255, 255, 255, 255}, 0.2), darker(colour))});

    // Tiers run from a cool blue to a warm red, with the tier number written on the band.
    for (int tier = 1; tier <= 10; ++tier) {
        // Dividing by 9.0 maps tiers 1 to 10 onto 0 to 1; an integer 9 would give 0 for all but
        // the last. Tier 4 gives 1/3 and the colour 73, 60, 90.
        const Rgba c = mix({40, 70, 120, 255}, {140, 40, 30, 255}, (tier - 1) / 9.0);
        Image img = backdrop(c, mix(c, {255, 255, 255, 255}, 0.15), darker(c));
        // The number is moved further towards white than the band (0.35 against 0.15), so it
        // stands out from the backdrop.
        draw_text(img, BG_W - 220, 40, QString::number(tier), 150, mix(c, {255, 255, 255, 255}, 0.35));
        out.push_back({QString("images/tier/Demo/%1.png").arg(tier), std::move(img)});
    }

    // The names match the values that DemoVehicle::type lists, and they become the file names
    // below.
    static const QList<std::pair<QString, Rgba>> types = {
        {"lightTank", {60, 120, 60, 255}}, {"mediumTank", {150, 120, 40, 255}},
        {"heavyTank", {120, 50, 50, 255}}, {"AT-SPG", {50, 80, 130, 255}},
        {"SPG", {100, 60, 120, 255}},
    };
    for (const auto& [type, colour] : types)
        out.push_back({"images/type/Demo/" + type + ".png",
                       backdrop(colour, mix(colour, {255, 255, 255, 255}, 0.2), darker(colour))});
    return out;
}

}  // namespace tarrowind::demo
