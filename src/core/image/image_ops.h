#pragma once
// Image operations with the exact 8-bit conventions of the reference imaging library: conversions, tables,
// blending and compositing, enhancements, Lanczos resampling, rotation and cropping. Every function is pure
// and safe to call from any thread.

#include <array>
#include <utility>
#include <vector>

#include "core/image/image.h"

namespace tarrowind {

using Lut = std::array<uint8_t, 256>;

// ---- conversions -------------------------------------------------------------------------------
GreyImage to_grey(const Image& img);        // ITU-R 601-2 luma, alpha ignored
Image grey_to_rgba(const GreyImage& grey);  // R = G = B = L, alpha 255
struct HsvPlanes {
    GreyImage h, s, v;
};
HsvPlanes to_hsv(const Image& img);       // all three channels 0..255
Image hsv_to_rgba(const HsvPlanes& hsv);  // alpha 255

struct RgbaPlanes {
    GreyImage r, g, b, a;
};
RgbaPlanes split(const Image& img);
Image merge(const GreyImage& r, const GreyImage& g, const GreyImage& b, const GreyImage& a);
GreyImage alpha_channel(const Image& img);
void set_alpha_channel(Image& img, const GreyImage& alpha);  // same size required

// ---- per-value tables --------------------------------------------------------------------------
GreyImage point(const GreyImage& img, const Lut& lut);
// One table per channel; alpha is kept unless an alpha table is given.
Image point(const Image& img, const Lut& r, const Lut& g, const Lut& b);
Image point(const Image& img, const Lut& r, const Lut& g, const Lut& b, const Lut& a);

// ---- blending and compositing ------------------------------------------------------------------
Image blend(const Image& a, const Image& b, double t);  // all four channels
GreyImage blend(const GreyImage& a, const GreyImage& b, double t);
Image composite(const Image& a, const Image& b, const GreyImage& mask);  // mask 255 -> a, 0 -> b
// Pastes src at (x, y) using src's own alpha as the mask, clipped to dst (all four channels mixed).
void paste(Image& dst, const Image& src, int x, int y);
// Pastes src at (x, y) with an explicit mask of src's size.
void paste(Image& dst, const Image& src, int x, int y, const GreyImage& mask);
// Copies src at (x, y) without any mixing, clipped to dst.
void paste_opaque(Image& dst, const Image& src, int x, int y);
// Alpha compositing of src over dst, in place ("over", 7 extra bits of precision).
void alpha_composite(Image& dst, const Image& src, int x = 0, int y = 0);
Image alpha_composited(const Image& dst, const Image& src);

// ---- tables built from pictures ----------------------------------------------------------------
Image colorize(const GreyImage& grey, Rgb dark, Rgb light);  // alpha 255
GreyImage autocontrast(const GreyImage& grey, double cutoff = 0.0);

// ---- enhancements (colour channels only; alpha kept) --------------------------------------------
Image enhance_contrast(const Image& img, double factor);
Image enhance_brightness(const Image& img, double factor);
Image enhance_color(const Image& img, double factor);
Image enhance_sharpness(const Image& img, double factor);

// ---- geometry ----------------------------------------------------------------------------------
Image resize_lanczos(const Image& img, int width, int height);
// The same resize into each of several (width, height) sizes; the premultiplied source is made once.
std::vector<Image> resize_lanczos_each(const Image& img, const std::vector<std::pair<int, int>>& sizes);
// Fits inside width x height keeping the ratio, never enlarging; one Lanczos resize, without a coarse
// pre-reduction step.
Image thumbnail(const Image& img, int width, int height);
Image rotate(const Image& img, double degrees);  // about the centre, same size, nearest neighbour
Image crop(const Image& img, int x, int y, int width, int height);  // outside the source is transparent
Image flip_horizontal(const Image& img);
Image flip_vertical(const Image& img);

// A checkerboard of `cell`-pixel squares starting with `first` at the top-left corner.
Image checkerboard(int width, int height, int cell, Rgba first, Rgba second);

}  // namespace tarrowind
