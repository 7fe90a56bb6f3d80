#pragma once
// Aliased drawing into an Image: boxes include both corner pixels, an outline of width w occupies the
// outermost w pixels inside the figure, width 0 draws no outline, and everything is clipped to the canvas.
// Pixels are written, not blended, unless a function says otherwise. A pixel's index is its position, and
// fractional vertices are truncated towards zero, as the reference library does.

#include <QString>
#include <optional>
#include <vector>

#include "core/image/image.h"

namespace tarrowind {

struct PointF {
    double x = 0, y = 0;
};

void draw_rectangle(Image& img, int x0, int y0, int x1, int y1, std::optional<Rgba> fill,
                    std::optional<Rgba> outline = std::nullopt, int width = 1);
void draw_ellipse(Image& img, int x0, int y0, int x1, int y1, std::optional<Rgba> fill,
                  std::optional<Rgba> outline = std::nullopt, int width = 1);
void draw_polygon(Image& img, const std::vector<PointF>& points, std::optional<Rgba> fill,
                  std::optional<Rgba> outline = std::nullopt, int width = 1);
void draw_line(Image& img, const std::vector<PointF>& points, Rgba colour, int width = 1);
void draw_line(GreyImage& img, const std::vector<PointF>& points, uint8_t value, int width = 1);
void draw_rectangle(GreyImage& img, int x0, int y0, int x1, int y1, uint8_t value);
void draw_ellipse(GreyImage& img, int x0, int y0, int x1, int y1, uint8_t value);
void draw_polygon(GreyImage& img, const std::vector<PointF>& points, uint8_t value);

// Text in the TrueType font "arial.ttf" at `pixel_size`, top-left at (x, y): Arial from the system Fonts
// folder on Windows, else Liberation Sans standing in for it; the default font when neither is found.
// Antialiased glyphs are mixed in by their coverage. Qt renders the glyphs, so a QGuiApplication must exist
// (without one nothing is drawn); any thread may call it.
void draw_text(Image& img, int x, int y, const QString& text, int pixel_size, Rgba colour);
// Whether Arial or its stand-in could be opened (false without a QGuiApplication).
bool arial_font_available();
// The font file that text is drawn with; empty when none could be opened or without a QGuiApplication.
QString arial_font_file();

}  // namespace tarrowind
