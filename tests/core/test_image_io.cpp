// Decoding of every supported file kind into straight RGBA, the PNG round trip, and files that cannot be
// decoded: each gives an error naming the file instead of a picture.

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>

#include "core/image/dds_reader.h"
#include "core/image/image_io.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tarrowind;

namespace {

// The macro is joined to the literal at compile time; the closing slash lets file names be
// appended directly.
const QString CODEC = QStringLiteral(TARROWIND_TEST_DATA "/golden/image/codec/");

// EXPECT is used because ASSERT cannot return from a function that has a value to give back. A
// file that does not open yields empty bytes and a recorded failure.
QByteArray read_all(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A failed ASSERT leaves this helper but not the test that called it. The file is closed when f
// goes out of scope, so the bytes are written before a loader opens the path.
void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// PNG stores numbers with the high byte first: 16384 (0x4000) becomes 00 00 40 00.
void put_be32(QByteArray& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}
// BMP and DDS store the low byte first, in fields of differing width: 24 in two bytes becomes 18
// 00.
void put_le(QByteArray& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// The CRC-32 that PNG uses, worked out bit by bit. The cast to uint8_t matters where char is
// signed: a byte such as 0x89 would otherwise be sign-extended and flip the upper 24 bits too.
uint32_t crc32_of(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char ch : bytes) {
        crc ^= uint8_t(ch);
        // 0 - (crc & 1) is either zero or all ones, so the polynomial is applied exactly when the
        // bit shifted out was set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length counts the body alone, while the checksum covers type and body together; hence the
// joined copy.
void put_chunk(QByteArray& png, const char* type, const QByteArray& body) {
    put_be32(png, uint32_t(body.size()));
    const QByteArray typed = QByteArray(type) + body;
    png += typed;
    put_be32(png, crc32_of(typed));
}

// A PNG whose header declares the size and layout; its image data is a few bytes, far too short.
QByteArray png_declaring(uint32_t width, uint32_t height, int colour) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    // Bit depth 8 and the colour type, then three zero bytes for compression, filter and
    // interlace, complete the 13 bytes of the header.
    ihdr += char(8);
    ihdr += char(colour);
    ihdr += QByteArray(3, '\0');
    put_chunk(png, "IHDR", ihdr);
    // The length is spelled out because the body contains zero bytes, at which a plain C string
    // would end.
    put_chunk(png, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    put_chunk(png, "IEND", {});
    return png;
}

// An uncompressed 24-bit BMP of the given size with a striped pattern.
QByteArray bmp(int width, int height) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, a
    // width of 64 needs exactly 192.
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray out("BM");
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. For 64x64 the pixels
    // add 192 * 64 = 12288, making 12342 in total.
    put_le(out, 54 + row * height, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, width, 4);
    put_le(out, height, 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, row * height, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    // Eight zero bytes fill two fields at once, the two colour counts.
    put_le(out, 0, 8);
    for (int i = 0; i < row * height; ++i) out += char(i * 7);
    return out;
}

// The 128-byte header of a BC1 texture of the given size, without its blocks.
QByteArray dds_header_declaring(uint32_t width, uint32_t height) {
    QByteArray out("DDS ");
    // Height comes before width in this header. The pieces must add up to 128 bytes: 4 + 28 + 44 +
    // 8 + 4 + 20 + 4 + 16.
    for (uint32_t v : {124u, 0x1007u, height, width, 0u, 0u, 1u}) put_le(out, v, 4);
    out += QByteArray(44, '\0');
    for (uint32_t v : {32u, 4u}) put_le(out, v, 4);
    out += "DXT1";
    out += QByteArray(20, '\0');
    put_le(out, 0x1000, 4);
    out += QByteArray(16, '\0');
    return out;
}

}  // namespace

// Input that would cost gigabytes, block forever or decode as garbage is refused at once with a message
// naming the file.
TEST(ImageIo, HostilePicturesAreRefusedWithAMessage) {
    QTemporaryDir dir;
    const QByteArray good_bmp = bmp(64, 64);
    // The whole picture has to load first; only then can the failure of its first half below be
    // put down to the cut.
    write_all(dir.filePath("good.bmp"), good_bmp);
    ASSERT_TRUE(load_image(dir.filePath("good.bmp")).ok());
    // The error is a fragment that the message must contain. Cases that name no loader go through
    // load_image, the others call the DDS reader directly.
    struct Case {
        const char* name;
        QByteArray bytes;  // written to `name` in the folder, unless `path` is given
        QString path;
        const char* error;
        std::function<ImageLoadResult(const QString&)> load = load_image;
    };
    // 10001x10000 is 100,010,000 pixels, just 10,000 over the limit, so it tests the limit
    // closely; 16384x16384 is about 268 megapixels.
    std::vector<Case> cases = {
        {"plain_rgba_16384.png",
         png_declaring(16384, 16384, 6),
         {},
         "16384x16384 pixels, more than the limit of 100 megapixels"},
        {"plain_rgb_10001.png",
         png_declaring(10001, 10000, 2),
         {},
         "10001x10000 pixels, more than the limit"},
        {"general_rgba_20000.png",
         png_declaring(20000, 20000, 6),
         {},
         "20000x20000 pixels, more than the limit"},
        {"grey_12000.png", png_declaring(12000, 12000, 0), {}, "12000x12000 pixels, more than the limit"},
        {"cut.bmp", good_bmp.left(good_bmp.size() / 2), {}, "the BMP data is truncated"},
        {"bc1_16384.dds",
         dds_header_declaring(16384, 16384),
         {},
         "16384x16384 pixels, more than the limit",
         load_dds},
        {"folder", {}, dir.path(), "it is not a regular file"},
        {"folder as dds", {}, dir.path(), "it is not a regular file", load_dds},
    };
#ifdef Q_OS_UNIX
    // This device never reports an end, so reading it to the end would not finish.
    cases.push_back({"zero device", {}, "/dev/zero", "it is not a regular file"});
    cases.push_back({"zero device as dds", {}, "/dev/zero", "it is not a regular file", load_dds});
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // kind of file has to be checked before it is opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
    cases.push_back({"named pipe", {}, dir.filePath("pipe.png"), "it is not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = c.path;
        if (path.isEmpty()) {
            path = dir.filePath(c.name);
            write_all(path, c.bytes);
        }
        const ImageLoadResult r = c.load(path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.image.is_null());
        // The message must carry both the full path and the reason.
        EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(c.error)) << r.error.toStdString();
    }
}

TEST(ImageIo, DecodesEveryKindToStraightRgba) {
    for (const char* name : {"rgba.png", "rgb.png", "grey.png", "grey_alpha.png", "palette.png", "rgba16.png",
                             "grey16.png", "photo.bmp", "lossless.webp", "photo.jpg"}) {
        SCOPED_TRACE(name);
        // A missing plugin skips this one file, so the remaining formats are still compared; the
        // check after the loop then reports the gap.
        if (QString(name).endsWith(".webp") && !QImageReader::supportedImageFormats().contains("webp"))
            continue;
        const ImageLoadResult got = load_image(CODEC + name);
        ASSERT_TRUE(got.ok()) << got.error.toStdString();
        // The dot of the name becomes an underscore: rgba.png is compared with
        // expect_rgba_png.png.
        const ImageLoadResult want = load_image(CODEC + "expect_" + QString(name).replace('.', '_') + ".png");
        ASSERT_TRUE(want.ok());
        EXPECT_TRUE(got.image == want.image);
    }
    // This stands after the loop because FAIL and GTEST_SKIP both leave the test at once.
    if (!QImageReader::supportedImageFormats().contains("webp")) {
#ifdef Q_OS_WIN
        FAIL() << "lossless.webp: no WEBP plugin in imageformats/ (the release ships qwebp.dll)";
#else
        GTEST_SKIP() << "lossless.webp: this Qt has no WEBP image plugin";
#endif
    }
}

TEST(ImageIo, PngRoundTripKeepsEveryByte) {
    Image img(5, 3);
    // The factor 37 is odd, so the values do not repeat within 256 bytes: they start 11, 48, 85,
    // and byte 7 wraps from 270 to 14. Swapped channels or pixels therefore show up.
    for (size_t i = 0; i < img.byte_size(); ++i) img.data()[i] = static_cast<uint8_t>(i * 37 + 11);
    img.set_pixel(0, 0, {200, 100, 50, 0});  // colour under full transparency must survive too
    const ImageLoadResult back = decode_image(encode_png(img), "memory");
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.image == img);

    QTemporaryDir dir;
    const QString path = dir.filePath("out.png");
    // The target already exists, so saving has to replace its contents, not just create a file.
    write_all(path, "old contents");
    EXPECT_EQ(save_png(img, path), "");
    EXPECT_TRUE(load_image(path).image == img);
    // An empty text means success; a missing parent folder is not created but reported.
    EXPECT_NE(save_png(img, dir.filePath("missing/folder/out.png")), "");
}

TEST(ImageIo, UndecodableFilesGiveAnErrorNamingTheFile) {
    QTemporaryDir dir;
    const QByteArray png = read_all(CODEC + "rgba.png");
    const QByteArray jpg = read_all(CODEC + "photo.jpg");
    const QByteArray webp = read_all(CODEC + "lossless.webp");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cut files start like real ones, so recognising the format is not enough to pass. Sixteen
    // bytes of a PNG hold the signature and the length and type of the first chunk, but not yet
    // the width.
    const Case cases[] = {
        {"empty.png", QByteArray()},
        {"cut.png", png.left(png.size() / 2)},
        {"header_only.png", png.left(16)},
        {"cut.jpg", jpg.left(jpg.size() / 2)},
        {"cut.webp", webp.left(webp.size() / 2)},
        {"garbage.png", QByteArray(300, '\x5a')},
        {"text.bmp", QByteArray("BM this is not a bitmap")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        write_all(path, c.bytes);
        const ImageLoadResult r = load_image(path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
        EXPECT_TRUE(r.image.is_null());
    }
    const ImageLoadResult missing = load_image(dir.filePath("nothing_here.png"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error.contains("nothing_here.png"));
}
