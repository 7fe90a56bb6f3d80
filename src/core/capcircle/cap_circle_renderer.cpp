/*
 * Paints the cap circle texture in layers and builds two preview pictures from it. generate_image
 * draws the zone background, then the pattern, then the user's image, and passes the result to
 * apply_edge_effect, so the weathering lies over everything. Most patterns share one grid of
 * cells, where get_fill_color picks the colour and draw_cell the shape; noise and hexagons have
 * their own loops. render_previews works on pictures of its own, so its backdrop and guides never
 * enter the texture.
 */
#include "core/capcircle/cap_circle_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "core/image/image_ops.h"
#include "core/image/random.h"

namespace tarrowind::cap_circle {

namespace {

// A double, so that dividing the zone into rows keeps the fractions.
constexpr double ZONE_H = ZONE_HEIGHT;
constexpr Rgba CHECK_LIGHT{204, 204, 204, 255};
constexpr Rgba CHECK_DARK{153, 153, 153, 255};

// The casts keep only the low eight bits, so each channel must already lie in 0 to 255.
Rgba opaque(Rgb c) {
    return {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255};
}

bool is_even(int v) {
    return (v & 1) == 0;
}  // two's complement: -1 is odd

// Fractional corners are truncated, as the rest of the drawing code does.
void fill_box(Image& img, double x0, double y0, double x1, double y1, Rgba c) {
    draw_rectangle(img, int(x0), int(y0), int(x1), int(y1), c);
}

void fill_circle(Image& img, double cx, double cy, double r, Rgba c) {
    draw_ellipse(img, int(cx - r), int(cy - r), int(cx + r), int(cy + r), c);
}

// Row and column decide the colours and may be -1 for the leading brick; the corners are
// fractional pixels.
struct Cell {
    int row, col;
    double x0, y0, x1, y1;
};

void draw_cell(Image& img, Pattern pattern, const Cell& cell, Rgb f, Rgb c1, Rgb c2) {
    const double cx = (cell.x0 + cell.x1) / 2, cy = (cell.y0 + cell.y1) / 2;
    const double side = std::min(cell.x1 - cell.x0, cell.y1 - cell.y0);
    // The opposite of what get_fill_color returns for the same cell in Crosshatch and Dots, so
    // lines and dots stand out from the fill.
    const Rgb other = is_even(cell.row + cell.col) ? c2 : c1;
    const auto [x0, y0, x1, y1] = std::tuple{cell.x0, cell.y0, cell.x1, cell.y1};

    if (pattern == Pattern::Diamonds) {
        draw_polygon(img, {{cx, y0}, {x1, cy}, {cx, y1}, {x0, cy}}, opaque(f));
    } else if (pattern == Pattern::Circles) {
        fill_circle(img, cx, cy, side / 2, opaque(f));
    } else if (pattern == Pattern::DiagonalSplit) {
        draw_polygon(img, {{x0, y0}, {x1, y0}, {x1, y1}}, opaque(c1));
        draw_polygon(img, {{x0, y0}, {x0, y1}, {x1, y1}}, opaque(c2));
    } else if (pattern == Pattern::Chevrons) {
        // Even cells point up and odd ones down, as y grows downwards.
        if (is_even(cell.row + cell.col))
            draw_polygon(img, {{x0, y1}, {x1, y1}, {cx, y0}}, opaque(f));
        else
            draw_polygon(img, {{x0, y0}, {x1, y0}, {cx, y1}}, opaque(f));
    } else if (pattern == Pattern::Crosshatch) {
        fill_box(img, x0, y0, x1, y1, opaque(f));
        // One pixel of width for each 24 of the cell's side, but at least one: a side of 64 gives
        // 2, a side of 20 gives 1.
        const int width = std::max(1, static_cast<int>(side / 24));
        Rgba line = opaque(other);
        line.a = 200;
        draw_line(img, {{x0, y0}, {x1, y1}}, line, width);
        draw_line(img, {{x1, y0}, {x0, y1}}, line, width);
    } else if (pattern == Pattern::Dots) {
        fill_box(img, x0, y0, x1, y1, opaque(f));
        fill_circle(img, cx, cy, 0.22 * side, opaque(other));
    } else {  // Checkerboard, the stripes and Bricks
        fill_box(img, x0, y0, x1, y1, opaque(f));
    }
}

// Needs n above zero, which generate_image checks. Cells are square when their width fits the
// zone's height; otherwise, and for vertical stripes, a single row fills the zone.
void draw_cell_grid(Image& img, Pattern pattern, int n, Rgb c1, Rgb c2) {
    const double w = double(CANVAS_SIZE) / n;
    double h = ZONE_H;
    int rows = 1;
    if (pattern == Pattern::HorizontalStripes) {
        h = ZONE_H / n;
        rows = n;
    } else if (pattern != Pattern::VerticalStripes && w <= ZONE_H) {
        h = w;
        rows = std::max(1, static_cast<int>(ZONE_H / h));
    }
    // Whole rows rarely fill the zone, so the rest is split above and below. A zone of 100 with
    // cells of 32 would hold 3 rows and leave 2 pixels on each side.
    const double offset = (ZONE_H - rows * h) / 2;
    const bool bricks = pattern == Pattern::Bricks;
    for (int i = 0; i < rows; ++i) {
        const double y0 = SAFE_Y_MIN + offset + i * h, y1 = y0 + h;
        if (y0 < SAFE_Y_MIN || y1 > SAFE_Y_MAX) continue;
        // Bricks get a part brick at each end so the shifted rows still fill the width.
        const double shift = bricks && !is_even(i) ? w / 2 : 0;
        // With n = 4 a brick is 64 wide. In odd rows brick -1 covers -32 to 32 and brick 3 covers
        // 224 to 288, so both edges of the canvas are filled.
        for (int j = bricks ? -1 : 0; j < (bricks ? n + 1 : n); ++j) {
            const double x0 = j * w + shift;
            const std::optional<Rgb> f = get_fill_color(pattern, i, j, c1, c2);
            if (f) draw_cell(img, pattern, {i, j, x0, y0, x0 + w, y1}, *f, c1, c2);
        }
    }
}

// One uniform draw per block decides its colour; seeded alike on every call so redraws never flicker.
void draw_noise_dither(Image& img, int n, Rgb c1, Rgb c2) {
    Random rng(42);
    // Blocks are 2 to 14 pixels wide. The counts 2, 4 and 8 all reach the cap of 14; n = 16 gives
    // 256 / 32 = 8.
    const int b = std::max(2, std::min(14, CANVAS_SIZE / std::max(4, 2 * n)));
    for (int y = SAFE_Y_MIN; y < SAFE_Y_MAX; y += b) {
        for (int x = 0; x < CANVAS_SIZE; x += b) {
            // Blocks at the right and bottom are cut to fit: with b = 14 the last column starts at
            // 252 and is 4 wide. The corners passed on are inclusive, hence the -1.
            const int x2 = std::min(x + b, CANVAS_SIZE), y2 = std::min(y + b, SAFE_Y_MAX);
            draw_rectangle(img, x, y, x2 - 1, y2 - 1, opaque(rng.uniform() < 0.5 ? c1 : c2));
        }
    }
}

// Scales the image to the zone's height, keeping its proportions, and centres one copy in each of
// k equal slots. The image must not be null, since its height is a divisor.
void draw_user_image(Image& img, const Image& user, int repeats) {
    const int k = std::max(1, repeats);
    const int width = static_cast<int>(double(user.width()) / user.height() * ZONE_H);
    if (width < 1) return;  // too tall and narrow to show at the zone's height
    const Image scaled = resize_lanczos(user, width, ZONE_HEIGHT);
    for (int i = 0; i < k; ++i) {
        // Two repeats put the centres at 64 and 192. Copies wider than their slot overlap, the
        // later one pasted last.
        const int centre = static_cast<int>(double(CANVAS_SIZE) / k * (i + 0.5));
        paste(img, scaled, centre - width / 2, SAFE_Y_MIN);
    }
}

}  // namespace

// The patterns as stored and shown, in the order the drop-down lists them.
constexpr std::pair<Pattern, const char*> PATTERNS[] = {
    {Pattern::None, "None"},
    {Pattern::Checkerboard, "Checkerboard"},
    {Pattern::VerticalStripes, "Vertical Stripes"},
    {Pattern::HorizontalStripes, "Horizontal Stripes"},
    {Pattern::Diamonds, "Diamonds"},
    {Pattern::Circles, "Circles"},
    {Pattern::DiagonalSplit, "Diagonal Split"},
    {Pattern::Chevrons, "Chevrons"},
    {Pattern::Bricks, "Bricks"},
    {Pattern::Crosshatch, "Crosshatch"},
    {Pattern::Dots, "Dots"},
    {Pattern::HexGrid, "Hex Grid"},
    {Pattern::NoiseDither, "Noise Dither"},
};

std::optional<Pattern> pattern_from_name(const QString& name) {
    // The match is exact, including case and spaces. generate_image draws no pattern for an
    // unknown name, just as for "None".
    for (const auto& [pattern, text] : PATTERNS)
        if (name == QLatin1String(text)) return pattern;
    return std::nullopt;
}

const QStringList& pattern_options() {
    static const QStringList options = [] {
        QStringList names;
        for (const auto& row : PATTERNS) names << QString::fromLatin1(row.second);
        return names;
    }();
    return options;
}

const QStringList& tile_count_options() {
    static const QStringList options = {"2", "4", "8"};
    return options;
}

// Takes #rgb and #rrggbb in either case; anything else gives no colour.
std::optional<Rgb> hex_to_rgb(const QString& text) {
    if (!text.startsWith('#') || (text.size() != 7 && text.size() != 4)) return std::nullopt;
    // toUInt with base 16 would also accept a 0x prefix or leading spaces, so "#0x12ff" has to be
    // turned away here.
    for (const QChar ch : text.mid(1))
        if (!ch.isDigit() && !QString("abcdefABCDEF").contains(ch)) return std::nullopt;
    bool ok = false;
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    if (text.size() == 4) {
        const int r = (v >> 8) & 0xf, g = (v >> 4) & 0xf, b = v & 0xf;
        // Times 17 doubles the hex digit: "#1af" becomes 17, 170, 255, the same as "#11aaff".
        return Rgb{r * 17, g * 17, b * 17};
    }
    return Rgb{int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
}

std::optional<Rgb> get_fill_color(Pattern pattern, int row, int col, Rgb c1, Rgb c2) {
    switch (pattern) {
        case Pattern::None:
            return std::nullopt;
        case Pattern::Bricks:
            // row + row % 2 is always even, so the colour depends on the column alone and the
            // half-brick shift does the staggering: row 1, column 0 sums to 2 and gets c1.
            return is_even(row + col + row % 2) ? c1 : c2;
        case Pattern::Checkerboard:
        case Pattern::Diamonds:
        case Pattern::Circles:
        case Pattern::Chevrons:
        case Pattern::Crosshatch:
        case Pattern::Dots:
        case Pattern::HexGrid:
            return is_even(row + col) ? c1 : c2;
        case Pattern::VerticalStripes:
            return is_even(col) ? c1 : c2;
        case Pattern::HorizontalStripes:
            return is_even(row) ? c1 : c2;
        case Pattern::DiagonalSplit:
        case Pattern::NoiseDither:
            break;
    }
    // DiagonalSplit needs some colour here or its cell would be skipped; draw_cell then paints
    // both halves with c1 and c2 itself.
    return c1;
}

// The first corner, at -90 degrees, lies straight above the centre, so the hexagon stands on a
// point with upright sides: 2r high and r times the root of 3 wide.
std::vector<PointF> flat_top_hex_points(double cx, double cy, double r) {
    std::vector<PointF> points;
    for (const int degrees : {-90, -30, 30, 90, 150, 210}) {
        const double t = degrees * std::numbers::pi / 180.0;
        points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return points;
}

void draw_hex_grid(Image& image, int tiles, Rgb c1, Rgb c2) {
    const double sqrt3 = std::sqrt(3.0);
    double dx = double(CANVAS_SIZE) / std::max(1, tiles);
    double r = dx / sqrt3;
    const double r_max = 0.98 * ZONE_H / 2;  // the hexagons must fit the zone's height
    // Shrinking r pulls dx along to keep the shape regular, so more hexagons than `tiles` then
    // cross the width.
    if (r > r_max) {
        r = r_max;
        dx = r * sqrt3;
    }
    // Rows interlock: each starts three quarters of a hexagon's height below the last. Very high
    // counts bring this under one pixel, and nothing is drawn.
    const double row_height = 1.5 * r;
    if (row_height < 1) return;
    int row = 0;
    for (double y = SAFE_Y_MIN + r; y <= SAFE_Y_MAX - r + 0.5; y += row_height, ++row) {
        int col = 0;
        // With dx = 64 even rows start at -32 and odd rows at 0, which shifts them by half a
        // hexagon; both run on until the right edge is covered.
        for (double x = -dx / 2 + (is_even(row) ? 0 : dx / 2); x < CANVAS_SIZE + dx / 2; x += dx, ++col) {
            // 0.98 leaves a small gap between neighbours.
            draw_polygon(image, flat_top_hex_points(x, y, 0.98 * r), opaque(is_even(row + col) ? c1 : c2));
        }
    }
}

Image generate_image(const Settings& s) {
    Image img(CANVAS_SIZE, CANVAS_SIZE);
    // The background reaches one row past the zone, down to row 230.
    if (s.active_zone_bg_enabled)
        draw_rectangle(img, 0, SAFE_Y_MIN, CANVAS_SIZE, SAFE_Y_MAX, opaque(s.active_zone_bg));
    // Noise and hexagons limit the tile count themselves, while the cell grid divides by it and is
    // skipped for zero or less.
    const std::optional<Pattern> pattern = pattern_from_name(s.pattern);
    if (pattern == Pattern::NoiseDither)
        draw_noise_dither(img, s.tile_count, s.color1, s.color2);
    else if (pattern == Pattern::HexGrid)
        draw_hex_grid(img, s.tile_count, s.color1, s.color2);
    else if (pattern && pattern != Pattern::None && s.tile_count > 0)
        draw_cell_grid(img, *pattern, s.tile_count, s.color1, s.color2);
    if (!s.user_image.is_null() && s.user_image_enabled) draw_user_image(img, s.user_image, s.image_repeats);
    return apply_edge_effect(img, s.edge);
}

Previews render_previews(const Settings& s) {
    const Image texture = generate_image(s);
    Previews out;
    out.preview = checkerboard(CANVAS_SIZE, CANVAS_SIZE, 16, CHECK_LIGHT, CHECK_DARK);
    alpha_composite(out.preview, texture);
    // Drawn after the texture is blended in, so the guides stay on top, and on this preview only.
    // A dash starts every 8 pixels.
    if (s.show_guides) {
        const Rgba yellow{255, 220, 0, 220};
        for (int x = 0; x < CANVAS_SIZE; x += 8) {
            draw_line(out.preview, {{double(x), SAFE_Y_MIN}, {double(x + 4), SAFE_Y_MIN}}, yellow, 2);
            draw_line(out.preview, {{double(x), SAFE_Y_MAX - 1}, {double(x + 4), SAFE_Y_MAX - 1}}, yellow, 2);
        }
    }
    // Only the zone is cut out and repeated, which shows how the left and right edges meet when
    // the texture wraps around.
    Image strip = checkerboard(CANVAS_SIZE, ZONE_HEIGHT, 8, CHECK_LIGHT, CHECK_DARK);
    alpha_composite(strip, crop(texture, 0, SAFE_Y_MIN, CANVAS_SIZE, ZONE_HEIGHT));
    out.tiled = Image(CANVAS_SIZE * TILE_REPEATS, ZONE_HEIGHT);
    for (int k = 0; k < TILE_REPEATS; ++k) paste_opaque(out.tiled, strip, k * CANVAS_SIZE, 0);
    return out;
}

}  // namespace tarrowind::cap_circle
