// Tables built from pictures (colorize, autocontrast) and the four enhancements, each a blend between a
// degenerate picture and the original.

#include <algorithm>
#include <cmath>

#include "core/image/image_ops.h"
#include "core/image/image_ops_tone_kernels.h"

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

// The blend of the smoothed picture with the picture; the smoothing leaves the border rows and columns as
// they are, and pictures smaller than the kernel unfiltered, so the blend keeps them.
Image enhance_sharpness(const Image& img, double factor) {
    const int w = img.width(), h = img.height();
    if (w < 3 || h < 3) return img;
    Image out(w, h);
    const size_t stride = static_cast<size_t>(w) * 4;
    std::copy(img.row(0), img.row(0) + stride, out.row(0));
    for (int y = 1; y < h - 1; ++y)
        tone_detail::sharpen_row(img.row(y - 1), img.row(y), img.row(y + 1), out.row(y), w,
                                 static_cast<float>(factor));
    std::copy(img.row(h - 1), img.row(h - 1) + stride, out.row(h - 1));
    return out;
}

}  // namespace tarrowind
