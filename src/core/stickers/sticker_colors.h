#pragma once
// Colour helpers of the damage stickers: tinting a sticker into one flat colour, the "#rrggbb" text of a
// colour, and the text colour that stays readable on a button of that colour.

#include <QString>

#include "core/image/image.h"
#include "core/packaging/mod_build.h"  // rgb_to_hex

namespace tarrowind {

// Every pixel with alpha above 0 takes `rgb` and keeps its own alpha, so soft edges survive; fully
// transparent pixels stay exactly as they are.
Image replace_color_with_selected(const Image& image, Rgb rgb);

// "black" when the relative luminance is above 0.5, otherwise "white".
QString get_text_color_for_rgb(Rgb rgb);

}  // namespace tarrowind
