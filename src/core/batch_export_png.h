#pragma once
// The PNG path of the icon batch and the extraction, where thousands of icons are decoded and written:
// a direct decoder for the plain 8-bit RGB and RGBA files that icons are (anything else goes through the
// general decoder of image_io.h) and an encoder with a fast compression level. Pixels are exactly those
// of the general codec; only the compressed size differs.

#include <QByteArray>
#include <QString>

#include "core/image_io.h"

namespace tarrowind {

ImageLoadResult decode_icon_png(const QByteArray& bytes, const QString& name_for_errors);
ImageLoadResult load_icon_png(const QString& path);

// RGBA, 8 bits per channel, "Sub" filtered rows, zlib level 1.
QByteArray encode_icon_png(const Image& img);
// Write the whole file through a temporary and a rename. Return an empty string or the error text.
QString save_icon_png(const Image& img, const QString& path);
QString save_encoded_png(const QByteArray& png, const QString& path);

// Lets the allocator keep the large pixel buffers of finished icons for the next ones instead of handing
// them back to the system and faulting them in again (about half the time of an icon otherwise).
void keep_image_memory_for_reuse();

}  // namespace tarrowind
