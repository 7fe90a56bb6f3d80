/*
 * Paints weathered edges for the active zone of the cap circle texture. edge_overlay finds the
 * style's row in the STYLES table and lets its function draw into an Overlay as large as the
 * texture; apply_edge_effect then lays that overlay over the picture or uses its alpha to cut the
 * picture away. Styles that use chance create their own generator with a fixed seed, so equal
 * settings give equal pixels. For that reason the number and order of random draws belong to a
 * style's look, and moving or adding one changes the pattern.
 */
#include "core/capcircle/cap_circle_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/image/draw.h"
#include "core/image/image_ops.h"
#include "core/image/random.h"

namespace tarrowind::cap_circle {

namespace {

// The texture is square, so W bounds rows as well as columns.
constexpr int W = CANVAS_SIZE;
constexpr int Y0 = SAFE_Y_MIN;
// One past the end: the last row of the zone is Y1 - 1, which is 229.
constexpr int Y1 = SAFE_Y_MAX;

// The overlay a style paints into. Shapes write colour and alpha straight into the pixels, so a later
// shape replaces an earlier one; every write is clipped to the image.
class Overlay {
  public:
    explicit Overlay(Rgb colour) : image(W, W), colour_(colour) {}

    // The alpha is clamped before it is narrowed, so 300 becomes 255 and not 44.
    Rgba ink(int64_t alpha) const {
        return {static_cast<uint8_t>(colour_.r), static_cast<uint8_t>(colour_.g),
                static_cast<uint8_t>(colour_.b), static_cast<uint8_t>(std::clamp<int64_t>(alpha, 0, 255))};
    }
    // The coordinates stay 64 bits wide until they have passed the border test, so a far-off
    // position cannot wrap around into the image.
    void set(int64_t x, int64_t y, int64_t alpha) {
        if (x < 0 || y < 0 || x >= W || y >= W) return;
        image.set_pixel(static_cast<int>(x), static_cast<int>(y), ink(alpha));
    }
    // Replaces the full width of the row, including whatever a style drew there earlier, so styles
    // must draw rows before finer marks they want to keep.
    void row(int64_t y, int64_t alpha) {
        if (y < 0 || y >= W) return;
        const Rgba c = ink(alpha);
        uint8_t* p = image.row(static_cast<int>(y));
        for (int x = 0; x < W; ++x, p += 4) p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Rows `top` to `bottom`, both included, of one column.
    void column(int64_t x, int64_t top, int64_t bottom, int64_t alpha) {
        if (x < 0 || x >= W) return;
        // The loop bounds are clipped instead of each pixel, so a very large thickness costs at
        // most W steps. If bottom lies above top nothing is drawn.
        for (int64_t y = std::max<int64_t>(top, 0); y <= std::min<int64_t>(bottom, W - 1); ++y)
            image.set_pixel(static_cast<int>(x), static_cast<int>(y), ink(alpha));
    }

    // Clears every row above `top` and below `bottom`.
    void keep_rows(int top, int bottom) {
        for (int y = 0; y < W; ++y)
            if (y < top || y > bottom) std::fill(image.row(y), image.row(y) + W * 4, uint8_t(0));
    }

    Image image;

  private:
    Rgb colour_;
};

// Two solid bands inside the zone. T = 3 fills rows 154 to 156 and 227 to 229.
void dark_line(Overlay& o, int64_t T) {
    for (int64_t y = Y0; y <= std::min<int64_t>(Y0 + T - 1, W - 1); ++y) o.row(y, 210);
    for (int64_t y = std::max<int64_t>(Y1 - T, 0); y <= Y1 - 1; ++y) o.row(y, 210);
}

// Rows Y0 + d and Y1 - 1 - d fading from `peak` to nothing over T rows. Rows beyond d = W are outside the
// image on both sides, so the loop stops there.
void fading_edge_rows(Overlay& o, int64_t T, int peak) {
    // With T = 4 and a peak of 200 the alphas are 200, 150, 100 and 50, on rows 154 to 157 and
    // mirrored on 229 to 226. Up to T = 38, half of the zone's 76 rows, the two fades do not meet.
    for (int64_t d = 0; d < std::min<int64_t>(T, W); ++d) {
        const int64_t a = static_cast<int64_t>(peak * (1.0 - static_cast<double>(d) / T));
        o.row(Y0 + d, a);
        o.row(Y1 - 1 - d, a);
    }
}

// Gives each column its own depth and strength at both borders, which makes the ragged outline.
// The initialisers in one declaration run from left to right, so the order of the draws is fixed.
void rough(Overlay& o, int64_t T) {
    Random rng(42);
    for (int x = 0; x < W; ++x) {
        const int64_t ht = rng.randint(1, T), hb = rng.randint(1, T);
        const int64_t at = rng.randint(80, 210), ab = rng.randint(80, 210);
        o.column(x, Y0, Y0 + ht, at);
        o.column(x, Y1 - hb, Y1 - 1, ab);
    }
}

void chipped_paint(Overlay& o, int64_t T) {
    Random rng(91);
    // Depth and number of the chips grow with T between bounds. T = 5 allows chips up to 9 rows
    // deep and draws 15 of them, while T = 1 still draws 12.
    const int64_t limit = std::max<int64_t>(3, std::min<int64_t>(18, T + 4));
    const int64_t count = std::max<int64_t>(12, 3 * T);
    for (int64_t k = 0; k < count; ++k) {
        const bool top = rng.either(true, false);
        const int64_t x0 = rng.randint(0, 255);
        // T is at least 1, so the upper bound is never below 4 and the range stays valid.
        const int64_t w = rng.randint(4, std::min<int64_t>(28, 4 * T));
        const int64_t h = rng.randint(3, limit);
        const int64_t a = rng.randint(110, 235);
        // Each side moves in by at most a third of the width, so the two slanted sides cannot
        // cross. A chip 10 wide loses at most 3 on each side and keeps a tip of 4 or more.
        const int64_t inset_right = rng.randint(0, w / 3);
        const int64_t inset_left = rng.randint(0, w / 3);
        const double base = top ? Y0 : Y1;
        const double tip = top ? Y0 + h : Y1 - h;
        draw_polygon(o.image,
                     {{double(x0), base},
                      {double(x0 + w), base},
                      {double(x0 + w - inset_right), tip},
                      {double(x0 + inset_left), tip}},
                     o.ink(a));
    }
}

// Short lines at random angles of up to 0.9 radians, about 52 degrees, above or below the
// horizontal.
void scratches(Overlay& o, int64_t T) {
    Random rng(404);
    const int64_t count = std::max<int64_t>(8, 2 * T);
    for (int64_t k = 0; k < count; ++k) {
        const int64_t x1 = rng.randint(0, 255);
        const int64_t y1 = rng.randint(Y0, Y1 - 1);
        const int64_t s = rng.randint(10, 80);
        const double g = rng.uniform(-0.9, 0.9);
        // The end point is clamped to the image and the zone. A scratch from row 160 with length
        // 50 and angle -0.9 would end near row 121 and is pulled to 154, which also flattens its
        // slope.
        const int x2 = static_cast<int>(std::clamp(x1 + s * std::cos(g), 0.0, 255.0));
        const int y2 = static_cast<int>(std::clamp(y1 + s * std::sin(g), double(Y0), double(Y1 - 1)));
        const int width = rng.either(1, 2);
        const int64_t a = rng.randint(35, 120);
        draw_line(o.image, {{double(x1), double(y1)}, {double(x2), double(y2)}}, o.ink(a), width);
    }
    // A line of width 2 on the zone's top or bottom row spreads one row beyond it; scratches stay inside.
    o.keep_rows(Y0, Y1 - 1);
}

// Ignores the thickness. The alpha rises down the zone from 25 on the first row to 163 on the
// last; 76 is the height of the zone.
void dust_gradient(Overlay& o, int64_t) {
    for (int y = Y0; y < Y1; ++y) o.row(y, static_cast<int64_t>(25 + 140.0 * (y - Y0) / 76));
}

void circle_at(Overlay& o, int64_t x, int64_t y, int64_t q, int64_t a) {
    draw_ellipse(o.image, int(x - q), int(y - q), int(x + q), int(y + q), o.ink(a));
}

void speckle(Overlay& o, int64_t T) {
    Random rng(1205);
    // T = 5 gives a band of 11 rows and 70 dots. The band limits the centres only, so a dot on the
    // border row can reach outside the zone.
    const int64_t band = std::max<int64_t>(4, std::min<int64_t>(22, T + 6));
    const int64_t count = std::max<int64_t>(30, 14 * T);
    for (int64_t k = 0; k < count; ++k) {
        const bool top = rng.either(true, false);
        // Only one branch runs, and either one makes a single draw, so the random sequence
        // advances equally for top and bottom dots.
        const int64_t y = top ? rng.randint(Y0, Y0 + band) : rng.randint(Y1 - band, Y1 - 1);
        const int64_t x = rng.randint(0, 255);
        const int64_t q = rng.randint(1, 3);
        const int64_t a = rng.randint(40, 180);
        circle_at(o, x, y, q, a);
    }
}

// Shades the left and right ends of the zone, where the repeated band meets itself.
void vignette(Overlay& o, int64_t T) {
    // T = 5 fades over 40 columns. At the border the formula gives 180, capped to 160, and 20
    // columns in it gives 90. From T = 11 on the width stays at 85 columns.
    const int64_t fade = std::max<int64_t>(18, std::min<int64_t>(85, 8 * T));
    for (int x = 0; x < W; ++x) {
        const int d = std::min(x, W - 1 - x);
        if (d >= fade) continue;
        const int64_t a = std::min<int64_t>(160, static_cast<int64_t>(180 * (1.0 - double(d) / fade)));
        o.column(x, Y0, Y1 - 1, a);
    }
}

// Each streak is 1 to 3 columns wide and skips about 15 percent of its rows, which breaks it up.
// Columns past the right border fold onto column 255.
void vertical_streaks(Overlay& o, int64_t T) {
    Random rng(222);
    const int64_t count = std::max<int64_t>(10, 2 * T);
    for (int64_t k = 0; k < count; ++k) {
        const int64_t x = rng.randint(0, 255);
        const int64_t v = rng.randint(1, 3);
        const int64_t a = rng.randint(40, 120);
        for (int y = Y0; y < Y1; ++y) {
            if (rng.uniform() >= 0.85) continue;
            for (int64_t i = 0; i < v; ++i) o.set(std::min<int64_t>(255, x + i), y, a);
        }
    }
}

void rust_spots(Overlay& o, int64_t T) {
    Random rng(333);
    const int64_t count = std::max<int64_t>(8, 2 * T);
    for (int64_t k = 0; k < count; ++k) {
        const int64_t x = rng.randint(0, 255);
        // Two statements: the order of two draws inside one expression is left to the compiler.
        const int64_t edge = rng.either<int64_t>(Y0, Y1);
        // The centres lie within 10 rows of either border, on both sides of it, so rust also lands
        // outside the zone.
        const int64_t y = edge + rng.randint(-10, 10);
        const int64_t q = rng.randint(3, 10);
        const int64_t a = rng.randint(80, 180);
        circle_at(o, x, y, q, a);
    }
}

// Like the dust gradient but from 0 on the first row to 78 on the last, and also independent of
// the thickness.
void sun_fade(Overlay& o, int64_t) {
    for (int y = Y0; y < Y1; ++y) o.row(y, static_cast<int64_t>(80.0 * (y - Y0) / 76));
}

// Up to T = 4 the count stays at 20; T = 5 gives 25. The thickness changes only the number of
// chips, not their size.
void paint_chips(Overlay& o, int64_t T) {
    Random rng(444);
    const int64_t count = std::max<int64_t>(20, 5 * T);
    for (int64_t k = 0; k < count; ++k) {
        const int64_t x = rng.randint(0, 255);
        const int64_t y = rng.randint(Y0, Y1 - 1);
        const int64_t w = rng.randint(2, 6), h = rng.randint(2, 6);
        const int64_t a = rng.randint(120, 255);
        draw_rectangle(o.image, int(x), int(y), int(x + w), int(y + h), o.ink(a));
    }
}

// A band around row 192, the middle of the zone. T = 5 reaches 10 rows each way, with alpha 120 at
// the centre, 60 five rows away and 0 on row 182.
void grime_band(Overlay& o, int64_t T) {
    const int64_t middle = Y0 + 38;
    const int64_t half = std::max<int64_t>(6, 2 * T);
    const int64_t first = std::max<int64_t>(middle - half, 0),
                  last = std::min<int64_t>(middle + half - 1, W - 1);
    for (int64_t y = first; y <= last; ++y)
        o.row(y, static_cast<int64_t>(120 * (1.0 - double(std::llabs(y - middle)) / half)));
}

// Marks about 8 percent of the zone's pixels. The strength is drawn only for a marked pixel, so
// changing the threshold shifts the rest of the pattern too.
void noise_overlay(Overlay& o, int64_t) {
    Random rng(555);
    for (int y = Y0; y < Y1; ++y)
        for (int x = 0; x < W; ++x)
            if (rng.uniform() < 0.08) o.set(x, y, rng.randint(20, 80));
}

void scrapes(Overlay& o, int64_t T) {
    Random rng(666);
    const int64_t count = std::max<int64_t>(6, 2 * T);
    for (int64_t k = 0; k < count; ++k) {
        const int64_t y = rng.randint(Y0, Y1 - 1);
        // The two ranges meet at 128, so x1 never exceeds x2 and each scrape touches or crosses
        // the middle of the texture.
        const int64_t x1 = rng.randint(0, 128), x2 = rng.randint(128, 255);
        const int64_t a = rng.randint(60, 160);
        const int width = static_cast<int>(rng.randint(1, 2));
        draw_line(o.image, {{double(x1), double(y)}, {double(x2), double(y)}}, o.ink(a), width);
    }
}

// Draws one track along each border in three layers: a noisy ground, upright blocks and a fade at
// the track's own edges. T = 5 gives a depth of 18, so the tracks fill rows 154 to 171 and 212 to
// 229, with blocks 5 wide every 10 columns.
void tank_tracks(Overlay& o, int64_t T) {
    Random rng(777);
    const int64_t depth = std::max<int64_t>(18, 3 * T);
    const int64_t fade = std::max<int64_t>(6, T);
    const int64_t step = std::max<int64_t>(10, 2 * T);
    const int64_t block = step / 2;
    for (const int64_t base : {int64_t(Y0), int64_t(Y1) - depth}) {
        // Every row and pixel draws its value even where it falls outside the image, so the pattern
        // inside stays the same as the track grows past the border.
        for (int64_t y = base; y < base + depth; ++y)
            o.row(y, static_cast<int64_t>(120 + 80 * rng.uniform()));
        // The nesting decides which pixel gets which random value, so swapping these loops would
        // change the pattern.
        for (int64_t x = 0; x < W; x += step)
            for (int64_t i = 0; i < block; ++i)
                for (int64_t y = base; y < base + depth; ++y)
                    if (rng.uniform() < 0.7) o.set(std::min<int64_t>(255, x + i), y, rng.randint(140, 220));
        // Runs last because its rows replace what lies there. With T = 5 it covers 6 rows on each
        // side of a track, and the blocks remain visible on the 6 rows between.
        for (int64_t d = 0; d < fade; ++d) {
            const int64_t a = static_cast<int64_t>(100 * (1.0 - double(d) / fade));
            o.row(base + d, a);
            o.row(base + depth - 1 - d, a);
        }
    }
}

// Differs from edge_wear only in its peak alpha, 200 against 180.
void gradient_fade(Overlay& o, int64_t T) {
    fading_edge_rows(o, T, 200);
}

void edge_wear(Overlay& o, int64_t T) {
    fading_edge_rows(o, T, 180);
}

// One style with its name and its drawing function. The lookup and the list of options both read
// this table, so a new style needs only a new row besides its enum value and function. The name is
// what designs store, and design_from_json checks it against this list, so renaming a style
// affects saved designs.
struct StyleRow {
    EdgeStyle style;
    const char* name;                   // as stored and shown
    void (*draw)(Overlay&, int64_t T);  // null for no weathering
};

// In the order the drop-down lists them.
constexpr StyleRow STYLES[] = {
    {EdgeStyle::None, "None", nullptr},
    {EdgeStyle::DarkLine, "Dark Line", dark_line},
    {EdgeStyle::HighlightLine, "Highlight Line", dark_line},
    {EdgeStyle::GradientFade, "Gradient Fade", gradient_fade},
    {EdgeStyle::Rough, "Rough", rough},
    {EdgeStyle::ChippedPaint, "Chipped Paint", chipped_paint},
    {EdgeStyle::Scratches, "Scratches", scratches},
    {EdgeStyle::DustGradient, "Dust Gradient", dust_gradient},
    {EdgeStyle::Speckle, "Speckle", speckle},
    {EdgeStyle::Vignette, "Vignette", vignette},
    {EdgeStyle::EdgeWear, "Edge Wear", edge_wear},
    {EdgeStyle::VerticalStreaks, "Vertical Streaks", vertical_streaks},
    {EdgeStyle::RustSpots, "Rust Spots", rust_spots},
    {EdgeStyle::SunFade, "Sun Fade", sun_fade},
    {EdgeStyle::PaintChips, "Paint Chips", paint_chips},
    {EdgeStyle::GrimeBand, "Grime Band", grime_band},
    {EdgeStyle::NoiseOverlay, "Noise Overlay", noise_overlay},
    {EdgeStyle::Scrapes, "Scrapes", scrapes},
    {EdgeStyle::TankTracks, "Tank Tracks", tank_tracks},
};

// The comparison is exact, including case. The pointer leads into a constant table and stays
// valid; an unknown name gives null.
const StyleRow* style_row(const QString& name) {
    for (const StyleRow& row : STYLES)
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

}  // namespace

std::optional<EdgeStyle> edge_style_from_name(const QString& name) {
    const StyleRow* row = style_row(name);
    return row ? std::optional(row->style) : std::nullopt;
}

const QStringList& edge_style_options() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList options = [] {
        QStringList names;
        for (const StyleRow& row : STYLES) names << QString::fromLatin1(row.name);
        return names;
    }();
    return options;
}

// A null image means there is nothing to draw, both for "None" and for a name not in the table.
Image edge_overlay(const EdgeSettings& edge) {
    const StyleRow* row = style_row(edge.style);
    if (!row || !row->draw) return {};
    // When the edge is scratched away only the overlay's alpha is used, so the colour does not
    // matter and white stands in.
    Overlay overlay(edge.transparent ? Rgb{255, 255, 255} : edge.color);
    // The lower bound of 1 protects the styles, which divide by T or draw from the range 1 to T.
    row->draw(overlay, std::max(1, edge.thickness));
    // A member of a local object is not moved on return by itself, so without std::move the pixels
    // would be copied.
    return std::move(overlay.image);
}

Image apply_edge_effect(const Image& image, const EdgeSettings& edge) {
    const Image overlay = edge_overlay(edge);
    if (overlay.is_null()) return image;
    if (!edge.transparent) return alpha_composited(image, overlay);

    // Scratching away keeps the colour and removes as much of the alpha as the overlay covers.
    Image result = image;
    // Limits the loops to the area both pictures share, as the given image need not have the
    // texture's size.
    const int w = std::min(result.width(), W), h = std::min(result.height(), W);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = result.row(y);
        const uint8_t* q = overlay.row(y);
        // Alpha 200 under an overlay alpha of 210 becomes 200 * 45 / 255 = 35. An overlay alpha of
        // 0 leaves the pixel as it is and 255 clears it.
        for (int x = 0; x < w; ++x)
            p[x * 4 + 3] = static_cast<uint8_t>(p[x * 4 + 3] * (255 - q[x * 4 + 3]) / 255);
    }
    return result;
}

}  // namespace tarrowind::cap_circle
