#pragma once
// Small colour and picture helpers shared by the tabs.

#include <QString>

#include "core/image/image.h"

class QAbstractButton;

namespace tarrowind {

// A w x h picture of `square`-pixel squares, light grey (204) at the top-left and dark grey (153) beside
// it, that stands behind transparent previews.
Image make_checkerboard(int w, int h, int square = 16);

// "#000000" for light backgrounds, "#ffffff" for dark ones (luminance above one half counts as light);
// "#000000" when the text is not a "#rrggbb" colour.
QString get_contrast_color(const QString& hex_color);

// The name of the button's own colour style: the caption without blanks, a number unique to this
// button, then ".TButton", e.g. "StripeColor7.TButton".
QString color_button_style_name(QAbstractButton* button, const QString& text);

// Shows `hex_color` ("#rrggbb") on the button with a contrasting caption `text`, through a named button
// style of its own (kept in the "tstyle" property and reused when the button is coloured again). A colour
// the style cannot take leaves the style as it was and shows "{text} ({hex_color})" instead.
void apply_color_button_style(QAbstractButton* button, const QString& hex_color, const QString& text);

}  // namespace tarrowind
