/*
 * Copies an Image into a QImage row by row, four bytes a pixel, and makes a QPixmap from that
 * copy.
 */
#include "app/common/qt_image.h"

#include <cstring>

namespace tarrowind {

QImage to_qimage(const Image& img) {
    QImage out(img.width(), img.height(), QImage::Format_RGBA8888);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.scanLine(y), img.row(y), static_cast<size_t>(img.width()) * 4);
    return out;
}

QPixmap to_pixmap(const Image& img) {
    return QPixmap::fromImage(to_qimage(img));
}

}  // namespace tarrowind
