#pragma once
// The mark-of-excellence renderer: turns a mark level (1, 2 or 3 stripes) and its settings into a 256 x 256
// RGBA image. Deterministic, stateless and safe to call from any thread; every referenced picture is
// decoded again on each call.

#include <QString>
#include <vector>

#include "core/image/draw.h"
#include "core/image/image.h"
#include "core/marks/mark_renderer_settings.h"

namespace tarrowind {

constexpr int MARK_SIZE = 256;

struct MarkRenderResult {
    Image image;
    QString error;  // empty on success: a stripe, shape, dirt or wear picture that could not be decoded
    bool ok() const { return error.isEmpty(); }
};

// The x centres of the stripes that `columns` (the mark level) draws, in drawing order.
std::vector<int> mark_stripe_columns(int columns, const MarkSettings& s);

// The mark without dirt or wear.
MarkRenderResult create_image(int columns, const MarkSettings& s);
// `create_image`, then the dirt overlay, then the wear cut-out: the exported image.
MarkRenderResult create_image_with_effects(int columns, const MarkSettings& s);
// The picture for a preview canvas: over a checkerboard when the mark can be transparent.
Image _compose_for_display(const Image& img, const MarkSettings& s);

// The drawing steps; each returns an empty string or the error that ends the render.
QString draw_stripe(Image& img, int x_center, int canvas_height, const MarkSettings& s);
QString draw_shape(Image& img, int x_center, int y_center, const MarkSettings& s);
QString draw_shape_image(Image& img, int x_center, int y_center, const MarkSettings& s);
void draw_star(Image& img, int cx, int cy, int radius, int points, Rgba color, Rgba border_color,
               int border_size);
// The 2N corners of an N-point star, starting straight above the centre and running clockwise.
std::vector<PointF> star_vertices(int cx, int cy, int radius, int points);

// Return a new image, or `img` unchanged when the effect does not apply.
MarkRenderResult apply_dirted_effect(const Image& img, const MarkSettings& s);
MarkRenderResult apply_wear_effect(const Image& img, const MarkSettings& s);

// "#rrggbb" (either case) as an opaque colour; nothing for any other text.
std::optional<Rgba> parse_mark_color(const QString& text);

}  // namespace tarrowind
