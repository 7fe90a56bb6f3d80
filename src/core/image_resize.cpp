// Lanczos resampling in two separable passes with 22-bit fixed-point coefficients, premultiplied alpha,
// and the thumbnail size rule.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/image_ops.h"

namespace tarrowind {

namespace {

// Of the 32 bits, 8 hold the sample and 2 are left for the sign and overshoot. 255 * 2^22 is about
// 1.07e9, half the range of int32_t, so a sum somewhat above white still fits.
constexpr int PRECISION_BITS = 32 - 8 - 2;

double sinc(double x) {
    // The quotient would be 0 / 0 here; its limit is 1.
    if (x == 0.0) return 1.0;
    x = x * M_PI;
    return std::sin(x) / x;
}

// A sinc windowed by a sinc three times as wide, zero outside [-3, 3). It is negative between 1
// and 2, which is why weighted sums can leave 0..255 and must be clipped.
double lanczos(double x) {
    if (-3.0 <= x && x < 3.0) return sinc(x) * sinc(x / 3);
    return 0.0;
}

// For every output index, the first source index, the tap count and `ksize` fixed-point weights.
struct Coefficients {
    // Also the stride of `weights`: the taps of output index i start at i * ksize, and slots past
    // count[i] stay zero.
    int ksize = 0;
    std::vector<int> first, count;
    std::vector<int32_t> weights;
};

// Shrinking widens the filter by the scale so that every source pixel contributes; enlarging keeps
// three pixels each side. For 100 to 50, scale is 2, support 6 and ksize 13; output 0 has its
// centre at 1.0 and takes source pixels 0 to 6, the left part being cut off by the edge.
Coefficients make_coefficients(int in_size, int out_size) {
    const double scale = static_cast<double>(in_size) / out_size;
    const double filterscale = std::max(scale, 1.0);
    const double support = 3.0 * filterscale;
    Coefficients c;
    c.ksize = static_cast<int>(std::ceil(support)) * 2 + 1;
    c.first.resize(out_size);
    c.count.resize(out_size);
    c.weights.assign(static_cast<size_t>(out_size) * c.ksize, 0);
    std::vector<double> k(c.ksize);
    const double ss = 1.0 / filterscale;
    for (int xx = 0; xx < out_size; ++xx) {
        const double center = (xx + 0.5) * scale;
        const int xmin = std::max(0, static_cast<int>(center - support + 0.5));
        const int xmax = std::min(in_size, static_cast<int>(center + support + 0.5)) - xmin;
        double ww = 0.0;
        for (int x = 0; x < xmax; ++x) {
            k[x] = lanczos((x + xmin - center + 0.5) * ss);
            ww += k[x];
        }
        int32_t* out = &c.weights[static_cast<size_t>(xx) * c.ksize];
        for (int x = 0; x < xmax; ++x) {
            // Dividing by the sum makes the weights add up to 1 even where the edge cut taps off;
            // otherwise borders would change brightness.
            const double w = ww != 0.0 ? k[x] / ww : k[x];
            // The cast truncates towards zero, so the half takes the sign of the weight to round
            // to nearest.
            out[x] = static_cast<int32_t>(w < 0 ? -0.5 + w * (1 << PRECISION_BITS)
                                                : 0.5 + w * (1 << PRECISION_BITS));
        }
        c.first[xx] = xmin;
        c.count[xx] = std::max(0, xmax);
    }
    return c;
}

// Takes a sum that already includes the rounding half. The limit is 256 * 2^22 = 2^30, and the
// checks come first because the narrowing cast would wrap.
inline uint8_t clip8(int32_t ss) {
    if (ss >= (1 << PRECISION_BITS << 8)) return 255;
    if (ss <= 0) return 0;
    return static_cast<uint8_t>(ss >> PRECISION_BITS);
}

Image resample_horizontal(const Image& in, int out_w) {
    const Coefficients c = make_coefficients(in.width(), out_w);
    Image out(out_w, in.height());
    for (int y = 0; y < in.height(); ++y) {
        const uint8_t* src = in.row(y);
        uint8_t* dst = out.row(y);
        for (int xx = 0; xx < out_w; ++xx) {
            const int32_t* k = &c.weights[static_cast<size_t>(xx) * c.ksize];
            const uint8_t* p = src + c.first[xx] * 4;
            // Each sum starts at half a unit, so the shift in clip8 rounds to nearest instead of
            // down.
            int32_t s0 = 1 << (PRECISION_BITS - 1), s1 = s0, s2 = s0, s3 = s0;
            for (int x = 0; x < c.count[xx]; ++x, p += 4) {
                s0 += p[0] * k[x], s1 += p[1] * k[x], s2 += p[2] * k[x], s3 += p[3] * k[x];
            }
            dst[xx * 4] = clip8(s0), dst[xx * 4 + 1] = clip8(s1), dst[xx * 4 + 2] = clip8(s2);
            dst[xx * 4 + 3] = clip8(s3);
        }
    }
    return out;
}

// Adds whole source rows into one accumulator per byte, which walks memory in order instead of
// jumping down columns. The accumulator must be refilled with the rounding half for each output
// row.
Image resample_vertical(const Image& in, int out_h) {
    const Coefficients c = make_coefficients(in.height(), out_h);
    const int n = in.width() * 4;
    Image out(in.width(), out_h);
    std::vector<int32_t> acc(n);
    for (int yy = 0; yy < out_h; ++yy) {
        std::fill(acc.begin(), acc.end(), 1 << (PRECISION_BITS - 1));
        const int32_t* k = &c.weights[static_cast<size_t>(yy) * c.ksize];
        for (int y = 0; y < c.count[yy]; ++y) {
            const uint8_t* src = in.row(c.first[yy] + y);
            const int32_t ky = k[y];
            for (int i = 0; i < n; ++i) acc[i] += src[i] * ky;
        }
        uint8_t* dst = out.row(yy);
        for (int i = 0; i < n; ++i) dst[i] = clip8(acc[i]);
    }
    return out;
}

// Weights colour by alpha so that hidden colours of transparent pixels do not bleed into edges.
// The shifts give c * a / 255 rounded: for 200 at alpha 128, t is 25728 and the result 100.
void premultiply(Image& img) {
    uint8_t* p = img.data();
    const size_t n = img.byte_size();
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t a = p[i + 3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t t = p[i + c] * a + 128;
            p[i + c] = static_cast<uint8_t>(((t >> 8) + t) >> 8);
        }
    }
}

void unpremultiply(Image& img) {
    uint8_t* p = img.data();
    const size_t n = img.byte_size();
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t a = p[i + 3];
        if (a == 0 || a == 255) continue;
        // Filtering can leave a colour above its alpha, hence the cap at 255. The division rounds
        // down, so 100 at alpha 128 returns as 199.
        for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(std::min(255u, (255u * p[i + c]) / a));
    }
}

}  // namespace

Image resize_lanczos(const Image& img, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Returning before premultiply keeps an unchanged size free of rounding loss.
    if (width == img.width() && height == img.height()) return img;
    if (img.is_null() || width == 0 || height == 0) return Image(width, height);
    Image work = img;
    premultiply(work);
    if (width != work.width()) work = resample_horizontal(work, width);
    if (height != work.height()) work = resample_vertical(work, height);
    unpremultiply(work);
    return work;
}

// Only shrinks: a picture that already fits the box, or an empty box, returns the input as it is.
Image thumbnail(const Image& img, int width, int height) {
    const int w = img.width(), h = img.height();
    if (img.is_null() || width <= 0 || height <= 0) return img;
    if (width >= w && height >= h) return img;
    // The limiting side takes the box size; the other side is whichever of floor and ceil keeps the
    // ratio best (the floor on a tie), at least 1.
    const double aspect = static_cast<double>(w) / h;
    int x = width, y = height;
    auto best = [](double v, auto error) {
        const int lo = static_cast<int>(std::floor(v)), hi = static_cast<int>(std::ceil(v));
        return std::max(error(hi) < error(lo) ? hi : lo, 1);
    };
    if (static_cast<double>(x) / y >= aspect) {
        x = best(y * aspect, [&](int n) { return std::abs(aspect - static_cast<double>(n) / y); });
    } else {
        // 100x30 into 64x64 gives 19.2; 19 misses the aspect by 0.035 and 20 by 0.133, so 19 wins.
        // A height of 0 counts as no error, which avoids dividing by it, and `best` then raises it
        // to 1.
        y = best(x / aspect,
                 [&](int n) { return n == 0 ? 0.0 : std::abs(aspect - static_cast<double>(x) / n); });
    }
    return resize_lanczos(img, x, y);
}

}  // namespace tarrowind
