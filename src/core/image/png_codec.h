#pragma once
// Our own PNG codec for the plain layouts that icons and everything this program writes use: 8-bit RGB
// and RGBA, not interlaced, without palette or transparent colour key. It is several times faster than
// the general decoders (thousands of icons pass through it in a batch) and gives the same pixels; the
// general decoder of image_io takes every other layout. Used through image_io.h.

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/image/image_load_result.h"

namespace tarrowind {

// Empty when `bytes` is not a PNG of a plain layout (the caller then uses the general decoder); otherwise
// the picture or the reason it is damaged.
std::optional<ImageLoadResult> decode_plain_png(const QByteArray& bytes, const QString& name_for_errors);

// RGBA, 8 bits per channel, "Sub" filtered rows, compressed at `zlib_level` (1 fastest .. 9 smallest).
QByteArray encode_plain_png(const Image& img, int zlib_level);

}  // namespace tarrowind
