// Rotation about the centre (nearest neighbour), cropping, flips and the checkerboard.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "core/image/image_ops.h"

namespace tarrowind {

namespace {

// Correctly rounded decimal rounding to 15 places, as Python's round(x, 15) does.
double round15(double v) {
    // Printing picks the decimal nearest to the exact binary value, which scaling by 1e15 and
    // rounding would not. It turns the cosine of a right angle, about 6e-17, into exactly 0.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15f", v);
    return std::strtod(buf, nullptr);
}

// 16.16 fixed point, halves rounded upwards: 0.5 becomes 32768. The cast needs values below 32768
// in magnitude.
int fix16(double v) {
    return static_cast<int>(std::floor(v * 65536.0 + 0.5));
}

inline void copy_px(uint8_t* d, const uint8_t* s) {
    std::memcpy(d, s, 4);
}

Image rotate_180(const Image& img) {
    const int w = img.width(), h = img.height();
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = img.row(h - 1 - y);
        uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x) copy_px(d + x * 4, s + (w - 1 - x) * 4);
    }
    return out;
}

// Quarter turns of a square image; counter-clockwise for 90 degrees as angles grow anticlockwise.
Image rotate_quarter(const Image& img, bool counter_clockwise) {
    const int n = img.width();
    Image out(n, n);
    for (int y = 0; y < n; ++y) {
        uint8_t* d = out.row(y);
        for (int x = 0; x < n; ++x) {
            // The turn is looked up backwards, from output to source. With n = 3 and
            // counter-clockwise, output (0,0) reads source (2,0), so the top right corner moves to
            // the top left.
            const int sx = counter_clockwise ? n - 1 - y : y;
            const int sy = counter_clockwise ? x : n - 1 - x;
            copy_px(d + x * 4, img.row(sy) + sx * 4);
        }
    }
    return out;
}

}  // namespace

Image rotate(const Image& img, double degrees) {
    double angle = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -90 becomes 270. A tiny negative angle can round up to
    // exactly 360 here, hence the next line.
    if (angle < 0) angle += 360.0;
    if (angle == 360.0) angle = 0.0;
    const int w = img.width(), h = img.height();
    if (angle == 0.0 || img.is_null()) return img;
    if (angle == 180.0) return rotate_180(img);
    // The output keeps the input's size, so a quarter turn of an oblong image takes the general
    // path and loses what falls outside.
    if ((angle == 90.0 || angle == 270.0) && w == h) return rotate_quarter(img, angle == 90.0);

    const double t = -(angle * (std::numbers::pi / 180.0));
    const double a = round15(std::cos(t)), b = round15(std::sin(t));
    const double d = -b, e = a;
    const double cx = w / 2.0, cy = h / 2.0;
    // c and f make the centre map onto itself: a * cx + b * cy + c = cx.
    const double c = a * (-cx) + b * (-cy) + 0.0 + cx;
    const double f = d * (-cx) + e * (-cy) + 0.0 + cy;

    const int a0 = fix16(a), a1 = fix16(b), a3 = fix16(d), a4 = fix16(e);
    // Sampling starts at the middle of pixel (0,0). For 4 x 2 at 90 degrees that is source (2.5,
    // -0.5), outside; the next pixel gives (2.5, 0.5) and copies source (2,0).
    int row_x = fix16(c + a * 0.5 + b * 0.5);
    int row_y = fix16(f + d * 0.5 + e * 0.5);
    Image out(w, h);
    for (int y = 0; y < h; ++y, row_x += a1, row_y += a4) {
        int xx = row_x, yy = row_y;
        uint8_t* o = out.row(y);
        for (int x = 0; x < w; ++x, xx += a0, yy += a3) {
            // The shift rounds down for negatives too, so -0.5 gives -1 and is rejected instead of
            // landing in column 0.
            const int xin = xx >> 16, yin = yy >> 16;
            if (xin >= 0 && xin < w && yin >= 0 && yin < h) copy_px(o + x * 4, img.row(yin) + xin * 4);
        }
    }
    return out;
}

Image crop(const Image& img, int x, int y, int width, int height) {
    Image out(width, height);
    if (out.is_null()) return out;
    const int sx0 = std::max(0, x), sy0 = std::max(0, y);
    // With x = -2 and width 5 on a wide image, source columns 0 to 2 land in output columns 2 to
    // 4.
    const int sx1 = std::min(img.width(), x + width), sy1 = std::min(img.height(), y + height);
    for (int sy = sy0; sy < sy1; ++sy) {
        // Without horizontal overlap the copy length would be zero or negative.
        if (sx1 <= sx0) break;
        const uint8_t* s = img.row(sy) + sx0 * 4;
        std::copy(s, s + (sx1 - sx0) * 4, out.row(sy - y) + (sx0 - x) * 4);
    }
    return out;
}

Image flip_horizontal(const Image& img) {
    const int w = img.width(), h = img.height();
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = img.row(y);
        uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x) copy_px(d + x * 4, s + (w - 1 - x) * 4);
    }
    return out;
}

Image flip_vertical(const Image& img) {
    const int w = img.width(), h = img.height();
    Image out(w, h);
    for (int y = 0; y < h; ++y) std::copy(img.row(h - 1 - y), img.row(h - 1 - y) + w * 4, out.row(y));
    return out;
}

Image checkerboard(int width, int height, int cell, Rgba first, Rgba second) {
    Image out(width, height);
    // Keeps the divisions below from dividing by zero.
    cell = std::max(1, cell);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            out.set_pixel(x, y, ((x / cell + y / cell) % 2 == 0) ? first : second);
        }
    }
    return out;
}

}  // namespace tarrowind
