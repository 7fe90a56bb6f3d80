#pragma once
// The capture circle texture: a solid background for the active zone, one of thirteen fill patterns laid
// out in the zone, an optional user image repeated across it and last the weathered edges. Also the two
// previews the tab shows: the texture over a checkerboard with guide marks, and the zone tiled as the game
// repeats it. Pure functions, safe on any thread.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/capcircle/cap_circle_constants.h"
#include "core/capcircle/cap_circle_edges.h"
#include "core/image/draw.h"
#include "core/image/image.h"
#include "core/packaging/mod_build.h"

namespace tarrowind::cap_circle {

enum class Pattern {
    None,
    Checkerboard,
    VerticalStripes,
    HorizontalStripes,
    Diamonds,
    Circles,
    DiagonalSplit,
    Chevrons,
    Bricks,
    Crosshatch,
    Dots,
    HexGrid,
    NoiseDither
};
// The pattern of a name as stored and shown, absent for a name that is none of them.
std::optional<Pattern> pattern_from_name(const QString& name);
// The pattern names in the order the drop-down lists them.
const QStringList& pattern_options();
// The tile counts offered, as the drop-down shows them.
const QStringList& tile_count_options();

struct Settings {
    QString pattern = "Checkerboard";  // one of pattern_options(); an unknown name draws no pattern
    int tile_count = 8;                // tiles per side n: 2, 4 or 8
    Rgb color1{0, 0, 0};
    Rgb color2{255, 255, 255};
    bool active_zone_bg_enabled = true;
    Rgb active_zone_bg{224, 255, 224};
    Image user_image;  // null when none is loaded
    bool user_image_enabled = true;
    int image_repeats = 1;    // copies of the user image; values below 1 count as 1
    bool show_guides = true;  // guide marks in the preview (never in the texture)
    EdgeSettings edge;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// "#rrggbb" (or "#rgb") to its colour; nothing for any other text.
std::optional<Rgb> hex_to_rgb(const QString& text);
// The lower-case "#rrggbb" text of a colour: the mod roads' shared helper.
using tarrowind::rgb_to_hex;

// The colour of the cell in row `row`, column `col` of the cell grid, or nothing.
std::optional<Rgb> get_fill_color(Pattern pattern, int row, int col, Rgb c1, Rgb c2);

// The six corners of a hexagon with one corner pointing straight up (angles -90, -30, 30, 90, 150, 210
// degrees, y pointing down).
std::vector<PointF> flat_top_hex_points(double cx, double cy, double r);
void draw_hex_grid(Image& image, int tiles, Rgb c1, Rgb c2);

// The finished 256x256 texture, as it is exported.
Image generate_image(const Settings& settings);

struct Previews {
    Image preview;  // 256x256: the texture over a 16-pixel checkerboard, with the guide marks if enabled
    Image tiled;    // 1280x76: the active zone over an 8-pixel checkerboard, five times side by side
};
Previews render_previews(const Settings& settings);

}  // namespace tarrowind::cap_circle
