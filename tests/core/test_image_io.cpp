// Decoding of every supported file kind into straight RGBA, the PNG round trip, and files that cannot be
// decoded: each gives an error naming the file instead of a picture.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/image/image_io.h"

using namespace tarrowind;

namespace {

const QString CODEC = QStringLiteral(TARROWIND_TEST_DATA "/golden/image/codec/");

QByteArray read_all(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(ImageIo, DecodesEveryKindToStraightRgba) {
    for (const char* name : {"rgba.png", "rgb.png", "grey.png", "grey_alpha.png", "palette.png", "rgba16.png",
                             "grey16.png", "photo.bmp", "lossless.webp", "photo.jpg"}) {
        SCOPED_TRACE(name);
        const ImageLoadResult got = load_image(CODEC + name);
        ASSERT_TRUE(got.ok()) << got.error.toStdString();
        const ImageLoadResult want = load_image(CODEC + "expect_" + QString(name).replace('.', '_') + ".png");
        ASSERT_TRUE(want.ok());
        EXPECT_TRUE(got.image == want.image);
    }
}

TEST(ImageIo, PngRoundTripKeepsEveryByte) {
    Image img(5, 3);
    for (size_t i = 0; i < img.byte_size(); ++i) img.data()[i] = static_cast<uint8_t>(i * 37 + 11);
    img.set_pixel(0, 0, {200, 100, 50, 0});  // colour under full transparency must survive too
    const ImageLoadResult back = decode_image(encode_png(img), "memory");
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.image == img);

    QTemporaryDir dir;
    const QString path = dir.filePath("out.png");
    write_all(path, "old contents");
    EXPECT_EQ(save_png(img, path), "");
    EXPECT_TRUE(load_image(path).image == img);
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
