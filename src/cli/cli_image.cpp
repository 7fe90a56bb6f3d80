// tarrowind-cli resize IN OUT WIDTH HEIGHT   Lanczos resize to a PNG
// tarrowind-cli info FILE                    size and pixel format of a picture or DDS texture
// tarrowind-cli dds-decode IN.dds OUT.png    top level of a DDS texture as an RGBA PNG

#include <QFileInfo>
#include <QImageReader>
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "core/image/dds_reader.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"

namespace tarrowind {
namespace {

// Gives the terminal three picture tools: resizing, describing and DDS decoding. Resizing and
// decoding load a picture and end in this shared writer, which saves the PNG and reports its path
// and size only after the save succeeded. Describing writes no file: it fully decodes a DDS
// texture, but for other pictures it asks QImageReader for size and format. Wrong arguments give
// cli_fail the code 2, and file problems use its default.
int write_png(const Image& img, const QString& path) {
    const QString error = save_png(img, path);
    if (!error.isEmpty()) return cli_fail(error);
    std::printf("%s: %dx%d\n", qUtf8Printable(path), img.width(), img.height());
    return 0;
}

int resize_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.size() != 4) return cli_fail("usage: resize IN OUT WIDTH HEIGHT", 2);
    bool w_ok = false, h_ok = false;
    const int width = args.positional[2].toInt(&w_ok);
    const int height = args.positional[3].toInt(&h_ok);
    // Words such as "12.5" or "abc" clear the ok flag and are refused with the out-of-range
    // numbers. This happens before loading, so a bad size costs no decoding.
    if (!w_ok || !h_ok || width < 1 || height < 1 || width > 32768 || height > 32768)
        return cli_fail("WIDTH and HEIGHT must be whole numbers from 1 to 32768", 2);
    // Two sides within range can still make too large an area, so the product has a limit of its
    // own. The largest product here, 32768 x 32768 = 1,073,741,824, still fits a 32-bit int; the
    // wider type keeps the test right if the side limit is raised, as 65536 x 65536 would
    // overflow.
    if (int64_t(width) * height > MAX_DECODED_PIXELS)
        return cli_fail(
            QString("WIDTH x HEIGHT must be at most %1 megapixels").arg(MAX_DECODED_PIXELS / 1'000'000), 2);
    const ImageLoadResult loaded = load_image(args.positional[0]);
    if (!loaded.ok()) return cli_fail(loaded.error);
    return write_png(resize_lanczos(loaded.image, width, height), args.positional[1]);
}

// Groups Qt formats that differ in memory layout but hold the same channels. RGBX64 counts as RGB
// because its fourth channel is padding. A format without a name here is shown by its enum number,
// so ARGB32_Premultiplied prints as "Qt format 6".
QString describe_format(QImage::Format format) {
    switch (format) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            return "1-bit";
        case QImage::Format_Indexed8:
            return "palette 8-bit";
        case QImage::Format_Grayscale8:
            return "grey 8-bit";
        case QImage::Format_Grayscale16:
            return "grey 16-bit";
        case QImage::Format_RGB32:
        case QImage::Format_RGB888:
            return "RGB 8-bit";
        case QImage::Format_ARGB32:
        case QImage::Format_RGBA8888:
            return "RGBA 8-bit";
        case QImage::Format_RGBX64:
            return "RGB 16-bit";
        case QImage::Format_RGBA64:
            return "RGBA 16-bit";
        default:
            return QString("Qt format %1").arg(static_cast<int>(format));
    }
}

int info_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.size() != 1) return cli_fail("usage: info FILE", 2);
    const QString path = args.positional[0];
    // isFile is false for a folder as well as for a missing path, so both end here.
    if (!QFileInfo(path).isFile()) return cli_fail(QString("%1: no such file").arg(path));
    // The file ending alone picks the DDS road, in upper or lower case; a texture under another
    // ending goes to QImageReader.
    if (path.endsWith(".dds", Qt::CaseInsensitive)) {
        const ImageLoadResult dds = load_dds(path);
        if (!dds.ok()) return cli_fail(dds.error);
        std::printf("%s: DDS %dx%d, decoded as RGBA 8-bit\n", qUtf8Printable(path), dds.image.width(),
                    dds.image.height());
        return 0;
    }
    QImageReader reader(path);
    // Must be set before the reader first looks at the file. A PNG named photo.jpg is then
    // reported as PNG instead of being tried as JPEG.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return cli_fail(QString("%1: not a picture this program can read").arg(path));
    const QSize size = reader.size();
    if (!size.isValid()) return cli_fail(QString("%1: the picture's header is damaged").arg(path));
    // The temporary strings behind these pointers live until the end of the full statement, so
    // they may be used inside the call but not stored for later.
    std::printf("%s: %s %dx%d, %s\n", qUtf8Printable(path), reader.format().toUpper().constData(),
                size.width(), size.height(), qUtf8Printable(describe_format(reader.imageFormat())));
    return 0;
}

// The input's ending is not checked here; load_dds decides whether the content is usable.
int dds_decode_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.size() != 2) return cli_fail("usage: dds-decode IN.dds OUT.png", 2);
    const ImageLoadResult dds = load_dds(args.positional[0]);
    if (!dds.ok()) return cli_fail(dds.error);
    return write_png(dds.image, args.positional[1]);
}

const CliCommandRegistration resize_registration({"resize", "resize IN OUT WIDTH HEIGHT", resize_command});
const CliCommandRegistration info_registration({"info", "info FILE", info_command});
const CliCommandRegistration dds_registration({"dds-decode", "dds-decode IN.dds OUT.png",
                                               dds_decode_command});

}  // namespace
}  // namespace tarrowind
