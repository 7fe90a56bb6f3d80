#pragma once
// What every picture decoder hands back: the picture, or the reason it could not be read.

#include <QString>
#include <cstdint>

#include "core/image/image.h"

namespace tarrowind {

struct ImageLoadResult {
    Image image;
    QString error;  // empty on success; otherwise names the file and the reason
    bool ok() const { return error.isEmpty(); }
};

// The largest picture any decoder accepts. A small file can declare a huge picture (a 1 MB PNG may
// decode to 16384x16384, 1 GB of pixels), so every decoder checks the declared size before allocating.
constexpr int64_t MAX_DECODED_PIXELS = 100'000'000;

// The decoders' error for a picture above the limit, or an empty text when it is within it.
inline QString decoded_size_problem(int64_t width, int64_t height, const QString& name_for_errors) {
    if (width * height <= MAX_DECODED_PIXELS) return {};
    return QStringLiteral(
               "Cannot decode %1: the picture is %2x%3 pixels, more than the limit of %4 megapixels")
        .arg(name_for_errors)
        .arg(width)
        .arg(height)
        .arg(MAX_DECODED_PIXELS / 1'000'000);
}

}  // namespace tarrowind
