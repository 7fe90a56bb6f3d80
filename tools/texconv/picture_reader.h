#pragma once
// Reads the converter's input pictures (PNG, JPEG, BMP, TGA) into RGBA. The converter runs as a separate
// process for every texture, so it decodes with stb_image instead of loading the GUI libraries, which
// would cost more start-up time than the compression of a small texture takes.

#include <QString>

#include "core/image/image.h"

namespace tarrowind::texconv {

struct PictureRead {
    Image image;
    QString error;  // empty on success
};

PictureRead read_picture(const QString& path);

}  // namespace tarrowind::texconv
