#include "core/icons/image_processor_engine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/image/image_ops_tone_kernels.h"
#include "core/image/simd_switch.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARROWIND_RECOLOUR_AVX2 1
#include <immintrin.h>
#endif

namespace tarrowind::recolour {

namespace {

// Value at sorted position k of the values counted in `hist`.
int order_statistic(const Histogram& hist, uint64_t k) {
    uint64_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        // With counts 2, 0, 3 for the values 0, 1, 2, k = 1 gives 0 and k = 2 gives 2: k counts
        // from zero and empty values are passed over.
        if (seen > k) return v;
    }
    // Reached only when k is not below the total count.
    return 255;
}

// [a * 256 + b] = blend_value(a, b, t)
std::shared_ptr<std::vector<uint8_t>> blend_table(float t) {
    auto table = std::make_shared<std::vector<uint8_t>>(256 * 256);
    uint8_t* out = table->data();
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) out[a * 256 + b] = blend_value(a, b, t);
    return table;
}

#ifdef TARROWIND_RECOLOUR_AVX2
// Pixels [0, width - width % 8) of a table-form row: per pixel the word of the table at max(R, G, B), with
// the pixel's own alpha.
__attribute__((target("avx2"))) int table_row_avx2(const uint8_t* in, uint8_t* out, int width,
                                                   const uint32_t* table) {
    const __m256i low_byte = _mm256_set1_epi32(0xff);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4));
        // The low byte of every word becomes max(R, G, B); the bytes above it are not used.
        const __m256i m =
            _mm256_max_epu8(_mm256_max_epu8(v, _mm256_srli_epi32(v, 8)), _mm256_srli_epi32(v, 16));
        const __m256i rgb =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), _mm256_and_si256(m, low_byte), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4),
                            _mm256_or_si256(rgb, _mm256_and_si256(v, alpha)));
    }
    return x;
}

// blend_value of the eight 32-bit lanes a and b: a + t * (b - a) in float, clamped and truncated.
__attribute__((target("avx2"))) inline __m256i blend8(__m256i a, __m256i b, __m256 t) {
    const __m256 v =
        _mm256_add_ps(_mm256_cvtepi32_ps(a), _mm256_mul_ps(t, _mm256_cvtepi32_ps(_mm256_sub_epi32(b, a))));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Pixels [0, width - width % 8) of a buffer-form row with the pending point steps applied: on each colour
// channel the blends of `blends` in order (computed, which costs less than gathering from their table),
// then, when `color_factor` is given, the blend of each channel from the pixel's luma by that factor.
// `out` may be `in`.
__attribute__((target("avx2"))) int pending_row_avx2(const uint8_t* in, uint8_t* out, int width,
                                                     const std::vector<PointBlend>& blends,
                                                     const float* color_factor) {
    const __m256i low_byte = _mm256_set1_epi32(0xff);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i rb_weights = _mm256_set1_epi32((7471 << 16) | 19595);
    const __m256i g_weight = _mm256_set1_epi32(38470);
    const __m256i half = _mm256_set1_epi32(0x8000);
    const __m256 t = _mm256_set1_ps(color_factor ? *color_factor : 1.0f);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x * 4));
        __m256i r = _mm256_and_si256(v, low_byte);
        __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 8), low_byte);
        __m256i b = _mm256_and_si256(_mm256_srli_epi32(v, 16), low_byte);
        for (const PointBlend& step : blends) {
            const __m256i from = _mm256_set1_epi32(step.from);
            const __m256 factor = _mm256_set1_ps(step.factor);
            r = blend8(from, r, factor);
            g = blend8(from, g, factor);
            b = blend8(from, b, factor);
        }
        if (color_factor) {
            // 19595 r + 7471 b as one pair of 16-bit products, 38470 g apart (it exceeds a signed 16 bits)
            const __m256i rb = _mm256_madd_epi16(_mm256_or_si256(r, _mm256_slli_epi32(b, 16)), rb_weights);
            const __m256i l = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_add_epi32(rb, _mm256_mullo_epi32(g, g_weight)), half), 16);
            r = blend8(l, r, t);
            g = blend8(l, g, t);
            b = blend8(l, b, t);
        }
        const __m256i rgb =
            _mm256_or_si256(r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(b, 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4),
                            _mm256_or_si256(rgb, _mm256_and_si256(v, alpha)));
    }
    return x;
}

// Pixels [0, width - width % 16) of a buffer-form row through one table on every colour channel, sixteen
// pixels a step: two-table byte permutes look up the table's lower and upper halves, the top bit of each
// byte picks one, and the alpha bytes are kept.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int lut_row_avx512(const uint8_t* in, uint8_t* out,
                                                                          int width, const uint8_t* lut) {
    const __m512i q0 = _mm512_loadu_si512(lut), q1 = _mm512_loadu_si512(lut + 64);
    const __m512i q2 = _mm512_loadu_si512(lut + 128), q3 = _mm512_loadu_si512(lut + 192);
    const __mmask64 colour = 0x7777777777777777ull;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i v = _mm512_loadu_si512(in + x * 4);
        const __m512i low = _mm512_permutex2var_epi8(q0, v, q1);
        const __m512i high = _mm512_permutex2var_epi8(q2, v, q3);
        const __m512i mapped = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
        _mm512_storeu_si512(out + x * 4, _mm512_mask_blend_epi8(colour, v, mapped));
    }
    return x;
}

// Eight pixels a step of value_histograms' counting: the index 2 * value + opaque of each, one increment
// per pixel into one of four tables, so that an increment seldom waits for the one before it.
__attribute__((target("avx2"))) size_t count_values_avx2(const uint8_t* in, size_t count,
                                                         uint32_t (*tables)[512]) {
    const __m256i low_byte = _mm256_set1_epi32(0xff);
    const __m256i threshold = _mm256_set1_epi32(16);
    alignas(32) uint32_t index[8];
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * 4));
        const __m256i m = _mm256_and_si256(
            _mm256_max_epu8(_mm256_max_epu8(v, _mm256_srli_epi32(v, 8)), _mm256_srli_epi32(v, 16)), low_byte);
        // the comparison is -1 where opaque
        const __m256i opaque = _mm256_cmpgt_epi32(_mm256_srli_epi32(v, 24), threshold);
        _mm256_store_si256(reinterpret_cast<__m256i*>(index),
                           _mm256_sub_epi32(_mm256_add_epi32(m, m), opaque));
        for (int k = 0; k < 8; ++k) ++tables[k & 3][index[k]];
    }
    return i;
}

#endif

}  // namespace

SimdSwitches& simd() {
    // The 512-bit table lookup needs AVX-512BW and AVX-512VBMI (byte permutes).
    static SimdSwitches switches({CpuFeature::Avx512BW, CpuFeature::Avx512Vbmi});
    return switches;
}

void value_histograms(const Image& src, Histogram& all, Histogram& opaque) {
    const uint8_t* s = src.data();
    const size_t count = static_cast<size_t>(src.width()) * src.height();
    uint32_t tables[4][512] = {};
    size_t i = 0;
#ifdef TARROWIND_RECOLOUR_AVX2
    if (simd().avx2.enabled()) i = count_values_avx2(s, count, tables);
#endif
    for (; i < count; ++i) {
        const uint8_t* p = s + i * 4;
        ++tables[i & 3][2 * std::max(p[0], std::max(p[1], p[2])) + (p[3] > 16)];
    }
    for (int v = 0; v < 256; ++v) {
        uint32_t clear = 0, solid = 0;
        for (const auto& t : tables) clear += t[2 * v], solid += t[2 * v + 1];
        all[v] = clear + solid;
        opaque[v] = solid;
    }
}

std::optional<ToneRange> opaque_tone_range(const Histogram& opaque, double cutoff) {
    // The type of the start value sets the type of the sum; a plain 0 would add up in int.
    const uint64_t n = std::accumulate(opaque.begin(), opaque.end(), uint64_t{0});
    if (n == 0) return std::nullopt;
    // The fraction is dropped: 250 pixels at a cutoff of 1 trim 2 at each end, giving the sorted
    // positions 2 and 247.
    const auto trim = static_cast<int64_t>(static_cast<double>(n) * cutoff / 100);
    const int64_t last = static_cast<int64_t>(n) - 1;
    const int64_t lo_index = std::min(last, trim);
    // A cutoff above half would cross the ends over. With 10 pixels and 60 per cent, trim is 6 and
    // last - trim is 3, so both positions become 6 and the range is empty.
    const int64_t hi_index = std::max(lo_index, last - trim);
    return ToneRange{order_statistic(opaque, static_cast<uint64_t>(lo_index)),
                     order_statistic(opaque, static_cast<uint64_t>(hi_index))};
}

ToneLut autocontrast_lut(const Histogram& hist, double cutoff) {
    std::array<double, 256> h;
    std::copy(hist.begin(), hist.end(), h.begin());
    if (cutoff != 0) {
        const double n = std::accumulate(h.begin(), h.end(), 0.0);
        double cut = std::floor(n * cutoff / 100);
        // Takes cut pixels away from the dark end, emptying whole bins first. With cut = 5 and
        // bins of 3 and 10, the first drops to 0 and the second to 8.
        for (int lo = 0; lo < 256; ++lo) {
            if (cut > h[lo]) {
                cut -= h[lo];
                h[lo] = 0;
            } else {
                h[lo] -= cut;
                cut = 0;
            }
            if (cut <= 0) break;
        }
        // n was summed before the dark end was trimmed, so both ends lose the same number of
        // pixels.
        cut = std::floor(n * cutoff / 100);
        for (int hi = 255; hi >= 0; --hi) {
            if (cut > h[hi]) {
                cut -= h[hi];
                h[hi] = 0;
            } else {
                h[hi] -= cut;
                cut = 0;
            }
            if (cut <= 0) break;
        }
    }
    // The bounds stop the scans on an empty histogram, which ends with lo = 255 and hi = 0 and so
    // takes the identity branch below.
    int lo = 0, hi = 255;
    while (lo < 255 && h[lo] == 0) ++lo;
    while (hi > 0 && h[hi] == 0) --hi;
    ToneLut lut;
    // One value or none leaves nothing to stretch, and hi == lo would divide by zero.
    if (hi <= lo) {
        for (int i = 0; i < 256; ++i) lut[i] = static_cast<uint8_t>(i);
        return lut;
    }
    // For lo = 50 and hi = 200 the scale is 1.7 and the offset -85, so 125 maps to 127.5, cut to
    // 127; values outside the range are clamped to 0 or 255.
    const double scale = 255.0 / (hi - lo);
    const double offset = -lo * scale;
    for (int i = 0; i < 256; ++i)
        lut[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(i * scale + offset), 0, 255));
    return lut;
}

ToneLut normalize_tone_lut(const Histogram& opaque, const Histogram& all, double cutoff) {
    const std::optional<ToneRange> range = opaque_tone_range(opaque, cutoff);
    if (!range) return autocontrast_lut(all, cutoff);
    ToneLut lut;
    for (int v = 0; v < 256; ++v) {
        // Values below lo are set to 0 before the division, as a negative result would wrap in
        // uint8_t. With lo = 50 and hi = 200, 125 gives 75 * 255 / 150 = 127.
        if (range->hi <= range->lo)
            lut[v] = static_cast<uint8_t>(v);
        else
            lut[v] =
                v < range->lo
                    ? 0
                    : static_cast<uint8_t>(std::min(255, (v - range->lo) * 255 / (range->hi - range->lo)));
    }
    return lut;
}

// ---- TonePicture ---------------------------------------------------------------------------------------

TonePicture::TonePicture(const Image& source, const Histogram& grey_histogram, const ColourTable& table)
    : w_(source.width()),
      h_(source.height()),
      table_form_(true),
      source_(&source),
      grey_histogram_(grey_histogram),
      table_(table) {}

// The sizes are read before the buffer is moved from because w_ and h_ are declared ahead of
// buffer_; members are initialised in declaration order, so keep that order.
TonePicture::TonePicture(Image buffer)
    : w_(buffer.width()), h_(buffer.height()), buffer_(std::move(buffer)) {}

void TonePicture::apply(const std::vector<Enhancement>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const float f = static_cast<float>(steps[i].factor);
        switch (steps[i].kind) {
            case Enhancement::Kind::Contrast:
                contrast(f);
                break;
            case Enhancement::Kind::Brightness:
                point_blend(0, f);
                break;
            case Enhancement::Kind::Color:
                color(f);
                break;
            case Enhancement::Kind::Sharpness:
                sharpen(f, i + 1 < steps.size() && steps[i + 1].kind == Enhancement::Kind::Contrast);
                break;
        }
    }
}

uint64_t TonePicture::luma_sum() {
    if (table_form_) {
        // grey_histogram_ says how many pixels use each table entry, so 256 products replace a
        // pass over the picture. Transparent pixels count too.
        uint64_t sum = 0;
        for (int v = 0; v < 256; ++v)
            sum += uint64_t{grey_histogram_[v]} * luma(table_[v][0], table_[v][1], table_[v][2]);
        return sum;
    }
    // flush(true) calls back into this method, but with the pending steps cleared, so the
    // recursion ends there.
    if (has_pending()) flush(true);
    if (!luma_sum_) {
        uint64_t sum = 0;
        const uint8_t* p = buffer_.data();
        const size_t n = buffer_.byte_size();
        for (size_t i = 0; i < n; i += 4) sum += luma(p[i], p[i + 1], p[i + 2]);
        luma_sum_ = sum;
    }
    return *luma_sum_;
}

void TonePicture::contrast(float factor) {
    const double mean = static_cast<double>(luma_sum()) / (static_cast<double>(w_) * h_);
    point_blend(static_cast<int>(mean + 0.5), factor);
}

void TonePicture::point_blend(int from, float factor) {
    ToneLut lut;
    for (int c = 0; c < 256; ++c) lut[c] = blend_value(from, c, factor);
    if (table_form_) {
        for (auto& entry : table_)
            for (auto& c : entry) c = lut[c];
        return;
    }
    if (pending_color_) flush(false);
    if (pending_lut_) {
        for (auto& v : *pending_lut_) v = lut[v];
    } else {
        pending_lut_ = lut;
    }
    pending_blends_.push_back({from, factor});
    luma_sum_.reset();
}

void TonePicture::color(float factor) {
    if (table_form_) {
        for (auto& e : table_) {
            const int l = luma(e[0], e[1], e[2]);
            for (auto& c : e) c = blend_value(l, c, factor);
        }
        return;
    }
    if (pending_color_) flush(false);
    pending_color_ = blend_table(factor);
    pending_color_factor_ = factor;
    luma_sum_.reset();
}

// Writes row y, with the pending point steps applied, to `out` (RGBA). `out` may be the buffer's own row.
void TonePicture::produce_row(int y, uint8_t* out) const {
    if (table_form_) {
        const uint8_t* in = source_->row(y);
        int x = 0;
#ifdef TARROWIND_RECOLOUR_AVX2
        if (simd().avx2.enabled()) x = table_row_avx2(in, out, w_, packed_table_.data());
#endif
        for (; x < w_; ++x) {
            const uint8_t* p = in + x * 4;
            const auto& e = table_[std::max(p[0], std::max(p[1], p[2]))];
            out[x * 4] = e[0], out[x * 4 + 1] = e[1], out[x * 4 + 2] = e[2], out[x * 4 + 3] = p[3];
        }
        return;
    }
    const uint8_t* in = buffer_.row(y);
    const uint8_t* lut = pending_lut_ ? pending_lut_->data() : nullptr;
    const uint8_t* ct = pending_color_ ? pending_color_->data() : nullptr;
    int x = 0;
#ifdef TARROWIND_RECOLOUR_AVX2
    if (simd().avx2.enabled()) {
        // Where the processor permutes bytes, the point blends are one lookup of their composed table; the
        // colour step then runs on the looked-up pixels.
        if (lut && simd().wide.enabled()) {
            static const std::vector<PointBlend> no_blends;
            x = lut_row_avx512(in, out, w_, lut);
            if (ct) pending_row_avx2(out, out, x, no_blends, &pending_color_factor_);
        }
        x += pending_row_avx2(in + x * 4, out + x * 4, w_ - x, pending_blends_,
                              ct ? &pending_color_factor_ : nullptr);
    }
#endif
    for (; x < w_; ++x) {
        int r = in[x * 4], g = in[x * 4 + 1], b = in[x * 4 + 2];
        if (lut) r = lut[r], g = lut[g], b = lut[b];
        if (ct) {
            const uint8_t* row = ct + luma(r, g, b) * 256;
            r = row[r], g = row[g], b = row[b];
        }
        out[x * 4] = static_cast<uint8_t>(r), out[x * 4 + 1] = static_cast<uint8_t>(g),
                out[x * 4 + 2] = static_cast<uint8_t>(b), out[x * 4 + 3] = in[x * 4 + 3];
    }
}

void TonePicture::pack_table() {
    for (int v = 0; v < 256; ++v)
        packed_table_[v] =
            uint32_t{table_[v][0]} | uint32_t{table_[v][1]} << 8 | uint32_t{table_[v][2]} << 16;
}

void TonePicture::flush(bool want_luma_sum) {
    if (!table_form_ && !has_pending()) return;
    std::optional<uint64_t> sum;
    if (table_form_) {
        sum = luma_sum();
        pack_table();
        buffer_ = Image::uninitialised(w_, h_);
    }
    for (int y = 0; y < h_; ++y) produce_row(y, buffer_.row(y));
    table_form_ = false;
    pending_lut_.reset();
    pending_blends_.clear();
    pending_color_.reset();
    luma_sum_ = sum;
    if (want_luma_sum) luma_sum();
}

void TonePicture::sharpen(float factor, bool want_luma_sum) {
    // The reference leaves pictures smaller than the kernel unfiltered, so the blend changes nothing.
    if (w_ < 3 || h_ < 3) return;
    if (table_form_) {
        pack_table();
        buffer_ = Image::uninitialised(w_, h_);
    }
    Image& out = buffer_;

    // Three source rows with the pending point steps applied; row y of `out` is written only after rows
    // y - 1 .. y + 1 were taken, so the buffer can be rewritten in place.
    const size_t stride = static_cast<size_t>(w_) * 4;
    std::vector<uint8_t> ring(stride * 3);
    uint8_t* rows[3] = {ring.data(), ring.data() + stride, ring.data() + 2 * stride};
    produce_row(0, rows[1]);
    produce_row(1, rows[2]);
    uint64_t sum = 0;
    const auto row_sum = [&](const uint8_t* p) { return tone_detail::row_luma_sum(p, w_); };
    // Border rows and columns stay as they are.
    std::copy(rows[1], rows[1] + stride, out.row(0));
    if (want_luma_sum) sum += row_sum(rows[1]);
    for (int y = 1; y < h_ - 1; ++y) {
        std::rotate(rows, rows + 1, rows + 3);  // rows[0] = y - 1, rows[1] = y, rows[2] = free
        produce_row(y + 1, rows[2]);
        uint8_t* o = out.row(y);
        tone_detail::sharpen_row(rows[0], rows[1], rows[2], o, w_, factor);
        if (want_luma_sum) sum += row_sum(o);
    }
    std::copy(rows[2], rows[2] + stride, out.row(h_ - 1));
    if (want_luma_sum) sum += row_sum(rows[2]);

    table_form_ = false;
    pending_lut_.reset();
    pending_blends_.clear();
    pending_color_.reset();
    luma_sum_.reset();
    if (want_luma_sum) luma_sum_ = sum;
}

Image TonePicture::take() {
    // Also renders a picture still in table form. The buffer is moved out, so this must be the
    // last call.
    flush(false);
    return std::move(buffer_);
}

}  // namespace tarrowind::recolour
