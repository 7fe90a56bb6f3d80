// Decoding through Qt's image readers at the edge of the program, converted at once into straight-alpha
// RGBA; encoding of RGBA PNG through a temporary file.

#include "core/image/image_io.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <mutex>

#include "core/image/picture_data_check.h"
#include "core/image/png_codec.h"
#include "core/support/file_read.h"

namespace tarrowind {

namespace {

// 16-bit samples keep their high byte, as the reference library reduces them.
Image from_deep(const QImage& source) {
    const QImage deep = source.convertToFormat(QImage::Format_RGBA64);
    Image out(deep.width(), deep.height());
    for (int y = 0; y < deep.height(); ++y) {
        const auto* in = reinterpret_cast<const uint16_t*>(deep.constScanLine(y));
        uint8_t* o = out.row(y);
        for (int i = 0; i < deep.width() * 4; ++i) o[i] = static_cast<uint8_t>(in[i] >> 8);
    }
    return out;
}

Image from_qimage(const QImage& source) {
    switch (source.format()) {
        case QImage::Format_RGBA64:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_Grayscale16:
            return from_deep(source);
        default:
            break;
    }
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    Image out(rgba.width(), rgba.height());
    for (int y = 0; y < rgba.height(); ++y) std::memcpy(out.row(y), rgba.constScanLine(y), rgba.width() * 4);
    return out;
}

// libjpeg fills a cut-off stream with grey and only warns, so a JPEG without its end marker after the first
// scan is reported as truncated here.
bool jpeg_truncated(const QByteArray& bytes) {
    const qsizetype sos = bytes.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0) return true;
    return bytes.indexOf(QByteArray("\xFF\xD9", 2), sos) < 0;
}

// Qt's readers refuse pictures above their own allocation limit (128 MB by default); ours is the size
// limit checked in decode_image, so Qt's is raised to leave room for it in 16-bit layouts.
void raise_qt_allocation_limit() {
    static std::once_flag once;
    std::call_once(once,
                   [] { QImageReader::setAllocationLimit(int(MAX_DECODED_PIXELS * 8 / (1 << 20)) + 1); });
}

}  // namespace

ImageLoadResult decode_image(const QByteArray& bytes, const QString& name_for_errors) {
    ImageLoadResult result;
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("Cannot decode %1: the file is empty").arg(name_for_errors);
        return result;
    }
    if (std::optional<ImageLoadResult> plain = decode_plain_png(bytes, name_for_errors))
        return std::move(*plain);
    QByteArray data = bytes;  // QBuffer needs a non-const array; this copy shares the bytes.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    // Full-quality decoding (accurate DCT, smooth chroma upsampling) as the reference decoder does.
    reader.setQuality(100);
    const QByteArray format = reader.format().toLower();
    if (format == "jpeg" || format == "jpg") {
        if (jpeg_truncated(bytes)) {
            result.error =
                QStringLiteral("Cannot decode %1: the JPEG data is truncated").arg(name_for_errors);
            return result;
        }
    }
    if (format == "bmp" || format == "tga") {
        if (QString problem = picture_truncation_problem(bytes, name_for_errors); !problem.isEmpty()) {
            result.error = std::move(problem);
            return result;
        }
    }
    if (const QSize declared = reader.size(); declared.isValid()) {
        if (QString problem = decoded_size_problem(declared.width(), declared.height(), name_for_errors);
            !problem.isEmpty()) {
            result.error = std::move(problem);
            return result;
        }
    }
    raise_qt_allocation_limit();
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        result.error = QStringLiteral("Cannot decode %1: %2").arg(name_for_errors, reader.errorString());
        return result;
    }
    result.image = from_qimage(decoded);
    return result;
}

ImageLoadResult load_image(const QString& path) {
    FileRead file = read_regular_file(path, MAX_PICTURE_FILE_BYTES);
    if (!file.ok()) {
        ImageLoadResult result;
        result.error = std::move(file.error);
        return result;
    }
    return decode_image(file.bytes, path);
}

QByteArray encode_png(const Image& img, int zlib_level) {
    return encode_plain_png(img, zlib_level);
}

QString save_png(const Image& img, const QString& path, int zlib_level, WriteFlush flush) {
    const QByteArray bytes = encode_png(img, zlib_level);
    if (bytes.isEmpty())
        return QStringLiteral("Cannot encode a PNG for %1").arg(QDir::toNativeSeparators(path));
    return write_file_whole(bytes, path, flush);
}

QString write_file_whole(const QByteArray& bytes, const QString& path, WriteFlush flush) {
    return write_file_checked(bytes, path, flush);
}

}  // namespace tarrowind
