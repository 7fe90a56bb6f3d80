// Colour conversions, channel plumbing and per-value tables.

#include "core/image/image_ops.h"

#include <algorithm>
#include <cmath>

namespace tarrowind {

namespace {

inline uint8_t luma(const uint8_t* p) {
    // The weights sum to 65536, so the shift divides by exactly that and equal channels come back
    // unchanged; 0x8000 rounds to nearest. Pure red gives (255 * 19595 + 32768) >> 16 = 76.
    return static_cast<uint8_t>((p[0] * 19595u + p[1] * 38470u + p[2] * 7471u + 0x8000u) >> 16);
}

// Clamps before narrowing, because a bare cast would wrap 256 round to 0.
inline uint8_t clip8(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

// Alpha is ignored, so a transparent pixel still yields the grey of its stored colour.
GreyImage to_grey(const Image& img) {
    GreyImage out(img.width(), img.height());
    const uint8_t* in = img.data();
    uint8_t* o = out.data();
    const size_t n = out.byte_size();
    for (size_t i = 0; i < n; ++i) o[i] = luma(in + i * 4);
    return out;
}

// The result is opaque, and passing it through to_grey gives the same plane back.
Image grey_to_rgba(const GreyImage& grey) {
    Image out(grey.width(), grey.height());
    const uint8_t* in = grey.data();
    uint8_t* o = out.data();
    const size_t n = grey.byte_size();
    for (size_t i = 0; i < n; ++i) {
        o[i * 4] = o[i * 4 + 1] = o[i * 4 + 2] = in[i];
        o[i * 4 + 3] = 255;
    }
    return out;
}

// Hue, saturation and value are each scaled to 0..255. Alpha is dropped, so a caller that needs it
// must keep it separately.
HsvPlanes to_hsv(const Image& img) {
    HsvPlanes out{GreyImage(img.width(), img.height()), GreyImage(img.width(), img.height()),
                  GreyImage(img.width(), img.height())};
    const uint8_t* in = img.data();
    const size_t n = out.h.byte_size();
    for (size_t i = 0; i < n; ++i, in += 4) {
        const uint8_t r = in[0], g = in[1], b = in[2];
        const uint8_t maxc = std::max(r, std::max(g, b));
        const uint8_t minc = std::min(r, std::min(g, b));
        uint8_t uh = 0, us = 0;
        // Greys keep hue and saturation 0; skipping them also avoids dividing by a zero range, or
        // by a zero maximum for black.
        if (minc != maxc) {
            // The float/double mix mirrors the reference so hue values round identically.
            const float cr = static_cast<float>(maxc - minc);
            const float s = cr / static_cast<float>(maxc);
            const float rc = static_cast<float>(maxc - r) / cr;
            const float gc = static_cast<float>(maxc - g) / cr;
            const float bc = static_cast<float>(maxc - b) / cr;
            float h;
            // Hue is counted in sixths of the circle: around 0 when red is largest, 2 for green, 4
            // for blue. On a tie the earlier branch wins.
            if (r == maxc) {
                h = bc - gc;
            } else if (g == maxc) {
                h = static_cast<float>(2.0 + rc - bc);
            } else {
                h = static_cast<float>(4.0 + gc - rc);
            }
            // Adding 1 before the remainder wraps negative hues. For (255, 0, 128), h is 0.498 - 1
            // = -0.502, which becomes 0.916 and is stored as 233, since the cast truncates.
            h = static_cast<float>(std::fmod(h / 6.0 + 1.0, 1.0));
            uh = clip8(static_cast<int>(h * 255.0));
            us = clip8(static_cast<int>(s * 255.0));
        }
        out.h.data()[i] = uh;
        out.s.data()[i] = us;
        out.v.data()[i] = maxc;
    }
    return out;
}

// Inverse of to_hsv up to rounding, with alpha set to 255.
Image hsv_to_rgba(const HsvPlanes& hsv) {
    // Plane sizes are compared by byte count, and a mismatch returns a null image; the output
    // takes its shape from the hue plane.
    if (hsv.s.byte_size() != hsv.h.byte_size() || hsv.v.byte_size() != hsv.h.byte_size()) return Image();
    Image out(hsv.h.width(), hsv.h.height());
    uint8_t* o = out.data();
    const size_t n = hsv.h.byte_size();
    for (size_t i = 0; i < n; ++i, o += 4) {
        const uint8_t h = hsv.h.data()[i], s = hsv.s.data()[i], v = hsv.v.data()[i];
        o[3] = 255;
        // Without saturation the hue has no effect, so the value is copied to all three channels.
        if (s == 0) {
            o[0] = o[1] = o[2] = v;
            continue;
        }
        // Splits the hue into a sector and the fraction f within it. Hue 233 gives 5.482, so
        // sector 5 and f = 0.482; hue 255 gives sector 6 with f = 0.
        const int sector = static_cast<int>(std::floor(static_cast<float>(h) * 6.0 / 255.0));
        const float f = static_cast<float>(static_cast<float>(h) * 6.0 / 255.0 - static_cast<float>(sector));
        const float fs = static_cast<float>(static_cast<float>(s) / 255.0);
        // p is the lowest channel, q falls as f grows and t rises. With s = v = 255 and f = 0.482,
        // p is 0 and q is 132.
        const uint8_t p = clip8(static_cast<int>(std::round(static_cast<float>(v) * (1.0 - fs))));
        const uint8_t q = clip8(static_cast<int>(std::round(static_cast<float>(v) * (1.0 - fs * f))));
        const uint8_t t = clip8(static_cast<int>(std::round(static_cast<float>(v) * (1.0 - fs * (1.0 - f)))));
        uint8_t r, g, b;
        // The modulo folds sector 6 back to 0, so hue 255 gives the same red as hue 0.
        switch (sector % 6) {
            case 0:
                r = v, g = t, b = p;
                break;
            case 1:
                r = q, g = v, b = p;
                break;
            case 2:
                r = p, g = v, b = t;
                break;
            case 3:
                r = p, g = q, b = v;
                break;
            case 4:
                r = t, g = p, b = v;
                break;
            default:
                r = v, g = p, b = q;
                break;
        }
        o[0] = r, o[1] = g, o[2] = b;
    }
    return out;
}

RgbaPlanes split(const Image& img) {
    const int w = img.width(), h = img.height();
    RgbaPlanes out{GreyImage(w, h), GreyImage(w, h), GreyImage(w, h), GreyImage(w, h)};
    const uint8_t* in = img.data();
    const size_t n = out.r.byte_size();
    for (size_t i = 0; i < n; ++i, in += 4) {
        out.r.data()[i] = in[0];
        out.g.data()[i] = in[1];
        out.b.data()[i] = in[2];
        out.a.data()[i] = in[3];
    }
    return out;
}

// Counterpart of split. The red plane sets the dimensions, and the other planes must match its
// byte count or a null image is returned.
Image merge(const GreyImage& r, const GreyImage& g, const GreyImage& b, const GreyImage& a) {
    Image out(r.width(), r.height());
    uint8_t* o = out.data();
    const size_t n = r.byte_size();
    if (g.byte_size() != n || b.byte_size() != n || a.byte_size() != n) return Image();
    for (size_t i = 0; i < n; ++i, o += 4) {
        o[0] = r.data()[i], o[1] = g.data()[i], o[2] = b.data()[i], o[3] = a.data()[i];
    }
    return out;
}

GreyImage alpha_channel(const Image& img) {
    GreyImage out(img.width(), img.height());
    const uint8_t* in = img.data();
    const size_t n = out.byte_size();
    for (size_t i = 0; i < n; ++i) out.data()[i] = in[i * 4 + 3];
    return out;
}

void set_alpha_channel(Image& img, const GreyImage& alpha) {
    // On a size mismatch the image is left untouched and the caller gets no signal.
    if (alpha.width() != img.width() || alpha.height() != img.height()) return;
    uint8_t* o = img.data();
    const size_t n = alpha.byte_size();
    for (size_t i = 0; i < n; ++i) o[i * 4 + 3] = alpha.data()[i];
}

GreyImage point(const GreyImage& img, const Lut& lut) {
    GreyImage out(img.width(), img.height());
    const uint8_t* in = img.data();
    uint8_t* o = out.data();
    const size_t n = img.byte_size();
    // The raw sample is the index, so the table needs an entry for every value from 0 to 255.
    for (size_t i = 0; i < n; ++i) o[i] = lut[in[i]];
    return out;
}

Image point(const Image& img, const Lut& r, const Lut& g, const Lut& b) {
    Image out(img.width(), img.height());
    const uint8_t* in = img.data();
    uint8_t* o = out.data();
    const size_t n = img.byte_size();
    for (size_t i = 0; i < n; i += 4) {
        // Alpha is copied through unchanged; the overload with a fourth table maps it too.
        o[i] = r[in[i]], o[i + 1] = g[in[i + 1]], o[i + 2] = b[in[i + 2]], o[i + 3] = in[i + 3];
    }
    return out;
}

Image point(const Image& img, const Lut& r, const Lut& g, const Lut& b, const Lut& a) {
    Image out(img.width(), img.height());
    const uint8_t* in = img.data();
    uint8_t* o = out.data();
    const size_t n = img.byte_size();
    for (size_t i = 0; i < n; i += 4) {
        o[i] = r[in[i]], o[i + 1] = g[in[i + 1]], o[i + 2] = b[in[i + 2]], o[i + 3] = a[in[i + 3]];
    }
    return out;
}

}  // namespace tarrowind
