#include "picture_reader.h"

#include <cstring>

#include "core/image/image_load_result.h"
#include "core/image/picture_data_check.h"
#include "core/support/file_read.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#include "stb_image.h"

namespace tarrowind::texconv {

PictureRead read_picture(const QString& path) {
    const FileRead file = read_regular_file(path, MAX_PICTURE_FILE_BYTES);
    if (!file.ok()) return {{}, file.error};
    const QByteArray& bytes = file.bytes;
    if (bytes.isEmpty()) return {{}, "empty file"};
    // The decoder reads rows past the end of a cut BMP or TGA as zeros and reports success.
    if (QString problem = picture_truncation_problem(bytes, path); !problem.isEmpty()) return {{}, problem};

    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.constData());
    const int encoded_size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The declared size is checked before anything is allocated for it.
    if (!stbi_info_from_memory(encoded, encoded_size, &width, &height, &channels))
        return {{}, QString::fromLatin1(stbi_failure_reason())};
    if (QString problem = decoded_size_problem(width, height, path); !problem.isEmpty()) return {{}, problem};
    stbi_uc* pixels = stbi_load_from_memory(encoded, encoded_size, &width, &height, &channels, 4);
    if (!pixels) return {{}, QString::fromLatin1(stbi_failure_reason())};
    PictureRead result{Image(width, height), {}};
    std::memcpy(result.image.data(), pixels, result.image.byte_size());
    stbi_image_free(pixels);
    return result;
}

}  // namespace tarrowind::texconv
