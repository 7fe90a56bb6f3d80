// The invented vehicles of the demo data, their vehicle list and their drawn tank icons.

#include <QHash>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/demo_data.h"
#include "core/image/draw.h"
#include "core/support/json_writer.h"

namespace tarrowind::demo {

namespace {

// Canvas size in pixels. The drawing code works in these coordinates directly: its fixed x of 190
// is half the width, and the front of a vehicle faces left, towards x = 0.
constexpr int ICON_W = 380, ICON_H = 304;

// Factors below 1 darken and factors above 1 lighten. Each channel is clamped before the cast,
// because a double outside the range of uint8_t has no defined conversion, and the fraction is
// dropped: 150 at 1.25 is 187.5 and becomes 187. Alpha passes through unchanged.
Rgba shade(Rgba c, double f) {
    auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// The keys must match the nation strings of the vehicle list exactly. A nation without an entry
// gets a neutral grey instead of failing.
Rgba nation_colour(const QString& nation) {
    static const QHash<QString, Rgba> colours = {
        {"usa", {96, 104, 62, 255}},    {"ussr", {70, 96, 50, 255}},    {"germany", {112, 112, 102, 255}},
        {"uk", {150, 130, 90, 255}},    {"france", {80, 102, 92, 255}}, {"china", {92, 100, 68, 255}},
        {"japan", {104, 112, 80, 255}}, {"czech", {108, 96, 70, 255}},  {"sweden", {82, 96, 112, 255}},
        {"poland", {96, 106, 76, 255}}, {"italy", {142, 122, 86, 255}},
    };
    return colours.value(nation, Rgba{100, 100, 100, 255});
}

// Shapes are drawn in full-size coordinates and shrunk towards the ground point for low tiers, so a tier
// shows in the icon's size as it does in the game's tech tree.
struct Frame {
    double scale;
    // The point (190, 252) maps to itself at any scale, so smaller vehicles still stand on the
    // same ground line. At scale 0.775 the point (60, 214) moves to (89.25, 222.55).
    PointF operator()(double x, double y) const { return {190 + (x - 190) * scale, 252 + (y - 252) * scale}; }
    // For lengths such as line widths, which have no position and must not be shifted towards the
    // ground point. The result is truncated.
    int i(double v) const { return static_cast<int>(v * scale); }
};

// Corners are given in full-size coordinates, but the outline stays 2 wide at every scale.
void draw_box(Image& img, const Frame& f, double x0, double y0, double x1, double y1, Rgba fill, Rgba edge) {
    draw_polygon(img, {f(x0, y0), f(x1, y0), f(x1, y1), f(x0, y1)}, fill, edge, 2);
}

// The lowest track points lie at y = 252, the fixed row of the frame, so the track touches the
// ground in every tier.
void draw_running_gear(Image& img, const Frame& f, double left, double right) {
    const Rgba track{44, 44, 40, 255}, wheel{96, 96, 90, 255}, rim{60, 60, 56, 255};
    draw_polygon(img,
                 {f(left, 214), f(left + 22, 198), f(right - 18, 198), f(right, 214), f(right - 18, 252),
                  f(left + 22, 252)},
                 track, Rgba{24, 24, 22, 255}, 3);
    const int wheels = 6;
    for (int k = 0; k < wheels; ++k) {
        // Spreads the wheel centres evenly from left + 36 to right - 36. With left 60 and right
        // 322 they run from 96 to 286 in steps of 38, which leaves 4 units between wheels 34 wide.
        // The divisor is wheels - 1, so there must be at least two wheels.
        const double cx = left + 36 + (right - left - 72) * k / (wheels - 1);
        const PointF a = f(cx - 17, 212), b = f(cx + 17, 246);
        draw_ellipse(img, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                     static_cast<int>(b.y), wheel, rim, 3);
    }
}

// The barrel runs from the muzzle at x_end to x_start at the vehicle, so x_end is the smaller
// value. `half` is half the barrel's thickness. The muzzle piece is drawn second because it has to
// cover the barrel's end.
void draw_gun(Image& img, const Frame& f, double x_end, double x_start, double y, double half, Rgba colour) {
    draw_box(img, f, x_end, y - half, x_start, y + half, colour, shade(colour, 0.6));
    draw_box(img, f, x_end - 4, y - half - 3, x_end + 14, y + half + 3, shade(colour, 0.8),
             shade(colour, 0.5));
}

void draw_emblem(Image& img, const Frame& f, double cx, double cy) {
    // A small gold diamond marks premium vehicles, so the premium filters have something to show.
    draw_polygon(img, {f(cx, cy - 9), f(cx + 9, cy), f(cx, cy + 9), f(cx - 9, cy)}, Rgba{230, 190, 60, 255},
                 Rgba{120, 90, 20, 255}, 1);
}

}  // namespace

// Built on the first call and kept for the whole run, so references to it stay valid. The order
// matters: vehicle_json numbers the records by position, and an entry inserted in the middle
// shifts the ids after it. The type strings select the shape in draw_tank_icon, where an unknown
// type is drawn with a turret.
const std::vector<DemoVehicle>& demo_vehicles() {
    static const std::vector<DemoVehicle> vehicles = {
        {"usa-A90_Ridgeback", "usa", "mediumTank", 8, false, "Ridgeback"},
        {"usa-A91_Pathfinder", "usa", "lightTank", 4, false, "Pathfinder"},
        {"usa-A92_Longbow_GMC", "usa", "AT-SPG", 6, true, "Longbow GMC"},
        {"ussr-R90_Taiga", "ussr", "heavyTank", 10, false, "Taiga"},
        {"ussr-R91_Strela", "ussr", "lightTank", 2, false, "Strela"},
        {"ussr-R92_Molot_SU", "ussr", "SPG", 7, false, "Molot SU"},
        {"germany-G90_Falke", "germany", "mediumTank", 9, false, "Falke"},
        {"germany-G91_Keiler", "germany", "AT-SPG", 8, false, "Keiler"},
        {"germany-G92_Sturmwolf", "germany", "heavyTank", 7, true, "Sturmwolf"},
        {"uk-GB90_Harrier", "uk", "lightTank", 6, false, "Harrier"},
        {"uk-GB91_Warden", "uk", "heavyTank", 8, false, "Warden"},
        {"uk-GB92_Lancer_SP", "uk", "SPG", 5, false, "Lancer SP"},
        {"france-F90_Mistral", "france", "mediumTank", 6, false, "Mistral"},
        {"france-F91_Garonne", "france", "AT-SPG", 10, false, "Garonne"},
        {"france-F92_Vigie", "france", "lightTank", 3, true, "Vigie"},
        {"china-Ch90_Jade_Ox", "china", "heavyTank", 9, false, "Jade Ox"},
        {"china-Ch91_Swift_Crane", "china", "lightTank", 7, false, "Swift Crane"},
        {"china-Ch92_Red_Lantern", "china", "mediumTank", 5, true, "Red Lantern"},
        {"japan-J90_Kaze", "japan", "mediumTank", 3, false, "Kaze"},
        {"japan-J91_Tsuchi", "japan", "heavyTank", 6, false, "Tsuchi"},
        {"japan-J92_Hoshi", "japan", "SPG", 9, true, "Hoshi"},
        {"czech-Cz90_Vlk", "czech", "mediumTank", 10, false, "Vlk"},
        {"czech-Cz91_Sokol", "czech", "lightTank", 1, false, "Sokol"},
        {"czech-Cz92_Jezek", "czech", "AT-SPG", 4, false, "Jezek"},
        {"sweden-S90_Norrsken", "sweden", "AT-SPG", 9, false, "Norrsken"},
        {"sweden-S91_Alg", "sweden", "heavyTank", 5, false, "Alg"},
        {"sweden-S92_Fjall", "sweden", "mediumTank", 2, false, "Fjall"},
        {"poland-Pl90_Grom", "poland", "heavyTank", 8, true, "Grom"},
        {"poland-Pl91_Rys", "poland", "lightTank", 5, false, "Rys"},
        {"poland-Pl92_Kruk", "poland", "SPG", 3, false, "Kruk"},
        {"italy-It90_Fulmine", "italy", "mediumTank", 7, false, "Fulmine"},
        {"italy-It91_Aquila", "italy", "lightTank", 9, false, "Aquila"},
        {"italy-It92_Bastione", "italy", "heavyTank", 4, false, "Bastione"},
    };
    return vehicles;
}

// Paints from back to front, since later shapes cover earlier ones: running gear, hull, then the
// superstructure or turret, its gun and the premium mark.
Image draw_tank_icon(const DemoVehicle& v) {
    Image img(ICON_W, ICON_H);
    // Tier 10 is drawn at full size, tier 1 at 0.775.
    const Frame f{0.75 + 0.025 * v.tier};
    const Rgba base = nation_colour(v.nation), dark = shade(base, 0.65), light = shade(base, 1.25);
    const bool heavy = v.type == "heavyTank", light_tank = v.type == "lightTank";
    // Light tanks get a hull 20 units shorter at the front, heavy tanks one 14 units longer at the
    // rear.
    const double left = light_tank ? 80 : 60, right = heavy ? 336 : 322;

    draw_running_gear(img, f, left, right);
    // Lower hull in shadow, upper glacis lit from above.
    draw_polygon(img, {f(left - 8, 200), f(left + 10, 174), f(right, 172), f(right + 10, 200)}, dark,
                 shade(base, 0.45), 2);
    draw_polygon(img, {f(left + 10, 176), f(left + 34, 160), f(right - 12, 158), f(right, 174)}, base,
                 shade(base, 0.5), 2);
    draw_line(img, {f(left + 36, 162), f(right - 14, 160)}, light, 2);

    if (v.type == "AT-SPG") {
        draw_polygon(img, {f(left + 20, 160), f(left + 70, 112), f(right - 40, 110), f(right - 10, 160)},
                     base, shade(base, 0.5), 2);
        draw_line(img, {f(left + 72, 116), f(right - 42, 114)}, light, 2);
        // The barrel starts at left + 60, a little behind the sloped front plate at that height,
        // so no gap shows between gun and superstructure.
        draw_gun(img, f, 8, left + 60, 132, heavy ? 7 : 6, shade(base, 0.85));
        if (v.premium) draw_emblem(img, f, right - 70, 136);
    } else if (v.type == "SPG") {
        draw_polygon(img, {f(right - 150, 158), f(right - 130, 104), f(right - 20, 104), f(right - 8, 158)},
                     base, shade(base, 0.5), 2);
        // The howitzer points up and forward over the front of the hull.
        draw_line(img, {f(right - 124, 124), f(left - 10, 54)}, shade(base, 0.8), std::max(4, f.i(14)));
        draw_line(img, {f(left - 6, 57), f(left - 16, 51)}, shade(base, 0.55), std::max(6, f.i(22)));
        if (v.premium) draw_emblem(img, f, right - 70, 130);
    } else {
        const double tw = heavy ? 130 : light_tank ? 84 : 104, th = heavy ? 52 : light_tank ? 36 : 44;
        // All turrets rest on y = 160 and grow upwards from there. A heavy one is 52 high, so its
        // top is at 108, and it spans x = 147 to 277 around its centre at 212.
        const double cx = (left + right) / 2 + 14, top = 160 - th;
        draw_polygon(
            img,
            {f(cx - tw / 2, 160), f(cx - tw / 2 + 16, top), f(cx + tw / 2 - 6, top), f(cx + tw / 2 + 8, 160)},
            base, shade(base, 0.5), 2);
        draw_line(img, {f(cx - tw / 2 + 18, top + 3), f(cx + tw / 2 - 8, top + 3)}, light, 2);
        draw_box(img, f, cx + 4, top - 10, cx + 30, top, dark, shade(base, 0.45));  // commander's hatch
        const double gun_y = top + th * 0.42;
        // The heavy gun ends at x = 4 and its muzzle piece reaches 4 further, to the canvas border
        // at full size, so it cannot grow longer without being cut off.
        draw_gun(img, f,
                 light_tank ? 40
                 : heavy    ? 4
                            : 18,
                 cx - tw / 2 + 8, gun_y,
                 heavy        ? 8
                 : light_tank ? 4
                              : 6,
                 shade(base, 0.85));
        if (v.premium) draw_emblem(img, f, cx + tw / 4, top + th * 0.6);
    }
    return img;
}

// Keys the records by consecutive ids from 90001, in list order. The ordered JSON type keeps keys
// as inserted, so the output has the same order on every run.
QByteArray vehicle_json() {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    int id = 90001;
    for (const DemoVehicle& v : demo_vehicles()) {
        nlohmann::ordered_json record;
        record["tag"] = v.tag.toStdString();
        record["is_premium"] = v.premium;
        record["nation"] = v.nation.toStdString();
        record["type"] = v.type.toStdString();
        record["tier"] = v.tier;
        record["short_name"] = v.short_name.toStdString();
        data[std::to_string(id++)] = std::move(record);
    }
    nlohmann::ordered_json doc;
    doc["status"] = "ok";
    // The doubled braces make an object with one key; a single pair would become an array of two
    // values.
    doc["meta"] = {{"count", demo_vehicles().size()}};
    doc["data"] = std::move(data);
    return write_json(doc, 4, true);
}

}  // namespace tarrowind::demo
