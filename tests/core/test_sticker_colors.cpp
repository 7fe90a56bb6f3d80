/*
 * Checks recolouring a sticker and the colour helpers. Recolouring replaces the colour of each
 * pixel with any opacity and keeps its alpha; the helpers give a hex string and a black or white
 * text colour that suits the background.
 */
#include <gtest/gtest.h>

#include "core/stickers/sticker_colors.h"

using namespace tarrowind;

TEST(StickerColors, RecolourKeepsAlphaAndLeavesTransparentPixelsAlone) {
    struct Case {
        Rgba in;
        Rgba out;
    };
    const Case cases[] = {
        {{10, 20, 30, 128}, {255, 0, 0, 128}},  // soft edge keeps its alpha
        {{10, 20, 30, 0}, {10, 20, 30, 0}},     // fully transparent: untouched, colour included
        {{1, 2, 3, 1}, {255, 0, 0, 1}},
        {{200, 200, 200, 255}, {255, 0, 0, 255}},  // an opaque photograph becomes a solid square
    };
    Image img(4, 1);
    // The image holds one pixel per case, so its width and both loop limits must follow the
    // table's length.
    for (int i = 0; i < 4; ++i) img.set_pixel(i, 0, cases[i].in);
    const Image out = replace_color_with_selected(img, {255, 0, 0});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.pixel(i, 0), cases[i].out) << i;
    EXPECT_EQ(img.pixel(0, 0), cases[0].in);  // the source is not changed
}

TEST(StickerColors, HexAndReadableTextColour) {
    struct Case {
        Rgb rgb;
        const char* hex;
        const char* text;
    };
    // The two greys sit on either side of the 0.5 limit: 128 / 255 is 0.502 and takes black, 127 /
    // 255 is 0.498 and takes white. The value 1, 2, 10 checks that each channel is padded to two
    // lower-case digits.
    const Case cases[] = {
        {{255, 0, 0}, "#ff0000", "white"},     {{255, 165, 0}, "#ffa500", "black"},
        {{0, 255, 0}, "#00ff00", "black"},     {{128, 128, 128}, "#808080", "black"},  // L = 0.502
        {{127, 127, 127}, "#7f7f7f", "white"},                                         // L = 0.498
        {{0, 0, 255}, "#0000ff", "white"},     {{1, 2, 10}, "#01020a", "white"},
        {{255, 255, 255}, "#ffffff", "black"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgb_to_hex(c.rgb), c.hex);
        EXPECT_EQ(get_text_color_for_rgb(c.rgb), c.text) << c.hex;
    }
}
