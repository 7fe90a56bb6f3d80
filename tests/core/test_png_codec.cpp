// The icon PNG codec against the general one: same pixels for every layout it handles itself, the same
// answer for the ones it passes on, and a clear error for damaged files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <cstring>

#include "core/image/image_io.h"
#include "core/image/png_codec.h"
#include "core/image/random.h"

using namespace tarrowind;

namespace {

// Noise with smooth parts, so that the general encoder uses several row filters.
Image sample(int w, int h, uint64_t seed) {
    // The size is a precondition of the colour formulas: x * 3 and y * 5 must stay below 256 to
    // avoid wrapping. At 37 by 23 they reach 108 and 110.
    Image img(w, h);
    Random rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool noisy = (x / 8 + y / 8) % 2 == 0;
            // The first three columns have alpha 0 but still carry colour, so a codec that drops
            // the colour of invisible pixels fails the comparison. Braces evaluate left to right,
            // which fixes red before blue in the random sequence.
            img.set_pixel(x, y,
                          {uint8_t(noisy ? rng.randint(0, 255) : x * 3), uint8_t(y * 5),
                           uint8_t(noisy ? rng.randint(0, 255) : 40), uint8_t(x < 3 ? 0 : 200 + x % 50)});
        }
    return img;
}

QByteArray qt_png(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

QByteArray be32(uint32_t v) {
    // PNG integers are big-endian: a width of 37 becomes the bytes 00 00 00 25.
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

void append_chunk(QByteArray& png, const char* type, const QByteArray& body) {
    // The checksum covers type and body, while the length counts the body alone, so the two are
    // joined first. The type must have four characters.
    const QByteArray typed = QByteArray(type, 4) + body;
    png += be32(uint32_t(body.size())) + typed;
    png += be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// An RGBA PNG whose rows use the five row filters in turn.
QByteArray every_filter_png(const Image& img) {
    const int stride = img.width() * 4;
    QByteArray raw;
    std::vector<uint8_t> zero(stride, 0);
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* cur = img.row(y);
        // The row above the first one counts as zeros, hence the zero row for y = 0.
        const uint8_t* up = y ? img.row(y - 1) : zero.data();
        const int filter = y % 5;
        raw += char(filter);
        for (int i = 0; i < stride; ++i) {
            // Neighbours come from the unfiltered image, because a decoder predicts from bytes it
            // has already restored. Left neighbours are four bytes back, the same channel of the
            // previous pixel.
            const int a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // The last entry is the Paeth predictor, where ties go to a, then b. For a = 10, b =
            // 20, c = 15, p is 15 and the distances are 5, 5 and 0, so c is taken.
            const int predictor[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : (pb <= pc ? b : c)};
            // The difference is kept modulo 256; the decoder's addition wraps back the same way.
            raw += char(cur[i] - predictor[filter]);
        }
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length 5 is needed because the string holds zero bytes, which would otherwise
    // end it early.
    append_chunk(png, "IHDR", be32(img.width()) + be32(img.height()) + QByteArray("\x08\x06\x00\x00\x00", 5));
    append_chunk(png, "IDAT", qCompress(raw).mid(4));  // qCompress puts the length before a zlib stream
    append_chunk(png, "IEND", {});
    return png;
}

}  // namespace

// What Qt's own PNG reader makes of the bytes, as straight RGBA.
Image qt_decoded(const QByteArray& bytes) {
    const QImage rgba = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGBA8888);
    Image out(rgba.width(), rgba.height());
    for (int y = 0; y < rgba.height(); ++y) std::memcpy(out.row(y), rgba.constScanLine(y), rgba.width() * 4);
    return out;
}

TEST(PngCodec, DecodesPlainLayoutsLikeQtAndLeavesTheRestToIt) {
    const Image img = sample(37, 23, 7);
    // This QImage only wraps the pixels of img without copying them, so img has to outlive it.
    const QImage rgba(img.data(), img.width(), img.height(), img.width() * 4, QImage::Format_RGBA8888);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool plain;
    } cases[] = {
        {"own encoder, fastest", encode_plain_png(img, 1), true},
        {"own encoder, smallest", encode_plain_png(img, 9), true},
        {"every row filter", every_filter_png(img), true},
        {"Qt encoder, RGBA", qt_png(rgba), true},
        {"Qt encoder, RGB", qt_png(rgba.convertToFormat(QImage::Format_RGB888)), true},
        {"grey", qt_png(rgba.convertToFormat(QImage::Format_Grayscale8)), false},
        {"palette", qt_png(rgba.convertToFormat(QImage::Format_Indexed8)), false},
        {"16 bits", qt_png(rgba.convertToFormat(QImage::Format_RGBA64)), false},
    };
    for (const Case& c : cases) {
        // An empty optional means the layout is left to the general reader, while a damaged file
        // of a supported layout gives a result with an error. The value may therefore be read only
        // after the has_value check and the continue.
        const std::optional<ImageLoadResult> own = decode_plain_png(c.bytes, "x.png");
        ASSERT_EQ(own.has_value(), c.plain) << c.name;
        if (!c.plain) continue;
        ASSERT_TRUE(own->ok()) << c.name << ": " << own->error.toStdString();
        EXPECT_EQ(own->image, qt_decoded(c.bytes)) << c.name;
    }
    // These two compare with the source pixels themselves, so an error shared by both decoders
    // would show as well.
    EXPECT_EQ(decode_image(encode_png(img), "x.png").image, img);
    EXPECT_EQ(decode_image(every_filter_png(img), "x.png").image, img);
}

TEST(PngCodec, DamagedFilesFailWithTheirName) {
    const QByteArray good = encode_plain_png(sample(16, 16, 3), 1);
    QByteArray flipped = good;
    flipped[60] = char(flipped[60] ^ 0x55);  // inside the image data: the chunk checksum no longer matches
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the end of the chunk
    // before it.
    const QByteArray cases[] = {good.left(good.size() - 20), flipped, "not a png at all"};
    for (const QByteArray& bytes : cases) {
        const ImageLoadResult r = decode_image(bytes, "tank.png");
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains("tank.png")) << r.error.toStdString();
    }
}
