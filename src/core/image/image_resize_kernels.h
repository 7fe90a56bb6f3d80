#pragma once
// The inner passes of the Lanczos resize, in a portable form and (on x86-64 with AVX2) a vector form that
// produces the same bytes. Internal to the image operations; tests use it to run both forms.

#include <cstdint>
#include <vector>

#include "core/image/image.h"
#include "core/image/simd_switch.h"

namespace tarrowind::resize_detail {

constexpr int PRECISION_BITS = 32 - 8 - 2;

// For every output index: the first source index, the tap count and `ksize` fixed-point weights (the
// entries past the tap count are zero).
struct Coefficients {
    int ksize = 0;
    std::vector<int> first, count;
    std::vector<int32_t> weights;
};

Coefficients make_coefficients(int in_size, int out_size);

Image premultiplied(const Image& img);
void unpremultiply(Image& img);
Image resample_horizontal(const Image& in, const Coefficients& c);
Image resample_vertical(const Image& in, const Coefficients& c);

// The switches of the vector kernels: the 256-bit ones are on wherever the processor has AVX2, the
// 512-bit ones wherever it has what they need. Tests switch them off to check the plainer kernels give
// the same bytes.
SimdSwitches& simd();

}  // namespace tarrowind::resize_detail
