// Aliased rasterisers working on whole-pixel coordinates (a pixel's index is its position): spans of
// inclusive boxes, ellipse rings, scanline polygons with their edges included, Bresenham and wide lines.
// Text is rendered by Qt and mixed into the image by its coverage.

#include "core/image/draw.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace tarrowind {

namespace {

struct IPoint {
    int x, y;
};

// Writes one value into clipped horizontal spans of any raster with 1 or 4 bytes per pixel.
template <typename Raster, typename Value>
struct SpanWriter {
    Raster& img;
    Value value;
    void operator()(int y, int x0, int x1) const {
        if (y < 0 || y >= img.height()) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, img.width() - 1);
        for (int x = x0; x <= x1; ++x) img.set_pixel(x, y, value);
    }
};

std::vector<IPoint> to_pixels(const std::vector<PointF>& points) {
    std::vector<IPoint> out;
    out.reserve(points.size());
    // Fractional coordinates are truncated towards zero, as the reference library does.
    for (const PointF& p : points) out.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
    return out;
}

template <typename Plot>
void bresenham(IPoint a, IPoint b, const Plot& plot) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(a.y, a.x, a.x);
        if (a.x == b.x && a.y == b.y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, a.x += sx;
        if (e2 <= dx) err += dx, a.y += sy;
    }
}

// Every pixel whose position lies inside or on the polygon.
template <typename Plot>
void fill_polygon(const std::vector<IPoint>& pts, const Plot& plot, int clip_height) {
    if (pts.empty()) return;
    int ymin = pts[0].y, ymax = pts[0].y;
    for (const IPoint& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, clip_height - 1);
    std::vector<double> xs;
    const size_t n = pts.size();
    for (int y = ymin; y <= ymax; ++y) {
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const IPoint a = pts[i], b = pts[(i + 1) % n];
            if (a.y == b.y) continue;
            const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            // Half-open in y so a vertex shared by two edges is counted once.
            if (y < lo || y >= hi) continue;
            xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            plot(y, static_cast<int>(std::ceil(xs[i])), static_cast<int>(std::floor(xs[i + 1])));
        }
    }
    // The edges themselves belong to the polygon (this also covers flat tops and bottoms).
    for (size_t i = 0; i < n; ++i) bresenham(pts[i], pts[(i + 1) % n], plot);
}

// A segment `width` pixels wide: a quadrilateral whose sides are offset by whole pixels, the extra pixel of
// an even width going to one side.
template <typename Plot>
void wide_segment(IPoint a, IPoint b, int width, const Plot& plot, int clip_height) {
    if (width <= 1) {
        bresenham(a, b, plot);
        return;
    }
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0.0) {
        plot(a.y, a.x, a.x);
        return;
    }
    // Offsets round to the nearest pixel, halves away from and towards the line on the two sides.
    auto round_half_up = [](double v) {
        return static_cast<int>(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
    };
    auto round_half_down = [](double v) {
        return static_cast<int>(v >= 0 ? std::ceil(v - 0.5) : -std::ceil(-v - 0.5));
    };
    const double half = (width - 1) / 2.0;
    const double rmax = round_half_up(half) / length, rmin = round_half_down(half) / length;
    const int maxdx = round_half_up(dx * rmax), maxdy = round_half_up(dy * rmax);
    const int mindx = round_half_down(dx * rmin), mindy = round_half_down(dy * rmin);
    fill_polygon({{a.x - mindy, a.y + mindx},
                  {a.x + maxdy, a.y - maxdx},
                  {b.x + maxdy, b.y - maxdx},
                  {b.x - mindy, b.y + mindx}},
                 plot, clip_height);
}

// Rows of an ellipse inscribed in the inclusive box: a pixel is inside when its centre lies within the
// ellipse that touches the box's outer pixel edges.
template <typename Plot>
void ellipse_spans(int x0, int y0, int x1, int y1, int width, const Plot& plot, int clip_height) {
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double rx = (x1 - x0 + 1) / 2.0, ry = (y1 - y0 + 1) / 2.0;
    const double irx = rx - width, iry = ry - width;  // the ring's inner edge; width < 0 means filled
    auto half_span = [](double r_x, double r_y, double dy) {
        const double t = 1.0 - (dy * dy) / (r_y * r_y);
        return t < 0 ? -1.0 : r_x * std::sqrt(t);
    };
    for (int y = std::max(y0, 0); y <= std::min(y1, clip_height - 1); ++y) {
        const double dy = y - cy;
        const double outer = half_span(rx, ry, dy);
        if (outer < 0) continue;
        // Pixels whose centre offset |x - cx| stays within the half span.
        const int left = static_cast<int>(std::ceil(cx - outer - 1e-9));
        const int right = static_cast<int>(std::floor(cx + outer + 1e-9));
        if (width < 0 || irx <= 0 || iry <= 0) {
            plot(y, left, right);
            continue;
        }
        const double inner = half_span(irx, iry, dy);
        if (inner < 0) {
            plot(y, left, right);
            continue;
        }
        const int ileft = static_cast<int>(std::ceil(cx - inner - 1e-9));
        const int iright = static_cast<int>(std::floor(cx + inner + 1e-9));
        if (ileft > iright) {
            plot(y, left, right);
        } else {
            plot(y, left, ileft - 1);
            plot(y, iright + 1, right);
        }
    }
}

void order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

}  // namespace

void draw_rectangle(Image& img, int x0, int y0, int x1, int y1, std::optional<Rgba> fill,
                    std::optional<Rgba> outline, int width) {
    order(x0, x1);
    order(y0, y1);
    const int top = std::max(y0, 0), bottom = std::min(y1, img.height() - 1);
    if (fill) {
        const SpanWriter<Image, Rgba> plot{img, *fill};
        for (int y = top; y <= bottom; ++y) plot(y, x0, x1);
    }
    if (!outline || width <= 0) return;
    const SpanWriter<Image, Rgba> plot{img, *outline};
    for (int y = top; y <= bottom; ++y) {
        // 64-bit so that extreme coordinates or widths cannot overflow.
        const int64_t w = width;
        if (y < y0 + w || y > y1 - w) {
            plot(y, x0, x1);
        } else {
            plot(y, x0, static_cast<int>(std::min<int64_t>(x1, x0 + w - 1)));
            plot(y, static_cast<int>(std::max<int64_t>(x0, x1 - w + 1)), x1);
        }
    }
}

void draw_ellipse(Image& img, int x0, int y0, int x1, int y1, std::optional<Rgba> fill,
                  std::optional<Rgba> outline, int width) {
    order(x0, x1);
    order(y0, y1);
    if (fill) ellipse_spans(x0, y0, x1, y1, -1, SpanWriter<Image, Rgba>{img, *fill}, img.height());
    if (outline && width > 0) {
        ellipse_spans(x0, y0, x1, y1, width, SpanWriter<Image, Rgba>{img, *outline}, img.height());
    }
}

void draw_polygon(Image& img, const std::vector<PointF>& points, std::optional<Rgba> fill,
                  std::optional<Rgba> outline, int width) {
    const std::vector<IPoint> pts = to_pixels(points);
    if (pts.empty()) return;
    if (fill) fill_polygon(pts, SpanWriter<Image, Rgba>{img, *fill}, img.height());
    if (!outline || width <= 0) return;
    const SpanWriter<Image, Rgba> plot{img, *outline};
    if (width == 1) {
        for (size_t i = 0; i < pts.size(); ++i) bresenham(pts[i], pts[(i + 1) % pts.size()], plot);
        return;
    }
    // A wide outline keeps inside the figure: edges drawn (2w - 1) wide, masked by the filled polygon.
    GreyImage inside(img.width(), img.height()), edges(img.width(), img.height());
    fill_polygon(pts, SpanWriter<GreyImage, uint8_t>{inside, 255}, img.height());
    const SpanWriter<GreyImage, uint8_t> edge_plot{edges, 255};
    for (size_t i = 0; i < pts.size(); ++i) {
        wide_segment(pts[i], pts[(i + 1) % pts.size()], 2 * width - 1, edge_plot, img.height());
    }
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* in = inside.row(y);
        const uint8_t* e = edges.row(y);
        for (int x = 0; x < img.width(); ++x) {
            if (in[x] && e[x]) img.set_pixel(x, y, *outline);
        }
    }
}

void draw_line(Image& img, const std::vector<PointF>& points, Rgba colour, int width) {
    const std::vector<IPoint> pts = to_pixels(points);
    const SpanWriter<Image, Rgba> plot{img, colour};
    if (pts.size() == 1) plot(pts[0].y, pts[0].x, pts[0].x);
    for (size_t i = 0; i + 1 < pts.size(); ++i) wide_segment(pts[i], pts[i + 1], width, plot, img.height());
}

void draw_line(GreyImage& img, const std::vector<PointF>& points, uint8_t value, int width) {
    const std::vector<IPoint> pts = to_pixels(points);
    const SpanWriter<GreyImage, uint8_t> plot{img, value};
    if (pts.size() == 1) plot(pts[0].y, pts[0].x, pts[0].x);
    for (size_t i = 0; i + 1 < pts.size(); ++i) wide_segment(pts[i], pts[i + 1], width, plot, img.height());
}

void draw_rectangle(GreyImage& img, int x0, int y0, int x1, int y1, uint8_t value) {
    order(x0, x1);
    order(y0, y1);
    const SpanWriter<GreyImage, uint8_t> plot{img, value};
    for (int y = std::max(y0, 0); y <= std::min(y1, img.height() - 1); ++y) plot(y, x0, x1);
}

void draw_ellipse(GreyImage& img, int x0, int y0, int x1, int y1, uint8_t value) {
    order(x0, x1);
    order(y0, y1);
    ellipse_spans(x0, y0, x1, y1, -1, SpanWriter<GreyImage, uint8_t>{img, value}, img.height());
}

void draw_polygon(GreyImage& img, const std::vector<PointF>& points, uint8_t value) {
    fill_polygon(to_pixels(points), SpanWriter<GreyImage, uint8_t>{img, value}, img.height());
}

// ---- text ---------------------------------------------------------------------------------------

namespace {

// Liberation Sans has Arial's metrics and stands in for it where Arial is not installed.
constexpr const char* ARIAL_STAND_IN = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

bool have_gui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The files tried for "arial.ttf", in order: Windows' own Fonts folder first, then the stand-in.
QStringList arial_candidates() {
    QStringList files;
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("SystemRoot", qEnvironmentVariable("windir", "C:/Windows"));
    files << QDir::cleanPath(QDir::fromNativeSeparators(windows) + "/Fonts/arial.ttf");
#endif
    files << QString::fromUtf8(ARIAL_STAND_IN);
    return files;
}

struct LoadedFont {
    QString file;
    QString family;
};

// The first candidate that Qt could load, or empty members when none could.
const LoadedFont& arial_font() {
    static std::once_flag once;
    static LoadedFont font;
    std::call_once(once, [] {
        for (const QString& file : arial_candidates()) {
            if (!QFileInfo::exists(file)) continue;
            const int id = QFontDatabase::addApplicationFont(file);
            if (id < 0) continue;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) continue;
            font = {file, families.first()};
            return;
        }
    });
    return font;
}

QString stand_in_family() {
    return arial_font().family;
}

}  // namespace

bool arial_font_available() {
    return have_gui() && !stand_in_family().isEmpty();
}

QString arial_font_file() {
    return have_gui() ? arial_font().file : QString();
}

void draw_text(Image& img, int x, int y, const QString& text, int pixel_size, Rgba colour) {
    // Qt's font system lives in the GUI application; without one there is nothing to render with.
    if (!have_gui() || img.is_null() || text.isEmpty() || pixel_size <= 0) return;
    QFont font;
    const QString family = stand_in_family();
    if (!family.isEmpty()) font = QFont(family);
    font.setPixelSize(pixel_size);
    font.setHintingPreference(QFont::PreferFullHinting);

    // Coverage mask: white text on transparent, then mixed into the image like a masked fill.
    QImage mask(img.width(), img.height(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const int ascent = painter.fontMetrics().ascent();
        const QStringList lines = text.split(QLatin1Char('\n'));
        const int line_step = painter.fontMetrics().lineSpacing();
        for (int i = 0; i < lines.size(); ++i) painter.drawText(x, y + ascent + i * line_step, lines[i]);
    }
    const uint8_t ink[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int row = 0; row < img.height(); ++row) {
        const auto* cov = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        uint8_t* d = img.row(row);
        for (int col = 0; col < img.width(); ++col, d += 4) {
            const uint32_t m = qAlpha(cov[col]);
            if (m == 0) continue;
            // Over transparent pixels the colour comes from the ink alone, so edges do not darken;
            // the alpha channel mixes by the plain coverage.
            const uint32_t colour_mask = 255 - (255 - m) * d[3] / 255;
            for (int c = 0; c < 4; ++c) {
                const uint32_t mc = c == 3 ? m : colour_mask;
                const uint32_t v = d[c] * (255 - mc) + ink[c] * mc + 128;
                d[c] = static_cast<uint8_t>(((v >> 8) + v) >> 8);
            }
        }
    }
}

}  // namespace tarrowind
