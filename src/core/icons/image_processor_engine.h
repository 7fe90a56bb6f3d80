#pragma once
// The recolour filter's pixel engine. The first stage of the filter makes every pixel a function of its
// lightness alone until the first neighbourhood step (sharpening), so the picture is carried as a lightness
// plane plus a 256-entry colour table, and the point steps (gradient, contrast, brightness, colour) change
// only the table. After that the picture is a buffer, and consecutive point steps are folded into one pass
// or into the rows that the next sharpening reads. The results equal the straightforward sequence of
// image operations bit for bit.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/image/image.h"
#include "core/image/pixel_math.h"
#include "core/image/simd_switch.h"

namespace tarrowind::recolour {

using Histogram = std::array<uint32_t, 256>;
using ToneLut = std::array<uint8_t, 256>;
using ColourTable = std::array<std::array<uint8_t, 3>, 256>;

// The order statistics lo and hi of the opaque lightness values after trimming `cutoff` per cent at each
// end; none when there are no opaque pixels.
struct ToneRange {
    int lo = 0, hi = 0;
};
std::optional<ToneRange> opaque_tone_range(const Histogram& opaque, double cutoff);

// The histograms of the HSV value max(R, G, B) over all pixels and over the opaque ones (alpha above 16).
void value_histograms(const Image& src, Histogram& all, Histogram& opaque);

// The tone normalisation: the stretch table for the opaque values, or autocontrast over all pixels when
// there are none, or the identity when the range is empty.
ToneLut normalize_tone_lut(const Histogram& opaque, const Histogram& all, double cutoff);
// The reference library's autocontrast table of a histogram.
ToneLut autocontrast_lut(const Histogram& hist, double cutoff);

// One enhancement: a blend of a degenerate picture with the picture by `factor`.
struct Enhancement {
    enum class Kind { Contrast, Brightness, Color, Sharpness } kind;
    double factor;
};

// A per-value blend a + factor * (v - a) of every colour value v from the value `from`.
struct PointBlend {
    int from;
    float factor;
};

// The picture between steps. Colour channels change; alpha never does.
class TonePicture {
  public:
    // Table form: the colour of a pixel is table[max(R, G, B)] of the source pixel (its HSV value), and
    // its alpha is the source's. `grey_histogram` counts those values; `source` must outlive the picture.
    TonePicture(const Image& source, const Histogram& grey_histogram, const ColourTable& table);
    // Buffer form.
    explicit TonePicture(Image buffer);

    // Applies the enhancements in order; a factor of exactly 1.0 must already be left out by the caller.
    void apply(const std::vector<Enhancement>& steps);
    Image take();

  private:
    void contrast(float factor);
    void point_blend(int from, float factor);
    void color(float factor);
    void sharpen(float factor, bool want_luma_sum);
    uint64_t luma_sum();
    void flush(bool want_luma_sum);
    void produce_row(int y, uint8_t* out) const;
    void pack_table();
    bool has_pending() const { return pending_lut_ || pending_color_; }

    int w_ = 0, h_ = 0;
    bool table_form_ = false;
    // table form
    const Image* source_ = nullptr;
    Histogram grey_histogram_{};
    ColourTable table_{};
    std::array<uint32_t, 256> packed_table_{};  // table_ as RGBA words with alpha 0, for the vector form
    // buffer form
    Image buffer_;
    std::optional<uint64_t> luma_sum_;
    std::optional<ToneLut> pending_lut_;
    std::vector<PointBlend> pending_blends_;               // the blends pending_lut_ was made of, in order
    std::shared_ptr<std::vector<uint8_t>> pending_color_;  // 256 x 256: [luma][value]
    float pending_color_factor_ = 1.0f;                    // the factor pending_color_ was made with
};

// The switches of the vector kernels: the 256-bit ones are on wherever the processor has AVX2, the
// 512-bit ones wherever it has what they need. Tests switch them off to check the plainer kernels give
// the same bytes.
SimdSwitches& simd();

// ---- the background stage ------------------------------------------------------------------------------

// The background resized with Lanczos to round(size * scale) (halves to even) and rotated counter-clockwise
// within its frame; null when a side would not be positive. Unchanged backgrounds are not copied: the
// result then only points at `bg`.
std::shared_ptr<const Image> prepare_background(const Image& bg, double scale, double rotate);
// As above, through a small cache keyed by the shared background (while it lives) and the placement.
std::shared_ptr<const Image> cached_background_layer(const std::shared_ptr<const Image>& bg, double scale,
                                                     double rotate);
// Turns `icon` into the canvas: the layer centred on the icon, moved by the offsets, with the icon pasted
// over it; both pastes mix all four channels by the pasted picture's alpha.
void compose_over_background(Image& icon, const Image& layer, double x_offset, double y_offset);

}  // namespace tarrowind::recolour
