/*
 * Draws a checkerboard picture and colours buttons through named styles. For a button, the style
 * name is derived first, then a readable text colour is computed from the background, and the
 * style is registered before it is attached. Button numbers come from one static counter and are
 * stored on the button itself, so restyling with the same text reuses the same name.
 */
#include "app/common/image_helpers.h"

#include <QAbstractButton>
#include <QVariant>
#include <algorithm>
#include <cstring>

#include "app/common/theme_engine.h"

namespace tarrowind {

Image make_checkerboard(int w, int h, int square) {
    // Negative sizes give an empty picture, and the square is at least 1 so the divisions below
    // can't divide by zero.
    Image img(std::max(w, 0), std::max(h, 0));
    square = std::max(square, 1);
    const uint8_t light[4] = {204, 204, 204, 255}, dark[4] = {153, 153, 153, 255};
    for (int y = 0; y < img.height(); ++y) {
        uint8_t* px = img.row(y);
        const int row_index = y / square;
        // Even sums are light: with squares of 8, pixel (9, 0) gives 1 + 0 and is dark, while (9,
        // 8) gives 1 + 1 and is light.
        for (int x = 0; x < img.width(); ++x, px += 4)
            std::memcpy(px, ((x / square + row_index) % 2 == 0) ? light : dark, 4);
    }
    return img;
}

namespace {
int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The two hexadecimal digits at `at`, or -1 (no sign, blank or prefix is accepted).
int hex_pair(const QString& text, int at) {
    if (text.size() < at + 2) return -1;
    const int high = hex_digit(text[at]), low = hex_digit(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}
}  // namespace

QString get_contrast_color(const QString& hex_color) {
    // Digits are read at fixed offsets after the leading character, so a short form such as "#fff"
    // fails and gets black.
    const int r = hex_pair(hex_color, 1), g = hex_pair(hex_color, 3), b = hex_pair(hex_color, 5);
    if (r < 0 || g < 0 || b < 0) return "#000000";
    // Green weighs most: "#ff8000" gives about 0.57, so its text is black.
    const double luminance = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
    return luminance > 0.5 ? "#000000" : "#ffffff";
}

QString color_button_style_name(QAbstractButton* button, const QString& text) {
    static int next_id = 1;
    QVariant id = button->property("tarrowind_button_id");
    if (!id.isValid()) {
        id = next_id++;
        button->setProperty("tarrowind_button_id", id);
    }
    // "Pick Colour" on button 3 becomes "PickColour3.TButton"; the number keeps buttons with equal
    // text apart.
    QString compact = text;
    compact.remove(' ');
    return QString("%1%2.TButton").arg(compact).arg(id.toInt());
}

void apply_color_button_style(QAbstractButton* button, const QString& hex_color, const QString& text) {
    if (!button) return;
    const QString name = color_button_style_name(button, text);
    StyleOptions options;
    options.background = hex_color;
    options.foreground = get_contrast_color(hex_color);
    options.padding = 6;
    if (!configure_style(name, options)) {
        // If the style is refused, the colour is at least shown as its code in the text.
        button->setText(QString("%1 (%2)").arg(text, hex_color));
        return;
    }
    set_widget_style(button, name);
    button->setText(text);
}

}  // namespace tarrowind
