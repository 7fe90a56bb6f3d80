#pragma once
// What every picture decoder hands back: the picture, or the reason it could not be read.

#include <QString>

#include "core/image/image.h"

namespace tarrowind {

struct ImageLoadResult {
    Image image;
    QString error;  // empty on success; otherwise names the file and the reason
    bool ok() const { return error.isEmpty(); }
};

}  // namespace tarrowind
