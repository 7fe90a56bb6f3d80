// Tables built from pictures (colorize, autocontrast) and the four enhancements, each a blend between a
// degenerate picture and the original.

#include <algorithm>
#include <cmath>

#include "core/image_ops.h"

namespace tarrowind {

namespace {

// Python's floor division for the integer endpoints of a colour ramp.
inline int floor_div(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

Lut ramp(int dark, int light) {
    Lut lut{};
    for (int i = 0; i < 255; ++i) lut[i] = static_cast<uint8_t>(dark + floor_div(i * (light - dark), 255));
    lut[255] = static_cast<uint8_t>(light);
    return lut;
}

// Blends the colour channels of `degenerate` towards `img` and keeps img's alpha.
Image blend_colour(const Image& degenerate, const Image& img, double factor) {
    Image out = blend(degenerate, img, factor);
    const uint8_t* in = img.data();
    uint8_t* o = out.data();
    const size_t n = img.byte_size();
    for (size_t i = 3; i < n; i += 4) o[i] = in[i];
    return out;
}

inline uint8_t clip8f(float v) {
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
}

// The 3x3 smoothing filter 1 1 1 / 1 5 1 / 1 1 1 over 13, with the border rows and columns copied. The
// sums run in single precision in the reference's order (row below, row, row above; left to right), over
// the bytes of a row as one run so the loop vectorises without reordering any addition.
Image smooth(const Image& img) {
    const int w = img.width(), h = img.height();
    Image out = img;
    if (w < 3 || h < 3) return out;
    const float k1 = 1 / 13.0f, k5 = 5 / 13.0f;
    const int end = (w - 1) * 4;
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* above = img.row(y - 1);
        const uint8_t* mid = img.row(y);
        const uint8_t* below = img.row(y + 1);
        uint8_t* o = out.row(y);
        for (int i = 4; i < end; ++i) {
            float ss = 0.5f;
            ss += static_cast<float>(below[i - 4]) * k1 + static_cast<float>(below[i]) * k1 +
                  static_cast<float>(below[i + 4]) * k1;
            ss += static_cast<float>(mid[i - 4]) * k1 + static_cast<float>(mid[i]) * k5 +
                  static_cast<float>(mid[i + 4]) * k1;
            ss += static_cast<float>(above[i - 4]) * k1 + static_cast<float>(above[i]) * k1 +
                  static_cast<float>(above[i + 4]) * k1;
            o[i] = clip8f(ss);
        }
    }
    return out;
}

}  // namespace

Image colorize(const GreyImage& grey, Rgb dark, Rgb light) {
    const Lut r = ramp(dark.r, light.r), g = ramp(dark.g, light.g), b = ramp(dark.b, light.b);
    Image out(grey.width(), grey.height());
    const uint8_t* in = grey.data();
    uint8_t* o = out.data();
    const size_t n = grey.byte_size();
    for (size_t i = 0; i < n; ++i, o += 4) o[0] = r[in[i]], o[1] = g[in[i]], o[2] = b[in[i]], o[3] = 255;
    return out;
}

GreyImage autocontrast(const GreyImage& grey, double cutoff) {
    double hist[256] = {};
    const uint8_t* in = grey.data();
    const size_t n_px = grey.byte_size();
    for (size_t i = 0; i < n_px; ++i) hist[in[i]] += 1;
    const double n = static_cast<double>(n_px);
    // Python's float floor division of n * cutoff by 100.
    const double scaled = n * cutoff;
    const double mod = std::fmod(scaled, 100.0);
    const double to_cut = std::floor((scaled - mod) / 100.0 + 0.5);
    double cut = to_cut;
    for (int lo = 0; lo < 256; ++lo) {
        if (cut > hist[lo]) {
            cut -= hist[lo];
            hist[lo] = 0;
        } else {
            hist[lo] -= cut;
            cut = 0;
        }
        if (cut <= 0) break;
    }
    cut = to_cut;
    for (int hi = 255; hi >= 0; --hi) {
        if (cut > hist[hi]) {
            cut -= hist[hi];
            hist[hi] = 0;
        } else {
            hist[hi] -= cut;
            cut = 0;
        }
        if (cut <= 0) break;
    }
    int lo = 0, hi = 255;
    while (lo < 255 && hist[lo] == 0) ++lo;
    while (hi > 0 && hist[hi] == 0) --hi;
    if (hi <= lo) return grey;
    // Keep this exact expression: its rounding makes lut[hi] 254 for some ranges, as in the reference.
    const double scale = 255.0 / (hi - lo);
    const double offset = -lo * scale;
    Lut lut{};
    for (int i = 0; i < 256; ++i)
        lut[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(i * scale + offset), 0, 255));
    return point(grey, lut);
}

Image enhance_contrast(const Image& img, double factor) {
    const GreyImage grey = to_grey(img);
    double sum = 0;
    for (size_t i = 0; i < grey.byte_size(); ++i) sum += grey.data()[i];
    const double mean = grey.byte_size() ? sum / static_cast<double>(grey.byte_size()) : 0.0;
    const uint8_t m = static_cast<uint8_t>(static_cast<int>(mean + 0.5));
    return blend_colour(Image(img.width(), img.height(), Rgba{m, m, m, 255}), img, factor);
}

Image enhance_brightness(const Image& img, double factor) {
    return blend_colour(Image(img.width(), img.height()), img, factor);
}

Image enhance_color(const Image& img, double factor) {
    return blend_colour(grey_to_rgba(to_grey(img)), img, factor);
}

Image enhance_sharpness(const Image& img, double factor) {
    return blend_colour(smooth(img), img, factor);
}

}  // namespace tarrowind
