// texconv: converts pictures into BC1/BC3 DDS textures with a mip chain. It accepts the command line of
// Microsoft's Texconv for the options the application uses, so the application can run either one.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/support/file_read.h"
#include "picture_reader.h"
#include "texconv_options.h"
#include "texture_encoder.h"

using namespace tarrowind;
using namespace tarrowind::texconv;

namespace {

// UTF-8 into a pipe, as the application reads it: the 8-bit code page of Windows cannot spell most folder
// names. A Windows console is given UTF-16, which it shows whatever its code page.
void write_text(FILE* stream, const QString& text) {
    std::fflush(stream);
#ifdef _WIN32
    HANDLE console = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) {
        DWORD written = 0;
        WriteConsoleW(console, text.utf16(), DWORD(text.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}
void out(const QString& text) {
    write_text(stdout, text);
}
void err(const QString& text) {
    write_text(stderr, text);
}

// Looks at every fourth byte from offset 3, the alpha of each RGBA pixel, and stops at the first
// one below 255. The answer only picks the word in the progress line.
bool has_transparency(const Image& img) {
    const uint8_t* p = img.data();
    for (size_t i = 3; i < img.byte_size(); i += 4)
        if (p[i] != 255) return true;
    return false;
}

// Converts one file; prints its progress lines and returns whether it succeeded.
bool convert_file(const QString& src, const Options& options) {
    const QString dir = options.output_dir.isEmpty() ? QDir::currentPath() : options.output_dir;
    const QString dest = QDir(dir).filePath(QFileInfo(src).completeBaseName() + ".dds");

    PictureRead loaded = read_picture(src);
    if (!loaded.error.isEmpty()) {
        err(QStringLiteral("reading %1 FAILED (%2)\n").arg(src, loaded.error));
        return false;
    }
    const Image& img = loaded.image;
    const int full = full_mip_count(img.width(), img.height());
    const int levels = options.mip_levels == 0 ? full : options.mip_levels;
    const QString input_format = options.srgb ? "R8G8B8A8_UNORM_SRGB" : "R8G8B8A8_UNORM";
    out(QStringLiteral("reading %1 (%2x%3 %4 2D)")
            .arg(src)
            .arg(img.width())
            .arg(img.height())
            .arg(input_format));
    if (levels > full) {
        out("\n");
        err(QStringLiteral(" FAILED [mipmaps]\n"));
        return false;
    }
    out(QStringLiteral(" as (%1x%2,%3 %4 2D %5)\n")
            .arg(img.width())
            .arg(img.height())
            .arg(levels)
            .arg(format_name(options.format, options.srgb))
            .arg(has_transparency(img) ? "a:NonOpaque" : "a:Opaque"));

    if (!options.overwrite && QFileInfo::exists(dest)) {
        err(QStringLiteral("ERROR: Output file already exists, use -y to overwrite:\n%1\n")
                .arg(QDir::toNativeSeparators(dest)));
        return false;
    }
    const QByteArray bytes =
        dds_file(build_mip_chain(std::move(loaded.image), levels, options.separate_alpha), options.format,
                 options.srgb);
    out(QStringLiteral("writing %1\n").arg(dest));
    if (const QString error = write_whole_file(bytes, dest); !error.isEmpty()) {
        err(QStringLiteral("writing %1 FAILED (%2)\n").arg(dest, error));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tarrowind::report_oversized_writes_as_errors();
    QCoreApplication app(argc, argv);
    const ParseResult parsed = parse_command_line(app.arguments().mid(1));
    if (!parsed.error.isEmpty()) {
        err(parsed.error + "\n");
        return 1;
    }
    const Options& options = parsed.options;
    if (!options.nologo) out("Tarrowind texconv: PNG to DDS texture converter (BC1, BC3)\n\n");
    if (options.help || options.files.isEmpty()) {
        out(usage_text());
        return options.help ? 0 : 1;
    }
    if (!options.output_dir.isEmpty() && !QFileInfo(options.output_dir).isDir()) {
        err(QStringLiteral("ERROR: Output directory does not exist: %1\n").arg(options.output_dir));
        return 1;
    }
    bool all_ok = true;
    for (const QString& file : options.files) all_ok = convert_file(file, options) && all_ok;
    return all_ok ? 0 : 1;
}
