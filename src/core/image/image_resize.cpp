// Lanczos resampling in two separable passes with 22-bit fixed-point coefficients on premultiplied alpha,
// and the thumbnail size rule. The passes themselves live in image_resize_kernels.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>

#include "core/image/image_ops.h"
#include "core/image/image_resize_kernels.h"

namespace tarrowind {

namespace resize_detail {

namespace {

double sinc(double x) {
    if (x == 0.0) return 1.0;
    x = x * std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos(double x) {
    if (-3.0 <= x && x < 3.0) return sinc(x) * sinc(x / 3);
    return 0.0;
}

}  // namespace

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
    // The kernel argument is scaled by the reciprocal, not divided, so it rounds like the reference.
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
            const double w = ww != 0.0 ? k[x] / ww : k[x];
            out[x] = static_cast<int32_t>(w < 0 ? -0.5 + w * (1 << PRECISION_BITS)
                                                : 0.5 + w * (1 << PRECISION_BITS));
        }
        c.first[xx] = xmin;
        c.count[xx] = std::max(0, xmax);
    }
    return c;
}

namespace {

// Batch work resizes many pictures between the same sizes, and the weights cost as much as a small pass:
// the last few tables are kept for all threads. The cache is process-wide and locked rather than one per
// thread because MinGW-w64 frees a thread's thread_local storage before it runs the destructors of the
// objects in it, so shared pointers kept in a thread_local corrupt the heap when a worker thread ends.
std::shared_ptr<const Coefficients> coefficients_for(int in_size, int out_size) {
    struct Entry {
        int in_size = 0, out_size = 0;
        std::shared_ptr<const Coefficients> table;
    };
    static std::mutex lock;
    static std::array<Entry, 8> cache;
    static size_t next = 0;
    {
        std::lock_guard guard(lock);
        for (const Entry& e : cache) {
            if (e.table && e.in_size == in_size && e.out_size == out_size) return e.table;
        }
    }
    auto table = std::make_shared<const Coefficients>(make_coefficients(in_size, out_size));
    std::lock_guard guard(lock);
    cache[next++ % cache.size()] = {in_size, out_size, table};
    return table;
}

}  // namespace

}  // namespace resize_detail

Image resize_lanczos(const Image& img, int width, int height) {
    return std::move(resize_lanczos_each(img, {{width, height}}).front());
}

std::vector<Image> resize_lanczos_each(const Image& img, const std::vector<std::pair<int, int>>& sizes) {
    using namespace resize_detail;
    std::vector<Image> out;
    out.reserve(sizes.size());
    std::optional<Image> source;  // premultiplied, made for the first size that needs it
    for (auto [width, height] : sizes) {
        width = std::max(0, width);
        height = std::max(0, height);
        if (width == img.width() && height == img.height()) {
            out.push_back(img);
            continue;
        }
        if (img.is_null() || width == 0 || height == 0) {
            out.emplace_back(width, height);
            continue;
        }
        if (!source) source = premultiplied(img);
        Image work;
        if (width != img.width()) work = resample_horizontal(*source, *coefficients_for(img.width(), width));
        if (height != img.height())
            work =
                resample_vertical(work.is_null() ? *source : work, *coefficients_for(img.height(), height));
        unpremultiply(work);
        out.push_back(std::move(work));
    }
    return out;
}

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
        y = best(x / aspect,
                 [&](int n) { return n == 0 ? 0.0 : std::abs(aspect - static_cast<double>(x) / n); });
    }
    return resize_lanczos(img, x, y);
}

}  // namespace tarrowind
