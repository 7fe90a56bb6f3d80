#pragma once
// Mip chains and block compression for the converter, and the DDS file around them.

#include <QByteArray>
#include <vector>

#include "core/image/image.h"
#include "texconv_options.h"

namespace tarrowind::texconv {

// 1 + floor(log2(max(w, h))): halving both sides (floor, at least 1) until 1x1.
int full_mip_count(int width, int height);

// `levels` images, the first being `top`. Each level is a 2x2 box filter of the one before, rounded to
// nearest. Colour is weighted by alpha unless `separate_alpha`, so transparent texels do not darken
// their neighbours; with `separate_alpha` colour is averaged straight and keeps its own value.
std::vector<Image> build_mip_chain(Image top, int levels, bool separate_alpha);

// Writes the blocks of one level to `dst`, rows of 4x4 blocks; partial blocks repeat the edge texels.
// `dst` holds max(1, ceil(w/4)) * max(1, ceil(h/4)) blocks.
void compress_level(const Image& level, BlockFormat format, uint8_t* dst);

// A complete DDS file: header (legacy, or DX10 for sRGB) followed by the compressed levels.
QByteArray dds_file(const std::vector<Image>& levels, BlockFormat format, bool srgb);

}  // namespace tarrowind::texconv
