#pragma once
// Decoding the top level of DDS textures into RGBA: BC1 (DXT1), BC2 (DXT3), BC3 (DXT5) and uncompressed
// 32-bit RGBA/BGRA, with the legacy header or the DX10 extension. Every size in the header is checked
// against the file, so a truncated or lying file gives an error and nothing is read past its end.

#include <QByteArray>
#include <QString>

#include "core/image/image_load_result.h"

namespace tarrowind {

ImageLoadResult decode_dds(const QByteArray& bytes, const QString& name_for_errors);
ImageLoadResult load_dds(const QString& path);

}  // namespace tarrowind
