/*
 * Recolours pictures pixel by pixel over four-byte pixels with alpha last, and picks a text colour
 * from a weighted sum of the channels.
 */
#include "core/stickers/sticker_colors.h"

#include <algorithm>

namespace tarrowind {

namespace {
uint8_t clamp8(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
}  // namespace

Image replace_color_with_selected(const Image& image, Rgb rgb) {
    Image out = image;
    const uint8_t r = clamp8(rgb.r), g = clamp8(rgb.g), b = clamp8(rgb.b);
    uint8_t* p = out.data();
    const size_t pixels = out.byte_size() / 4;
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        if (p[3] == 0) continue;
        p[0] = r, p[1] = g, p[2] = b;
    }
    return out;
}

QString get_text_color_for_rgb(Rgb rgb) {
    // Orange (255, 165, 0) gives 0.2126 + 0.4628 = 0.675 and so black text; pure red gives 0.2126
    // and white.
    const double luminance = 0.2126 * rgb.r / 255.0 + 0.7152 * rgb.g / 255.0 + 0.0722 * rgb.b / 255.0;
    return luminance > 0.5 ? "black" : "white";
}

}  // namespace tarrowind
