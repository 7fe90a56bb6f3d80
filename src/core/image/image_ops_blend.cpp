// Blending and compositing: linear blend, masked composite, alpha-masked paste and "over".

#include <algorithm>

#include "core/image/image_ops.h"

namespace tarrowind {

namespace {

// x already includes the +128 rounding term.
inline uint32_t div255(uint32_t x) {
    // Turns a sum of byte products into a rounded division by 255 without dividing: 128 * 255 +
    // 128 = 32768 gives (128 + 32768) >> 8 = 128.
    return ((x >> 8) + x) >> 8;
}

// The two weights add up to 255, so m = 255 returns over and m = 0 returns under unchanged. m must
// not exceed 255, or 255 - m wraps around. With over 200, under 100 and m 128 the sum is 38300 and
// the result 150.
inline uint8_t mix(uint8_t over, uint8_t under, uint32_t m) {
    return static_cast<uint8_t>(div255(under * (255 - m) + over * m + 128));
}

void blend_bytes(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n, double t) {
    if (t == 0.0) {
        std::copy(a, a + n, out);
        return;
    }
    if (t == 1.0) {
        std::copy(b, b + n, out);
        return;
    }
    // The reference computes in single precision; the truncating cast is part of the result.
    const float tf = static_cast<float>(t);
    // Between 0 and 1 the result lies between the two inputs, so no clamp is needed. The cast
    // drops the fraction: 10 towards 20 at t = 0.25 is 12.5 and is stored as 12.
    if (t >= 0.0 && t <= 1.0) {
        for (size_t i = 0; i < n; ++i) {
            out[i] = static_cast<uint8_t>(static_cast<float>(a[i]) + tf * static_cast<float>(b[i] - a[i]));
        }
        return;
    }
    // Outside 0..1 the line is extended past the inputs, as an enhancement factor above 1 does:
    // 100 towards 200 at t = 2 gives 300, stored as 255. The clamp must come before the cast,
    // since converting an out-of-range float to a byte is undefined.
    for (size_t i = 0; i < n; ++i) {
        const float v = static_cast<float>(a[i]) + tf * static_cast<float>(b[i] - a[i]);
        out[i] = v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
    }
}

// The overlap of src placed at (x, y) with dst, in dst coordinates.
struct Overlap {
    // (sx0, sy0) is the same corner as (dx0, dy0), but counted in src.
    int dx0, dy0, sx0, sy0, w, h;
};

Overlap overlap(int dst_w, int dst_h, int src_w, int src_h, int x, int y) {
    // A src 10 wide at x = -3 on a dst 20 wide gives dx0 = 0, dx1 = 7, sx0 = 3 and w = 7.
    const int dx0 = std::max(0, x), dy0 = std::max(0, y);
    const int dx1 = std::min(dst_w, x + src_w), dy1 = std::min(dst_h, y + src_h);
    // Pictures that do not meet would give a negative extent; clamping it to 0 makes the callers'
    // loops do nothing.
    return {dx0, dy0, dx0 - x, dy0 - y, std::max(0, dx1 - dx0), std::max(0, dy1 - dy0)};
}

}  // namespace

Image blend(const Image& a, const Image& b, double t) {
    if (a.width() != b.width() || a.height() != b.height()) return Image();
    Image out(a.width(), a.height());
    blend_bytes(a.data(), b.data(), out.data(), a.byte_size(), t);
    return out;
}

GreyImage blend(const GreyImage& a, const GreyImage& b, double t) {
    if (a.width() != b.width() || a.height() != b.height()) return GreyImage();
    GreyImage out(a.width(), a.height());
    blend_bytes(a.data(), b.data(), out.data(), a.byte_size(), t);
    return out;
}

Image composite(const Image& a, const Image& b, const GreyImage& mask) {
    if (a.width() != b.width() || a.height() != b.height() || mask.width() != a.width() ||
        mask.height() != a.height()) {
        return Image();
    }
    Image out(a.width(), a.height());
    const uint8_t* pa = a.data();
    const uint8_t* pb = b.data();
    const uint8_t* pm = mask.data();
    uint8_t* o = out.data();
    // The mask has one byte per pixel, so this counts pixels, while the pictures are indexed by i
    // * 4.
    const size_t n = mask.byte_size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t m = pm[i];
        for (int c = 0; c < 4; ++c) o[i * 4 + c] = mix(pa[i * 4 + c], pb[i * 4 + c], m);
    }
    return out;
}

// Alpha is mixed like a colour, so an opaque dst can become translucent: src alpha 128 over 255
// leaves 191, where alpha_composite keeps 255.
void paste(Image& dst, const Image& src, int x, int y) {
    const Overlap ov = overlap(dst.width(), dst.height(), src.width(), src.height(), x, y);
    for (int r = 0; r < ov.h; ++r) {
        const uint8_t* s = src.row(ov.sy0 + r) + ov.sx0 * 4;
        uint8_t* d = dst.row(ov.dy0 + r) + ov.dx0 * 4;
        for (int i = 0; i < ov.w; ++i, s += 4, d += 4) {
            const uint32_t m = s[3];
            for (int c = 0; c < 4; ++c) d[c] = mix(s[c], d[c], m);
        }
    }
}

void paste(Image& dst, const Image& src, int x, int y, const GreyImage& mask) {
    // A mask of the wrong size leaves dst untouched, and the caller gets no signal.
    if (mask.width() != src.width() || mask.height() != src.height()) return;
    const Overlap ov = overlap(dst.width(), dst.height(), src.width(), src.height(), x, y);
    for (int r = 0; r < ov.h; ++r) {
        const uint8_t* s = src.row(ov.sy0 + r) + ov.sx0 * 4;
        // The mask is clipped by the same src offset, but at one byte per pixel.
        const uint8_t* mk = mask.row(ov.sy0 + r) + ov.sx0;
        uint8_t* d = dst.row(ov.dy0 + r) + ov.dx0 * 4;
        for (int i = 0; i < ov.w; ++i, s += 4, d += 4) {
            const uint32_t m = mk[i];
            for (int c = 0; c < 4; ++c) d[c] = mix(s[c], d[c], m);
        }
    }
}

void paste_opaque(Image& dst, const Image& src, int x, int y) {
    const Overlap ov = overlap(dst.width(), dst.height(), src.width(), src.height(), x, y);
    for (int r = 0; r < ov.h; ++r) {
        const uint8_t* s = src.row(ov.sy0 + r) + ov.sx0 * 4;
        std::copy(s, s + ov.w * 4, dst.row(ov.dy0 + r) + ov.dx0 * 4);
    }
}

void alpha_composite(Image& dst, const Image& src, int x, int y) {
    constexpr uint32_t PRECISION_BITS = 7;
    const Overlap ov = overlap(dst.width(), dst.height(), src.width(), src.height(), x, y);
    for (int r = 0; r < ov.h; ++r) {
        const uint8_t* s = src.row(ov.sy0 + r) + ov.sx0 * 4;
        uint8_t* d = dst.row(ov.dy0 + r) + ov.dx0 * 4;
        for (int i = 0; i < ov.w; ++i, s += 4, d += 4) {
            const uint32_t sa = s[3];
            // Besides keeping dst as it is, this guarantees that outa255, the divisor below, is
            // not zero.
            if (sa == 0) continue;
            const uint32_t blend_a = d[3] * (255 - sa);
            const uint32_t outa255 = sa * 255 + blend_a;
            // The share of src in the result, scaled so that 255 * 128 = 32640 is the whole.
            // outa255 is at least sa * 255, so coef1 never exceeds 32640 and coef2 cannot wrap;
            // the largest product, 255 * 255 * 255 * 128, still fits 32 bits. Alpha 128 over an
            // opaque pixel gives 16384 and 16256, which turns colours 200 over 100 into 150.
            const uint32_t coef1 = sa * 255 * 255 * (1u << PRECISION_BITS) / outa255;
            const uint32_t coef2 = 255 * (1u << PRECISION_BITS) - coef1;
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = s[c] * coef1 + d[c] * coef2 + (0x80u << PRECISION_BITS);
                d[c] = static_cast<uint8_t>(div255(v) >> PRECISION_BITS);
            }
            d[3] = static_cast<uint8_t>(div255(outa255 + 0x80));
        }
    }
}

Image alpha_composited(const Image& dst, const Image& src) {
    Image out = dst;
    alpha_composite(out, src, 0, 0);
    return out;
}

}  // namespace tarrowind
