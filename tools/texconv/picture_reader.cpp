#include "picture_reader.h"

#include <QFile>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#include "stb_image.h"

namespace tarrowind::texconv {

PictureRead read_picture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return {{}, "empty file"};

    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return {{}, QString::fromLatin1(stbi_failure_reason())};
    PictureRead result{Image(width, height), {}};
    std::memcpy(result.image.data(), pixels, result.image.byte_size());
    stbi_image_free(pixels);
    return result;
}

}  // namespace tarrowind::texconv
