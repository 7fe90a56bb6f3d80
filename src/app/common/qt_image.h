#pragma once
// Bridges between the core's Image and Qt's picture types, for showing pictures in widgets.

#include <QImage>
#include <QPixmap>

#include "core/image/image.h"

namespace tarrowind {

// A deep copy as QImage::Format_RGBA8888 (straight alpha, as the core keeps it).
QImage to_qimage(const Image& img);
QPixmap to_pixmap(const Image& img);

}  // namespace tarrowind
