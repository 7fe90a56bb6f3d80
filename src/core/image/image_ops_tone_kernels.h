#pragma once
// The row kernels of the sharpness enhancement, shared by the image operation and the recolour filter. A
// portable loop and (on x86-64 processors with AVX2) a vector loop give the same results.

#include <cstdint>

#include "core/image/simd_switch.h"

namespace tarrowind::tone_detail {

// One row of blend(smoothed, picture, t) for RGBA rows of `width` >= 3 pixels: the colour channels of the
// inner pixels are blended with the 3x3 smoothing 1 1 1 / 1 5 1 / 1 1 1 over 13 of `above`, `mid` and
// `below`; the first and last pixel and every alpha byte are copied from `mid`. `out` must not overlap the
// inputs.
void sharpen_row(const uint8_t* above, const uint8_t* mid, const uint8_t* below, uint8_t* out, int width,
                 float t);

// The sum of the luma of the `width` RGBA pixels of a row, each rounded as recolour::luma does.
uint64_t row_luma_sum(const uint8_t* rgba, int width);

// The switches of the vector kernels: the 256-bit ones are on wherever the processor has AVX2, the
// 512-bit ones wherever it has what they need. Tests switch them off to check the plainer kernels give
// the same bytes.
SimdSwitches& simd();

}  // namespace tarrowind::tone_detail
