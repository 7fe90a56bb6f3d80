#include "core/image/image_ops_tone_kernels.h"

#include <cstddef>

#include "core/image/pixel_math.h"
#include "core/image/simd_switch.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARROWIND_TONE_AVX2 1
// GCC 12's AVX-512 shifts, conversions, minimum and maximum start from a deliberately undefined vector and
// warn about it wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

namespace tarrowind::tone_detail {

namespace {

// The smoothing for the weighted sum m (0 .. 13 * 255). The reference computes 0.5 + m / 13 in float and
// truncates; m / 13 + 0.5 is never closer than 1/26 to a whole number, far beyond the float error, so the
// exact rounded quotient (2m + 13) / 26 is the same value. The division is a multiplication by 2^20 / 26
// rounded up, exact over this range.
constexpr int SMOOTH_RECIPROCAL = 40330;

inline int smooth_value(int m) {
    return ((2 * m + 13) * SMOOTH_RECIPROCAL) >> 20;
}

// Bytes [begin, end) of the inner pixels of a row; begin and end are multiples of 4.
void sharpen_pixels_portable(const uint8_t* above, const uint8_t* mid, const uint8_t* below, uint8_t* out,
                             size_t begin, size_t end, float t) {
    for (size_t i = begin; i < end; i += 4) {
        for (size_t c = i; c < i + 3; ++c) {
            const int m = above[c - 4] + above[c] + above[c + 4] + mid[c - 4] + 5 * mid[c] + mid[c + 4] +
                          below[c - 4] + below[c] + below[c + 4];
            out[c] = recolour::blend_value(smooth_value(m), mid[c], t);
        }
        out[i + 3] = mid[i + 3];
    }
}

#ifdef TARROWIND_TONE_AVX2

// blend_value of the eight 32-bit lanes a and d = b - a: a + t * d in float, clamped and truncated.
__attribute__((target("avx2"))) inline __m256i blend8(__m256i a, __m256i d, __m256 t) {
    const __m256 v = _mm256_add_ps(_mm256_cvtepi32_ps(a), _mm256_mul_ps(t, _mm256_cvtepi32_ps(d)));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// smooth_value of sixteen 16-bit lanes: ((2m + 13) * 40330) >> 20 as the high half of an unsigned 16-bit
// product, shifted by 4.
__attribute__((target("avx2"))) inline __m256i smooth16(__m256i m) {
    const __m256i x = _mm256_add_epi16(_mm256_add_epi16(m, m), _mm256_set1_epi16(13));
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<int16_t>(SMOOTH_RECIPROCAL))), 4);
}

// Eight pixels per step. Every operation works on each byte alone, so the even bytes (red, blue) and the
// odd bytes (green, alpha) are taken apart into 16-bit lanes by masking and shifting instead of
// shuffling, and for the blend into 32-bit lanes the same way; alpha is not blended but kept.
// Bytes [i, stride - 4) of a row, from i on.
__attribute__((target("avx2"))) void sharpen_row_avx2(const uint8_t* above, const uint8_t* mid,
                                                      const uint8_t* below, uint8_t* out, size_t stride,
                                                      float t, size_t i) {
    const __m256i low_bytes = _mm256_set1_epi16(0x00ff);
    const __m256i low_words = _mm256_set1_epi32(0x0000ffff);
    const __m256 tv = _mm256_set1_ps(t);
    for (; i + 36 <= stride; i += 32) {
        __m256i even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
        for (const uint8_t* p : {above + i - 4, above + i, above + i + 4, mid + i - 4, mid + i + 4,
                                 below + i - 4, below + i, below + i + 4}) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            even = _mm256_add_epi16(even, _mm256_and_si256(v, low_bytes));
            odd = _mm256_add_epi16(odd, _mm256_srli_epi16(v, 8));
        }
        const __m256i centre = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + i));
        const __m256i centre_even = _mm256_and_si256(centre, low_bytes);
        const __m256i centre_odd = _mm256_srli_epi16(centre, 8);
        even = _mm256_add_epi16(even, _mm256_add_epi16(_mm256_slli_epi16(centre_even, 2), centre_even));
        odd = _mm256_add_epi16(odd, _mm256_add_epi16(_mm256_slli_epi16(centre_odd, 2), centre_odd));
        const __m256i smooth_even = smooth16(even), smooth_odd = smooth16(odd);
        const __m256i d_even = _mm256_sub_epi16(centre_even, smooth_even);
        const __m256i d_odd = _mm256_sub_epi16(centre_odd, smooth_odd);
        // red and blue
        const __m256i red = blend8(_mm256_and_si256(smooth_even, low_words),
                                   _mm256_srai_epi32(_mm256_slli_epi32(d_even, 16), 16), tv);
        const __m256i blue = blend8(_mm256_srli_epi32(smooth_even, 16), _mm256_srai_epi32(d_even, 16), tv);
        // green; alpha stays
        const __m256i green = blend8(_mm256_and_si256(smooth_odd, low_words),
                                     _mm256_srai_epi32(_mm256_slli_epi32(d_odd, 16), 16), tv);
        const __m256i red_blue = _mm256_or_si256(red, _mm256_slli_epi32(blue, 16));
        const __m256i green_alpha = _mm256_or_si256(green, _mm256_andnot_si256(low_words, centre_odd));
        const __m256i bytes = _mm256_or_si256(red_blue, _mm256_slli_epi16(green_alpha, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    sharpen_pixels_portable(above, mid, below, out, i, stride - 4, t);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i blend16(__m512i a, __m512i d, __m512 t) {
    const __m512 v = _mm512_add_ps(_mm512_cvtepi32_ps(a), _mm512_mul_ps(t, _mm512_cvtepi32_ps(d)));
    return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i smooth32(__m512i m) {
    const __m512i x = _mm512_add_epi16(_mm512_add_epi16(m, m), _mm512_set1_epi16(13));
    return _mm512_srli_epi16(
        _mm512_mulhi_epu16(x, _mm512_set1_epi16(static_cast<int16_t>(SMOOTH_RECIPROCAL))), 4);
}

// The eight-pixel step above at twice the width, sixteen pixels per step; returns where it stopped.
__attribute__((target("avx512f,avx512bw"))) size_t sharpen_row_avx512(const uint8_t* above,
                                                                      const uint8_t* mid,
                                                                      const uint8_t* below, uint8_t* out,
                                                                      size_t stride, float t) {
    const __m512i low_bytes = _mm512_set1_epi16(0x00ff);
    const __m512i low_words = _mm512_set1_epi32(0x0000ffff);
    const __m512 tv = _mm512_set1_ps(t);
    size_t i = 4;
    for (; i + 68 <= stride; i += 64) {
        __m512i even = _mm512_setzero_si512(), odd = _mm512_setzero_si512();
        for (const uint8_t* p : {above + i - 4, above + i, above + i + 4, mid + i - 4, mid + i + 4,
                                 below + i - 4, below + i, below + i + 4}) {
            const __m512i v = _mm512_loadu_si512(p);
            even = _mm512_add_epi16(even, _mm512_and_si512(v, low_bytes));
            odd = _mm512_add_epi16(odd, _mm512_srli_epi16(v, 8));
        }
        const __m512i centre = _mm512_loadu_si512(mid + i);
        const __m512i centre_even = _mm512_and_si512(centre, low_bytes);
        const __m512i centre_odd = _mm512_srli_epi16(centre, 8);
        even = _mm512_add_epi16(even, _mm512_add_epi16(_mm512_slli_epi16(centre_even, 2), centre_even));
        odd = _mm512_add_epi16(odd, _mm512_add_epi16(_mm512_slli_epi16(centre_odd, 2), centre_odd));
        const __m512i smooth_even = smooth32(even), smooth_odd = smooth32(odd);
        const __m512i d_even = _mm512_sub_epi16(centre_even, smooth_even);
        const __m512i d_odd = _mm512_sub_epi16(centre_odd, smooth_odd);
        const __m512i red = blend16(_mm512_and_si512(smooth_even, low_words),
                                    _mm512_srai_epi32(_mm512_slli_epi32(d_even, 16), 16), tv);
        const __m512i blue = blend16(_mm512_srli_epi32(smooth_even, 16), _mm512_srai_epi32(d_even, 16), tv);
        const __m512i green = blend16(_mm512_and_si512(smooth_odd, low_words),
                                      _mm512_srai_epi32(_mm512_slli_epi32(d_odd, 16), 16), tv);
        const __m512i red_blue = _mm512_or_si512(red, _mm512_slli_epi32(blue, 16));
        const __m512i green_alpha = _mm512_or_si512(green, _mm512_andnot_si512(low_words, centre_odd));
        _mm512_storeu_si512(out + i, _mm512_or_si512(red_blue, _mm512_slli_epi16(green_alpha, 8)));
    }
    return i;
}

// Eight pixels per step: r * 19595 + b * 7471 and g * 38470 / 2 as 16-bit products summed in pairs.
__attribute__((target("avx2"))) uint64_t row_luma_sum_avx2(const uint8_t* rgba, int width) {
    const __m256i even_bytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb_weights = _mm256_set1_epi32((7471 << 16) | 19595);
    const __m256i g_weight = _mm256_set1_epi32(38470 / 2);
    const __m256i half = _mm256_set1_epi32(0x8000);
    __m256i sums = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + x * 4));
        const __m256i rb = _mm256_madd_epi16(_mm256_and_si256(v, even_bytes), rb_weights);
        const __m256i g = _mm256_slli_epi32(_mm256_madd_epi16(_mm256_srli_epi16(v, 8), g_weight), 1);
        sums = _mm256_add_epi32(sums, _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(rb, g), half), 16));
    }
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    uint64_t sum = 0;
    for (const uint32_t lane : lanes) sum += lane;
    for (; x < width; ++x) sum += recolour::luma(rgba[x * 4], rgba[x * 4 + 1], rgba[x * 4 + 2]);
    return sum;
}

#endif

}  // namespace

SimdSwitches& simd() {
    // The 512-bit sharpen kernel needs AVX-512BW.
    static SimdSwitches switches({CpuFeature::Avx512BW});
    return switches;
}

void sharpen_row(const uint8_t* above, const uint8_t* mid, const uint8_t* below, uint8_t* out, int width,
                 float t) {
    const size_t stride = static_cast<size_t>(width) * 4;
    for (size_t k = 0; k < 4; ++k) out[k] = mid[k], out[stride - 4 + k] = mid[stride - 4 + k];
#ifdef TARROWIND_TONE_AVX2
    if (simd().avx2.enabled()) {
        const size_t begin =
            simd().wide.enabled() ? sharpen_row_avx512(above, mid, below, out, stride, t) : 4;
        return sharpen_row_avx2(above, mid, below, out, stride, t, begin);
    }
#endif
    sharpen_pixels_portable(above, mid, below, out, 4, stride - 4, t);
}

uint64_t row_luma_sum(const uint8_t* rgba, int width) {
#ifdef TARROWIND_TONE_AVX2
    if (simd().avx2.enabled()) return row_luma_sum_avx2(rgba, width);
#endif
    uint64_t sum = 0;
    for (int x = 0; x < width; ++x) sum += recolour::luma(rgba[x * 4], rgba[x * 4 + 1], rgba[x * 4 + 2]);
    return sum;
}

}  // namespace tarrowind::tone_detail
