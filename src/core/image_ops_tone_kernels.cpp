#include "core/image_ops_tone_kernels.h"

#include <cstddef>

#include "core/image_processor_engine.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARROWIND_TONE_AVX2 1
#include <immintrin.h>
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

__attribute__((target("avx2"))) inline __m256i widen(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// blend_value of eight 16-bit lanes: a + t * (b - a) in float, clamped and truncated to 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i blend8(__m128i a16, __m128i b16, __m256 t) {
    const __m256i a = _mm256_cvtepu16_epi32(a16), b = _mm256_cvtepu16_epi32(b16);
    const __m256 v =
        _mm256_add_ps(_mm256_cvtepi32_ps(a), _mm256_mul_ps(t, _mm256_cvtepi32_ps(_mm256_sub_epi32(b, a))));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Four pixels per step: the sums in 16-bit lanes, the blend in single-precision lanes.
__attribute__((target("avx2"))) void sharpen_row_avx2(const uint8_t* above, const uint8_t* mid,
                                                      const uint8_t* below, uint8_t* out, size_t stride,
                                                      float t) {
    const __m256i thirteen = _mm256_set1_epi16(13);
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<int16_t>(SMOOTH_RECIPROCAL));
    const __m256 tv = _mm256_set1_ps(t);
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xff000000u));
    size_t i = 4;
    for (; i + 20 <= stride; i += 16) {
        const __m256i centre = widen(mid + i);
        __m256i m = _mm256_add_epi16(_mm256_add_epi16(widen(above + i - 4), widen(above + i)),
                                     _mm256_add_epi16(widen(above + i + 4), widen(mid + i - 4)));
        m = _mm256_add_epi16(m, _mm256_add_epi16(_mm256_slli_epi16(centre, 2), centre));
        m = _mm256_add_epi16(m, _mm256_add_epi16(widen(mid + i + 4), widen(below + i - 4)));
        m = _mm256_add_epi16(m, _mm256_add_epi16(widen(below + i), widen(below + i + 4)));
        // ((2m + 13) * 40330) >> 20 as the high half of an unsigned 16-bit product, shifted by 4
        const __m256i x = _mm256_add_epi16(_mm256_add_epi16(m, m), thirteen);
        const __m256i smooth = _mm256_srli_epi16(_mm256_mulhi_epu16(x, reciprocal), 4);
        const __m256i lo = blend8(_mm256_castsi256_si128(smooth), _mm256_castsi256_si128(centre), tv);
        const __m256i hi =
            blend8(_mm256_extracti128_si256(smooth, 1), _mm256_extracti128_si256(centre, 1), tv);
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xd8);
        const __m128i bytes =
            _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_blendv_epi8(bytes, kept, alpha));
    }
    sharpen_pixels_portable(above, mid, below, out, i, stride - 4, t);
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

bool cpu_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

void sharpen_row(const uint8_t* above, const uint8_t* mid, const uint8_t* below, uint8_t* out, int width,
                 float t) {
    const size_t stride = static_cast<size_t>(width) * 4;
    for (size_t k = 0; k < 4; ++k) out[k] = mid[k], out[stride - 4 + k] = mid[stride - 4 + k];
#ifdef TARROWIND_TONE_AVX2
    if (cpu_has_avx2()) return sharpen_row_avx2(above, mid, below, out, stride, t);
#endif
    sharpen_pixels_portable(above, mid, below, out, 4, stride - 4, t);
}

uint64_t row_luma_sum(const uint8_t* rgba, int width) {
#ifdef TARROWIND_TONE_AVX2
    if (cpu_has_avx2()) return row_luma_sum_avx2(rgba, width);
#endif
    uint64_t sum = 0;
    for (int x = 0; x < width; ++x) sum += recolour::luma(rgba[x * 4], rgba[x * 4 + 1], rgba[x * 4 + 2]);
    return sum;
}

}  // namespace tarrowind::tone_detail
