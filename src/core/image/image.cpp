/*
 * Sizes and fills the pixel buffers, turning negative dimensions into zero so that such a picture
 * is null and holds no bytes.
 */
#include "core/image/image.h"

#include <algorithm>

namespace tarrowind {

// The explicit zero is needed, because without a value the allocator would leave the bytes unset.
Image::Image(int width, int height, Rgba fill_colour)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(static_cast<size_t>(w_) * h_ * 4, uint8_t{0}) {
    if (fill_colour != Rgba{}) fill(fill_colour);
}

Image Image::uninitialised(int width, int height) {
    Image img;
    img.w_ = std::max(0, width);
    img.h_ = std::max(0, height);
    // No value is passed, so the allocator skips clearing; 2x3 pixels give 24 unset bytes.
    img.px_.resize(static_cast<size_t>(img.w_) * img.h_ * 4);
    return img;
}

void Image::fill(Rgba c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r, px_[i + 1] = c.g, px_[i + 2] = c.b, px_[i + 3] = c.a;
    }
}

GreyImage::GreyImage(int width, int height, uint8_t fill)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(static_cast<size_t>(w_) * h_, fill) {}

}  // namespace tarrowind
