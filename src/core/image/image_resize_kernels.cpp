// The passes of the Lanczos resize. The portable kernels are plain loops; on x86-64 processors with AVX2
// the vector kernels do the same integer arithmetic eight lanes at a time, so both give identical bytes.

#include "core/image/image_resize_kernels.h"

#include <algorithm>
#include <cstring>

#include "core/image/simd_switch.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARROWIND_RESIZE_AVX2 1
// GCC 12's AVX-512 conversions and extractions start from a deliberately undefined vector and warn about it
// wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

namespace tarrowind::resize_detail {

namespace {

constexpr int32_t HALF = 1 << (PRECISION_BITS - 1);

inline uint8_t clip8(int32_t ss) {
    if (ss >= (1 << PRECISION_BITS << 8)) return 255;
    if (ss <= 0) return 0;
    return static_cast<uint8_t>(ss >> PRECISION_BITS);
}

// Premultiplied pictures are all zero where they are transparent, and a sum of zeros gives zero, so the
// passes compute only the outputs whose taps reach a non-zero pixel and clear the rest. Icons are mostly
// transparent around the vehicle.

// Whether the `pixels` pixels of `row` from x on are all zero.
template <int pixels>
bool zero_run(const uint8_t* row, int x) {
    uint64_t words[pixels / 2], any = 0;
    std::memcpy(words, row + static_cast<size_t>(x) * 4, sizeof words);
    for (const uint64_t w : words) any |= w;
    return any == 0;
}

// The pixels [first, last] of a row of `width` pixels that are not zero; first > last when there are none.
std::pair<int, int> nonzero_pixels(const uint8_t* row, int width) {
    const auto zero_at = [row](int x) {
        uint32_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
        return v == 0;
    };
    // Sixteen and four pixels at a time first: whole rows of an icon are clear.
    int first = 0, last = width - 1;
    while (first + 16 <= width && zero_run<16>(row, first)) first += 16;
    while (first + 4 <= width && zero_run<4>(row, first)) first += 4;
    while (first < width && zero_at(first)) ++first;
    while (last - 16 >= first && zero_run<16>(row, last - 15)) last -= 16;
    while (last - 4 >= first && zero_run<4>(row, last - 3)) last -= 4;
    while (last > first && zero_at(last)) --last;
    return {first, last};
}

// The outputs [begin, end) of a pass whose taps may reach the source indices [first, last]; outside it
// every tap lies on a zero.
std::pair<int, int> outputs_reaching(const Coefficients& c, int first, int last) {
    const int n = static_cast<int>(c.first.size());
    const auto reaches = [&](int i) {
        return c.count[i] > 0 && c.first[i] <= last && c.first[i] + c.count[i] > first;
    };
    int begin = 0, end = n;
    if (first > last) return {0, 0};
    while (begin < n && !reaches(begin)) ++begin;
    while (end > begin && !reaches(end - 1)) --end;
    return {begin, end};
}

// Clears the bytes of `row` (of `length` bytes) outside [begin, end).
void clear_outside(uint8_t* row, size_t length, size_t begin, size_t end) {
    if (begin >= end) begin = end = length;
    std::memset(row, 0, begin);
    std::memset(row + end, 0, length - end);
}

// ---- portable kernels ---------------------------------------------------------------------------

void premultiply_portable(const uint8_t* p, uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t a = p[i + 3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t t = p[i + c] * a + 128;
            out[i + c] = static_cast<uint8_t>(((t >> 8) + t) >> 8);
        }
        out[i + 3] = p[i + 3];
    }
}

void unpremultiply_portable(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t a = p[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(std::min(255u, (255u * p[i + c]) / a));
    }
}

// Output pixels [begin, end) of one row.
void horizontal_row_portable(const uint8_t* src, uint8_t* dst, const Coefficients& c, int begin, int end) {
    for (int xx = begin; xx < end; ++xx) {
        const int32_t* k = &c.weights[static_cast<size_t>(xx) * c.ksize];
        const uint8_t* p = src + c.first[xx] * 4;
        int32_t s0 = HALF, s1 = HALF, s2 = HALF, s3 = HALF;
        for (int x = 0; x < c.count[xx]; ++x, p += 4) {
            s0 += p[0] * k[x], s1 += p[1] * k[x], s2 += p[2] * k[x], s3 += p[3] * k[x];
        }
        dst[xx * 4] = clip8(s0), dst[xx * 4 + 1] = clip8(s1), dst[xx * 4 + 2] = clip8(s2);
        dst[xx * 4 + 3] = clip8(s3);
    }
}

void vertical_rows_portable(const uint8_t* const* rows, const int32_t* k, int taps, uint8_t* dst, int begin,
                            int end) {
    for (int i = begin; i < end; ++i) {
        int32_t ss = HALF;
        for (int t = 0; t < taps; ++t) ss += rows[t][i] * k[t];
        dst[i] = clip8(ss);
    }
}

#ifdef TARROWIND_RESIZE_AVX2

// ---- AVX2 kernels -------------------------------------------------------------------------------

__attribute__((target("avx2"))) void premultiply_avx2(const uint8_t* p, uint8_t* out, size_t n) {
    // Each colour byte times its pixel's alpha; the alpha byte is multiplied by 255, which DIV255 returns
    // unchanged.
    const __m256i alpha_spread = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3,
                                                  3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i alpha_lane = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi16(128);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(px, alpha_spread), alpha_lane);
        __m256i lo = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), _mm256_unpacklo_epi8(a, zero)), round);
        __m256i hi = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), _mm256_unpackhi_epi8(a, zero)), round);
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    premultiply_portable(p + i, out + i, n - i);
}

// floor(255 * c / a) as c times a single-precision 255 / a, one division for eight pixels. The product is
// within 3.1e-5 of the true quotient while a fractional quotient lies at least 1/254 from the integers, so
// after a bias of 1e-4 truncation is exact (checked for every c and a).
__attribute__((target("avx2"))) inline __m256i unpremultiply_two(__m256i channels, __m256 reciprocal,
                                                                 __m256i keep) {
    const __m256 q =
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(channels), reciprocal), _mm256_set1_ps(1e-4f));
    const __m256i result = _mm256_min_epi32(_mm256_cvttps_epi32(q), _mm256_set1_epi32(255));
    return _mm256_blendv_epi8(result, channels, keep);
}

__attribute__((target("avx2"))) void unpremultiply_avx2(uint8_t* p, size_t n) {
    const __m256i alpha_lane = _mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i alpha = _mm256_srli_epi32(px, 24);  // pixels 0-3 | 4-7
        const __m256 recip = _mm256_div_ps(_mm256_set1_ps(255.0f), _mm256_cvtepi32_ps(alpha));
        const __m256i skip = _mm256_or_si256(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()),
                                             _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)));
        __m256i q[4];
        for (int j = 0; j < 4; ++j) {
            // Pixels 2j and 2j+1: their bytes widened, their reciprocal and skip flag spread over 4 lanes.
            const int lo = 2 * j;
            const __m256i idx = _mm256_setr_epi32(lo, lo, lo, lo, lo + 1, lo + 1, lo + 1, lo + 1);
            const __m128i half = j < 2 ? _mm256_castsi256_si128(px) : _mm256_extracti128_si256(px, 1);
            const __m256i channels = _mm256_cvtepu8_epi32(j % 2 == 0 ? half : _mm_srli_si128(half, 8));
            const __m256i keep = _mm256_or_si256(_mm256_permutevar8x32_epi32(skip, idx), alpha_lane);
            q[j] = unpremultiply_two(channels, _mm256_permutevar8x32_ps(recip, idx), keep);
        }
        const __m256i words_a = _mm256_packs_epi32(q[0], q[1]);       // p0 p2 | p1 p3
        const __m256i words_b = _mm256_packs_epi32(q[2], q[3]);       // p4 p6 | p5 p7
        const __m256i bytes = _mm256_packus_epi16(words_a, words_b);  // p0 p2 p4 p6 | p1 p3 p5 p7
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_permutevar8x32_epi32(bytes, order));
    }
    unpremultiply_portable(p + i, n - i);
}

__attribute__((target("avx2"))) inline __m256i widen2(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline void store_pixel(uint8_t* dst, __m256i acc) {
    __m128i s = _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1)),
                              _mm_set1_epi32(HALF));
    s = _mm_srai_epi32(s, PRECISION_BITS);
    s = _mm_packus_epi16(_mm_packs_epi32(s, s), s);
    const int32_t bytes = _mm_cvtsi128_si32(s);
    std::memcpy(dst, &bytes, 4);
}

// Sixteen bytes widened to 32-bit lanes.
__attribute__((target("avx512f"))) inline __m512i widen16(const uint8_t* p) {
    return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The weights of a horizontal pass in the layout of the vector kernel: every weight repeated for the four
// channels, and the tap count rounded up to an even number with a zero weight, so two taps are always one
// 8-lane multiply.
std::vector<int32_t> spread_weights(const Coefficients& c, int out_width, int kpad) {
    std::vector<int32_t> spread(static_cast<size_t>(out_width) * kpad * 4, 0);
    for (int xx = 0; xx < out_width; ++xx) {
        for (int t = 0; t < c.count[xx]; ++t) {
            std::fill_n(&spread[(static_cast<size_t>(xx) * kpad + t) * 4], 4,
                        c.weights[static_cast<size_t>(xx) * c.ksize + t]);
        }
    }
    return spread;
}

// Output pixels [begin, end) of one or two rows (r1 null for one); the rows are padded, so
// the extra pixel of an odd tap count meets a zero weight.
__attribute__((target("avx2"))) void horizontal_rows_avx2(const uint8_t* r0, const uint8_t* r1, uint8_t* d0,
                                                          uint8_t* d1, const Coefficients& c,
                                                          const int32_t* spread, int kpad, int begin,
                                                          int end) {
    for (int xx = begin; xx < end; ++xx) {
        const int32_t* k = spread + static_cast<size_t>(xx) * kpad * 4;
        const size_t off = static_cast<size_t>(c.first[xx]) * 4;
        const int n = c.count[xx];
        const uint8_t* p0 = r0 + off;
        __m256i a0 = _mm256_setzero_si256();
        if (r1) {
            const uint8_t* p1 = r1 + off;
            __m256i a1 = _mm256_setzero_si256();
            for (int t = 0; t < n; t += 2) {
                const __m256i kk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + t * 4));
                a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(widen2(p0 + t * 4), kk));
                a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(widen2(p1 + t * 4), kk));
            }
            store_pixel(d1 + xx * 4, a1);
        } else {
            for (int t = 0; t < n; t += 2) {
                a0 = _mm256_add_epi32(
                    a0, _mm256_mullo_epi32(widen2(p0 + t * 4),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + t * 4))));
            }
        }
        store_pixel(d0 + xx * 4, a0);
    }
}

// The four 128-bit quarters of `acc` hold the sums of taps 4k, 4k + 1, 4k + 2 and 4k + 3 of the channels.
__attribute__((target("avx512f"))) inline void store_pixel_wide(uint8_t* dst, __m512i acc) {
    store_pixel(dst, _mm256_add_epi32(_mm512_castsi512_si256(acc), _mm512_extracti64x4_epi64(acc, 1)));
}

// The two-row step above with four taps per multiply, where the processor has 512-bit vectors; the tap
// count is rounded up to a multiple of four and the rows are padded by four pixels.
__attribute__((target("avx512f"))) void horizontal_rows_avx512(const uint8_t* r0, const uint8_t* r1,
                                                               uint8_t* d0, uint8_t* d1,
                                                               const Coefficients& c, const int32_t* spread,
                                                               int kpad, int begin, int end) {
    for (int xx = begin; xx < end; ++xx) {
        const int32_t* k = spread + static_cast<size_t>(xx) * kpad * 4;
        const size_t off = static_cast<size_t>(c.first[xx]) * 4;
        const int n = c.count[xx];
        const uint8_t* p0 = r0 + off;
        __m512i a0 = _mm512_setzero_si512();
        if (r1) {
            const uint8_t* p1 = r1 + off;
            __m512i a1 = _mm512_setzero_si512();
            for (int t = 0; t < n; t += 4) {
                const __m512i kk = _mm512_loadu_si512(k + t * 4);
                a0 = _mm512_add_epi32(a0, _mm512_mullo_epi32(widen16(p0 + t * 4), kk));
                a1 = _mm512_add_epi32(a1, _mm512_mullo_epi32(widen16(p1 + t * 4), kk));
            }
            store_pixel_wide(d1 + xx * 4, a1);
        } else {
            for (int t = 0; t < n; t += 4)
                a0 = _mm512_add_epi32(a0,
                                      _mm512_mullo_epi32(widen16(p0 + t * 4), _mm512_loadu_si512(k + t * 4)));
        }
        store_pixel_wide(d0 + xx * 4, a0);
    }
}

__attribute__((target("avx2"))) inline __m256i widen8(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) void vertical_rows_avx2(const uint8_t* const* rows, const int32_t* k,
                                                        int taps, uint8_t* dst, int begin, int end) {
    const __m256i half = _mm256_set1_epi32(HALF);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = begin;
    for (; i + 32 <= end; i += 32) {
        __m256i a0 = half, a1 = half, a2 = half, a3 = half;
        for (int t = 0; t < taps; ++t) {
            const uint8_t* r = rows[t] + i;
            const __m256i kt = _mm256_set1_epi32(k[t]);
            a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(widen8(r), kt));
            a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(widen8(r + 8), kt));
            a2 = _mm256_add_epi32(a2, _mm256_mullo_epi32(widen8(r + 16), kt));
            a3 = _mm256_add_epi32(a3, _mm256_mullo_epi32(widen8(r + 24), kt));
        }
        const __m256i w01 =
            _mm256_packs_epi32(_mm256_srai_epi32(a0, PRECISION_BITS), _mm256_srai_epi32(a1, PRECISION_BITS));
        const __m256i w23 =
            _mm256_packs_epi32(_mm256_srai_epi32(a2, PRECISION_BITS), _mm256_srai_epi32(a3, PRECISION_BITS));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w01, w23), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), bytes);
    }
    vertical_rows_portable(rows, k, taps, dst, i, end);
}

// The step above at twice the width, sixty-four bytes per step, where the processor has 512-bit vectors;
// returns where it stopped.
__attribute__((target("avx512f,avx512bw"))) int vertical_rows_avx512(const uint8_t* const* rows,
                                                                     const int32_t* k, int taps, uint8_t* dst,
                                                                     int begin, int end) {
    const __m512i half = _mm512_set1_epi32(HALF);
    // The packs work within 128-bit lanes, leaving the four bytes of source dword j at dword
    // 4 * (j % 4) + j / 4.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    int i = begin;
    for (; i + 64 <= end; i += 64) {
        __m512i a0 = half, a1 = half, a2 = half, a3 = half;
        for (int t = 0; t < taps; ++t) {
            const uint8_t* r = rows[t] + i;
            const __m512i kt = _mm512_set1_epi32(k[t]);
            a0 = _mm512_add_epi32(a0, _mm512_mullo_epi32(widen16(r), kt));
            a1 = _mm512_add_epi32(a1, _mm512_mullo_epi32(widen16(r + 16), kt));
            a2 = _mm512_add_epi32(a2, _mm512_mullo_epi32(widen16(r + 32), kt));
            a3 = _mm512_add_epi32(a3, _mm512_mullo_epi32(widen16(r + 48), kt));
        }
        const __m512i w01 =
            _mm512_packs_epi32(_mm512_srai_epi32(a0, PRECISION_BITS), _mm512_srai_epi32(a1, PRECISION_BITS));
        const __m512i w23 =
            _mm512_packs_epi32(_mm512_srai_epi32(a2, PRECISION_BITS), _mm512_srai_epi32(a3, PRECISION_BITS));
        _mm512_storeu_si512(dst + i, _mm512_permutexvar_epi32(order, _mm512_packus_epi16(w01, w23)));
    }
    return i;
}

#endif

}  // namespace

SimdSwitches& simd() {
    // The 512-bit resize kernels need AVX-512F and AVX-512BW.
    static SimdSwitches switches({CpuFeature::Avx512F, CpuFeature::Avx512BW});
    return switches;
}

Image premultiplied(const Image& img) {
    Image out = Image::uninitialised(img.width(), img.height());
#ifdef TARROWIND_RESIZE_AVX2
    if (simd().avx2.enabled()) {
        premultiply_avx2(img.data(), out.data(), img.byte_size());
        return out;
    }
#endif
    premultiply_portable(img.data(), out.data(), img.byte_size());
    return out;
}

void unpremultiply(Image& img) {
#ifdef TARROWIND_RESIZE_AVX2
    if (simd().avx2.enabled()) return unpremultiply_avx2(img.data(), img.byte_size());
#endif
    unpremultiply_portable(img.data(), img.byte_size());
}

Image resample_horizontal(const Image& in, const Coefficients& c) {
    const int out_w = static_cast<int>(c.first.size());
    Image out = Image::uninitialised(out_w, in.height());
    const size_t out_bytes = static_cast<size_t>(out_w) * 4;
    const auto range = [&](int y) {
        const auto [first, last] = nonzero_pixels(in.row(y), in.width());
        return outputs_reaching(c, first, last);
    };
#ifdef TARROWIND_RESIZE_AVX2
    if (simd().avx2.enabled()) {
        // Four taps a step pay off for the long kernels of a reduction; for the seven taps of an enlargement
        // the wider final sum costs more than the steps it saves.
        const bool wide = simd().wide.enabled() && c.ksize > 8;
        const int kpad = wide ? (c.ksize + 3) & ~3 : (c.ksize + 1) & ~1;
        const std::vector<int32_t> spread = spread_weights(c, out_w, kpad);
        const size_t row_bytes = static_cast<size_t>(in.width()) * 4;
        std::vector<uint8_t> rows(2 * (row_bytes + 16), 0);
        uint8_t* r0 = rows.data();
        uint8_t* r1 = rows.data() + row_bytes + 16;
        // Two rows at a time share the weights, over the outputs either of them needs.
        for (int y = 0; y < in.height(); y += 2) {
            const bool pair = y + 1 < in.height();
            auto [begin, end] = range(y);
            if (pair) {
                const auto [b1, e1] = range(y + 1);
                if (b1 < e1) begin = begin < end ? std::min(begin, b1) : b1, end = std::max(end, e1);
            }
            if (begin >= end) begin = end = 0;
            clear_outside(out.row(y), out_bytes, begin * 4, end * 4);
            if (pair) clear_outside(out.row(y + 1), out_bytes, begin * 4, end * 4);
            std::memcpy(r0, in.row(y), row_bytes);
            if (pair) std::memcpy(r1, in.row(y + 1), row_bytes);
            (wide ? horizontal_rows_avx512 : horizontal_rows_avx2)(r0, pair ? r1 : nullptr, out.row(y),
                                                                   pair ? out.row(y + 1) : nullptr, c,
                                                                   spread.data(), kpad, begin, end);
        }
        return out;
    }
#endif
    for (int y = 0; y < in.height(); ++y) {
        const auto [begin, end] = range(y);
        clear_outside(out.row(y), out_bytes, begin * 4, end * 4);
        horizontal_row_portable(in.row(y), out.row(y), c, begin, end);
    }
    return out;
}

Image resample_vertical(const Image& in, const Coefficients& c) {
    const int out_h = static_cast<int>(c.first.size());
    const int n = in.width() * 4;
    Image out = Image::uninitialised(in.width(), out_h);
    // The non-zero bytes [first, end) of every source row.
    std::vector<std::pair<int, int>> spans(static_cast<size_t>(in.height()));
    for (int y = 0; y < in.height(); ++y) {
        const auto [first, last] = nonzero_pixels(in.row(y), in.width());
        spans[y] = first <= last ? std::pair{first * 4, (last + 1) * 4} : std::pair{n, 0};
    }
    std::vector<const uint8_t*> rows(c.ksize);
    for (int yy = 0; yy < out_h; ++yy) {
        int begin = n, end = 0;
        for (int t = 0; t < c.count[yy]; ++t) {
            rows[t] = in.row(c.first[yy] + t);
            begin = std::min(begin, spans[c.first[yy] + t].first);
            end = std::max(end, spans[c.first[yy] + t].second);
        }
        if (begin >= end) begin = end = 0;
        uint8_t* dst = out.row(yy);
        clear_outside(dst, static_cast<size_t>(n), static_cast<size_t>(begin), static_cast<size_t>(end));
        const int32_t* k = &c.weights[static_cast<size_t>(yy) * c.ksize];
#ifdef TARROWIND_RESIZE_AVX2
        if (simd().avx2.enabled()) {
            const int from = simd().wide.enabled()
                                 ? vertical_rows_avx512(rows.data(), k, c.count[yy], dst, begin, end)
                                 : begin;
            vertical_rows_avx2(rows.data(), k, c.count[yy], dst, from, end);
            continue;
        }
#endif
        vertical_rows_portable(rows.data(), k, c.count[yy], dst, begin, end);
    }
    return out;
}

}  // namespace tarrowind::resize_detail
