/*
 * Renders a mark in layers: background colour, background picture, then a stripe and its shape for
 * each column, and finally dirt and wear over the whole image. create_image does the drawing and
 * create_image_with_effects adds the two effects. Errors travel as text: the drawing steps return
 * a string, empty on success, and the first error ends the render with an empty image. Settings
 * that name a missing file count as switched off, while a file that exists but cannot be decoded
 * is an error, except for the background picture.
 */
#include "core/marks/mark_renderer.h"

#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/support/interaction.h"

namespace tarrowind {

namespace {

// Floor division, so that negative sizes from a settings file place figures as the integer maths intends.
int div_floor(int a, int b) {
    // C++ division truncates towards zero, so a quotient with a remainder and operands of
    // different sign is lowered by one: -5 / 2 gives -2 here and -3 as the result.
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A path that is set but names no file switches its feature off silently.
bool usable_path(const std::optional<QString>& path) {
    return path && !path->isEmpty() && QFileInfo::exists(*path);
}

QString invalid_color(const QString& text) {
    return QString("Invalid colour '%1'").arg(text);
}

struct FillAndOutline {
    Rgba fill, outline;
    QString error;
};

// The fill is checked first, so its error is the one reported when both texts are bad. The two
// colours are filled in only when both parse.
FillAndOutline parse_pair(const QString& fill, const QString& outline) {
    FillAndOutline out;
    const auto f = parse_mark_color(fill);
    const auto o = parse_mark_color(outline);
    if (!f)
        out.error = invalid_color(fill);
    else if (!o)
        out.error = invalid_color(outline);
    else
        out.fill = *f, out.outline = *o;
    return out;
}

// A border width of zero or less means no outline at all.
std::optional<Rgba> outline_if(int width, Rgba colour) {
    return width > 0 ? std::optional<Rgba>(colour) : std::nullopt;
}

}  // namespace

std::optional<Rgba> parse_mark_color(const QString& text) {
    // The length test comes first, so that text[0] is not read from an empty string.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    bool ok = false;
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // The number parser also takes forms such as a leading plus sign, so "#+12345" would pass
    // without this test of the single characters.
    for (QChar c : text.mid(1))
        if (!std::isxdigit(c.toLatin1())) return std::nullopt;
    // The casts keep the low byte of each shift: "#FF8000" gives 255, 128 and 0.
    return Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

std::vector<int> mark_stripe_columns(int columns, const MarkSettings& s) {
    // With a size of 256 the column width is 85, which puts the centres at 42, 128 and 214.
    constexpr int column_width = MARK_SIZE / 3;
    constexpr int left = column_width / 2, middle = MARK_SIZE / 2, right = MARK_SIZE - left;
    const MarkSettings::Value pos_value = s.get("stripe_position", std::monostate{});
    // An absent position becomes an empty text and, like an unknown one, falls through to the
    // default: the middle for one stripe, left and middle for two.
    const QString pos = std::holds_alternative<QString>(pos_value) ? std::get<QString>(pos_value) : QString();
    if (columns == 1) {
        if (pos == "left") return {left};
        if (pos == "right") return {right};
        return {middle};
    }
    if (columns == 2) {
        if (pos == "middle_right") return {middle, right};
        if (pos == "left_right") return {left, right};
        return {left, middle};
    }
    return {left, middle, right};
}

MarkRenderResult create_image(int columns, const MarkSettings& s) {
    MarkRenderResult result;
    Image& img = result.image;
    if (s.use_transparent_bg) {
        img = Image(MARK_SIZE, MARK_SIZE);
    } else {
        const auto bg = parse_mark_color(s.bg_color_val);
        if (!bg) return {{}, invalid_color(s.bg_color_val)};
        img = Image(MARK_SIZE, MARK_SIZE, *bg);
    }
    if (s.use_bg_image && usable_path(s.bg_image_path)) {
        // A background picture that cannot be decoded is logged and the mark renders without it,
        // unlike the other pictures, whose errors end the render.
        const ImageLoadResult bg = load_image(s.bg_image_path);
        if (!bg.ok())
            console_line("Error loading background image: " + bg.error);
        else
            alpha_composite(img, resize_lanczos(bg.image, MARK_SIZE, MARK_SIZE));
    }
    for (int x : mark_stripe_columns(columns, s)) {
        // Stripe and shape column by column: a later stripe covers an earlier shape that reaches into it.
        QString error = draw_stripe(img, x, MARK_SIZE, s);
        // A shape picture takes the place of the drawn shape. When it is enabled but its file is
        // missing, shape_type decides instead.
        if (error.isEmpty()) {
            if (s.enable_image && usable_path(s.shape_image_path))
                error = draw_shape_image(img, x, MARK_SIZE / 2, s);
            else if (s.shape_type != "No Shape")
                error = draw_shape(img, x, MARK_SIZE / 2, s);
        }
        if (!error.isEmpty()) return {{}, error};
    }
    return result;
}

MarkRenderResult create_image_with_effects(int columns, const MarkSettings& s) {
    MarkRenderResult result = create_image(columns, s);
    // Dirt has to come before wear: wear lowers the alpha of mark and dirt together, whereas dirt
    // laid on afterwards would cover the worn spots again.
    if (result.ok() && s.apply_dirt_effect) result = apply_dirted_effect(result.image, s);
    if (result.ok() && s.apply_wear_effect_var) result = apply_wear_effect(result.image, s);
    return result;
}

Image _compose_for_display(const Image& img, const MarkSettings& s) {
    // The wear setting alone is enough to bring in the checkerboard, since wear can make an opaque
    // background transparent.
    if (!s.use_transparent_bg && !s.apply_wear_effect_var) return img;
    Image board = checkerboard(img.width(), img.height(), 16, {204, 204, 204, 255}, {153, 153, 153, 255});
    paste(board, img, 0, 0);
    return board;
}

QString draw_stripe(Image& img, int x_center, int canvas_height, const MarkSettings& s) {
    const int h = s.stripe_height, w = s.stripe_width;
    // The default stripe, 40 wide and 260 high at x = 42, starts at left 22 and top -2, so it
    // begins above the canvas.
    const int left = x_center - div_floor(w, 2), top = div_floor(canvas_height, 2) - div_floor(h, 2);
    if (s.use_stripe_image && usable_path(s.stripe_image_path)) {
        const ImageLoadResult picture = load_image(*s.stripe_image_path);
        if (!picture.ok()) return picture.error;
        // A picture cannot be scaled to nothing: a stripe of zero width or height is simply not drawn.
        if (w <= 0 || h <= 0) return {};
        paste(img, resize_lanczos(picture.image, w, h), left, top);
        return {};
    }
    // Colours are parsed after the picture branch, so a bad colour text does not matter while a
    // picture is used.
    const FillAndOutline colours = parse_pair(s.stripe_color_val, s.stripe_border_color_val);
    if (!colours.error.isEmpty()) return colours.error;
    draw_rectangle(img, left, top, x_center + div_floor(w, 2), div_floor(canvas_height, 2) + div_floor(h, 2),
                   colours.fill, outline_if(s.stripe_border_size, colours.outline), s.stripe_border_size);
    return {};
}

QString draw_shape(Image& img, int x, int y, const MarkSettings& s) {
    // The size is the reach from the centre to each side: 35 spans x - 35 to x + 35.
    const int r = s.shape_size, b = s.shape_border_size;
    const FillAndOutline colours = parse_pair(s.shape_color_val, s.shape_border_color_val);
    // Colours are checked before the type, so a bad colour is an error even for a type that draws
    // nothing.
    if (!colours.error.isEmpty()) return colours.error;
    const std::optional<Rgba> outline = outline_if(b, colours.outline);
    const QString& type = s.shape_type;
    if (type == "Circle") {
        draw_ellipse(img, x - r, y - r, x + r, y + r, colours.fill, outline, b);
    } else if (type == "Square") {
        draw_rectangle(img, x - r, y - r, x + r, y + r, colours.fill, outline, b);
    } else if (type == "Diamond") {
        const std::vector<PointF> corners = {{double(x), double(y - r)},
                                             {double(x + r), double(y)},
                                             {double(x), double(y + r)},
                                             {double(x - r), double(y)}};
        draw_polygon(img, corners, colours.fill, outline, b);
    } else if (type.endsWith("-Point Star")) {
        bool ok = false;
        // The number is what stands before the suffix: "5-Point Star" gives 5. Any count from 2 up
        // works, also one the list of shape names does not hold; other texts draw nothing.
        const int points = type.chopped(QStringLiteral("-Point Star").size()).toInt(&ok);
        if (ok && points >= 2) draw_star(img, x, y, r, points, colours.fill, colours.outline, b);
    }
    return {};
}

std::vector<PointF> star_vertices(int cx, int cy, int radius, int points) {
    std::vector<PointF> corners;
    corners.reserve(static_cast<size_t>(2 * points));
    for (int i = 0; i < 2 * points; ++i) {
        // Corners are pi / points apart, 36 degrees for five points. Image y grows downwards, so
        // the start at -pi / 2 points up.
        const double theta = i * std::numbers::pi / points - std::numbers::pi / 2;
        // Even corners are the tips and odd ones the notches at half the radius; dividing by 2.0
        // keeps 17.5 for a radius of 35.
        const double d = i % 2 == 0 ? radius : radius / 2.0;
        corners.push_back({cx + d * std::cos(theta), cy + d * std::sin(theta)});
    }
    return corners;
}

void draw_star(Image& img, int cx, int cy, int radius, int points, Rgba color, Rgba border_color,
               int border_size) {
    draw_polygon(img, star_vertices(cx, cy, radius, points), color, outline_if(border_size, border_color),
                 border_size);
}

QString draw_shape_image(Image& img, int x, int y, const MarkSettings& s) {
    if (!s.shape_image_path) return {};
    const ImageLoadResult picture = load_image(*s.shape_image_path);
    if (!picture.ok()) return picture.error;
    const int ow = picture.image.width(), oh = picture.image.height();
    // Doubled so that a picture is as wide as a drawn shape of the same size.
    const int new_w = 2 * s.shape_size;
    int new_h = new_w;
    // The width is fixed and the height follows: a 200 x 100 picture at size 35 becomes 70 x 35.
    // The lower bound of 1 keeps a very wide picture from shrinking to no rows.
    if (s.retain_aspect_ratio)
        new_h = std::max(1, static_cast<int>(new_w / (static_cast<double>(ow) / static_cast<double>(oh))));
    // A size of zero or less has nothing to show; the rest of the mark still renders.
    if (new_w <= 0 || new_h <= 0) return {};
    paste(img, resize_lanczos(picture.image, new_w, new_h), x - div_floor(new_w, 2), y - div_floor(new_h, 2));
    return {};
}

MarkRenderResult apply_dirted_effect(const Image& img, const MarkSettings& s) {
    if (!usable_path(s.texture_image_path) || s.dirt_intensity <= 0) return {img, {}};
    const ImageLoadResult texture = load_image(*s.texture_image_path);
    if (!texture.ok()) return {{}, texture.error};
    Image dirt = resize_lanczos(texture.image, img.width(), img.height());
    const double strength = s.dirt_intensity / 100.0;
    uint8_t* p = dirt.data();
    // Starts at 3 and steps by 4 to touch the alpha bytes alone. At intensity 50 an alpha of 200
    // becomes 100; at 150 it would be 300, which the bound holds to 255.
    for (size_t i = 3; i < dirt.byte_size(); i += 4)
        p[i] = static_cast<uint8_t>(std::min(255.0, std::trunc(p[i] * strength)));
    return {alpha_composited(img, dirt), {}};
}

MarkRenderResult apply_wear_effect(const Image& img, const MarkSettings& s) {
    if (!usable_path(s.wear_texture_path) || s.wear_intensity <= 0) return {img, {}};
    const ImageLoadResult texture = load_image(*s.wear_texture_path);
    if (!texture.ok()) return {{}, texture.error};
    const Image wear = resize_lanczos(texture.image, img.width(), img.height());
    const double scale = s.wear_intensity / 100.0;
    Image out = img;
    uint8_t* dst = out.data();
    const uint8_t* cut = wear.data();
    // The texture's alpha is what cuts; its colours are ignored and the mark's colours stay. With
    // intensity 50, a cut of 200 lowers an alpha of 255 to 155.
    for (size_t i = 3; i < out.byte_size(); i += 4) {
        const int a = dst[i] - static_cast<int>(cut[i] * scale);
        // Held at zero, because a negative value would wrap round to a nearly opaque alpha.
        dst[i] = static_cast<uint8_t>(std::max(0, a));
    }
    return {out, {}};
}

}  // namespace tarrowind
