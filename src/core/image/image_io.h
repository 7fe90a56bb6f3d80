#pragma once
// Decoding of PNG, JPEG, BMP and WEBP files into RGBA and encoding of RGBA PNG. Decoders are only used at
// the edges; everything in between works on Image.

#include <QByteArray>
#include <QString>

#include "core/image/image.h"
#include "core/image/image_load_result.h"
#include "core/support/file_read.h"

namespace tarrowind {

ImageLoadResult load_image(const QString& path);
ImageLoadResult decode_image(const QByteArray& bytes, const QString& name_for_errors);

// RGBA PNG at a zlib level from 1 (fastest, what batches use) to 9 (smallest).
constexpr int PNG_DEFAULT_LEVEL = 6;
QByteArray encode_png(const Image& img, int zlib_level = PNG_DEFAULT_LEVEL);
// Writes the whole file through a temporary and a rename. Returns an empty string or the error text.
QString save_png(const Image& img, const QString& path, int zlib_level = PNG_DEFAULT_LEVEL,
                 WriteFlush flush = WriteFlush::ToDisk);
// Writes already encoded bytes the same way.
QString write_file_whole(const QByteArray& bytes, const QString& path, WriteFlush flush = WriteFlush::ToDisk);

}  // namespace tarrowind
