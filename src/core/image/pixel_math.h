#pragma once
// Per-value arithmetic of the reference library's enhancement filters, shared by the image operations
// and the recolour filter so that both round exactly alike.

#include <cstdint>

namespace tarrowind::recolour {

// Per-value blend result of the reference library: a + t * (b - a) in float, truncated, clamped.
inline uint8_t blend_value(int a, int b, float t) {
    const float v = static_cast<float>(a) + t * static_cast<float>(b - a);
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
}

inline int luma(int r, int g, int b) {
    return (19595 * r + 38470 * g + 7471 * b + 0x8000) >> 16;
}

inline uint8_t div255(int v) {
    return static_cast<uint8_t>(((v >> 8) + v) >> 8);
}

}  // namespace tarrowind::recolour
