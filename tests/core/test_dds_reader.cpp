// The DDS decoder: each supported layout on hand-made blocks, and rejection of truncated or lying files.
#include <gtest/gtest.h>

#include <QByteArray>

#include "core/image/dds_reader.h"

using namespace tarrowind;

namespace {

// Writes the value with its lowest byte first, so 124 becomes 7C 00 00 00. The array must already
// reach at + 4.
void put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Builds the four magic bytes and the 124-byte header, with offsets counted from the start of the
// file; height comes before width. Without a fourcc its four bytes stay zero, and the bit count
// and masks describe the texels instead.
QByteArray header(int w, int h, uint32_t pf_flags, const char* fourcc, uint32_t bits = 0,
                  std::array<uint32_t, 4> masks = {}) {
    QByteArray b(128, '\0');
    b.replace(0, 4, "DDS ");
    put32(b, 4, 124);
    put32(b, 8, 0x1007);
    put32(b, 12, uint32_t(h));
    put32(b, 16, uint32_t(w));
    put32(b, 76, 32);
    put32(b, 80, pf_flags);
    if (fourcc) b.replace(84, 4, fourcc);
    put32(b, 88, bits);
    for (int i = 0; i < 4; ++i) put32(b, 92 + 4 * i, masks[i]);
    put32(b, 108, 0x1000);
    return b;
}

// The code "DX10" announces 20 more bytes that name the format by number, so the texel data starts
// at byte 148.
QByteArray dx10_header(int w, int h, uint32_t dxgi) {
    QByteArray b = header(w, h, 0x4, "DX10");
    QByteArray ext(20, '\0');
    put32(ext, 0, dxgi);
    put32(ext, 4, 3);
    put32(ext, 12, 1);
    return b + ext;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// Colour endpoints pure red (0xF800) and pure blue (0x001F); texel i uses index i % 4.
const QByteArray RED_BLUE_4 = bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});
// The endpoints are swapped, so the first is the smaller number, which in BC1 selects three
// colours and a transparent fourth. Each 0xE4 is 11 10 01 00 in binary and is read from the low
// end: indices 0, 1, 2, 3 along a row.
const QByteArray BLUE_RED_3 = bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4});

// ASSERT macros work only in functions returning void, so this uses EXPECT and returns the image
// even after a failure. The callers check the size where they need to stop early.
Image decode_ok(const QByteArray& file) {
    const ImageLoadResult r = decode_dds(file, "t.dds");
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.image;
}

TEST(DdsReader, Bc1FourColourAndPunchThroughBlocks) {
    Image img = decode_ok(header(4, 4, 0x4, "DXT1") + RED_BLUE_4);
    ASSERT_EQ(img.width(), 4);
    EXPECT_EQ(img.pixel(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(img.pixel(1, 0), (Rgba{0, 0, 255, 255}));
    // Index 2 is two thirds of the first endpoint and one third of the second: 255 * 2 / 3 = 170
    // red and 85 blue.
    EXPECT_EQ(img.pixel(2, 0), (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(img.pixel(3, 3), (Rgba{85, 0, 170, 255}));

    img = decode_ok(header(4, 4, 0x4, "DXT1") + BLUE_RED_3);
    // The middle of the two endpoints is 127.5, rounded up to 128.
    EXPECT_EQ(img.pixel(2, 0), (Rgba{128, 0, 128, 255}));
    EXPECT_EQ(img.pixel(3, 0), (Rgba{0, 0, 0, 0}));
}

TEST(DdsReader, Bc2AndBc3AlphaWithAlwaysFourColours) {
    // BC2: explicit 4-bit alpha, texel i gets alpha i * 17; the colour block never punches through.
    QByteArray bc2 = bytes({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}) + BLUE_RED_3;
    Image img = decode_ok(header(4, 4, 0x4, "DXT3") + bc2);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.pixel(i % 4, i / 4).a, i * 17) << i;
    // The same block in BC1 would make this texel transparent. Here index 3 is one third blue and
    // two thirds red, and the alpha is 3 * 17 = 51.
    EXPECT_EQ(img.pixel(3, 0), (Rgba{170, 0, 85, 51}));

    // BC3, eight-value mode (255 > 0): index 2 is (6*255 + 0)/7, rounded; texels use indices 0..7, 0..7.
    QByteArray alpha8 = bytes({255, 0, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA});
    // The bytes 88 C6 FA form the number 0xFAC688, which read three bits at a time from the low
    // end gives the indices 0 to 7. They cover two rows, and the repeat covers the other two.
    img = decode_ok(header(4, 4, 0x4, "DXT5") + alpha8 + RED_BLUE_4);
    const int expected8[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.pixel(i % 4, i / 4).a, expected8[i % 8]) << i;
    EXPECT_EQ(img.pixel(2, 0).r, 170);

    // Six-value mode (0 <= 255): indices 6 and 7 are 0 and 255.
    QByteArray alpha6 = bytes({0, 255, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA});
    img = decode_ok(header(4, 4, 0x4, "DXT5") + alpha6 + RED_BLUE_4);
    // Four values lie between the ends in steps of 255 / 5 = 51.
    const int expected6[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.pixel(i % 4, i / 4).a, expected6[i % 8]) << i;
}

TEST(DdsReader, PartialBlocksAtTheEdgesAndDx10Header) {
    // 5x3 BC3 with sRGB format: two blocks side by side; pixel (4, 2) comes from texel (0, 2) of block two.
    const QByteArray opaque = bytes({255, 255, 0, 0, 0, 0, 0, 0});
    const QByteArray all_red = bytes({0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0});
    const QByteArray all_blue = bytes({0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55});
    // The file stores whole blocks: 5 pixels need two across and 3 rows need one down, so 32 bytes
    // of data serve 15 visible pixels and the remaining texels are dropped.
    Image img = decode_ok(dx10_header(5, 3, 78) + opaque + all_red + opaque + all_blue);
    ASSERT_EQ(img.width(), 5);
    ASSERT_EQ(img.height(), 3);
    EXPECT_EQ(img.pixel(3, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(img.pixel(4, 2), (Rgba{0, 0, 255, 255}));
}

TEST(DdsReader, Uncompressed32BitByMasksAndDxgiFormat) {
    const QByteArray texels = bytes({1, 2, 3, 4, 5, 6, 7, 8});
    // The texel bytes are the same throughout, so only the header decides the order: a red mask of
    // 0xFF takes the first byte, 0xFF0000 the third. In the third case the flags leave out alpha,
    // so its mask is ignored and alpha becomes 255.
    struct Case {
        QByteArray head;
        Rgba first;
    } cases[] = {
        {header(2, 1, 0x41, nullptr, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}), {1, 2, 3, 4}},
        {header(2, 1, 0x41, nullptr, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {3, 2, 1, 4}},
        {header(2, 1, 0x40, nullptr, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {3, 2, 1, 255}},
        {dx10_header(2, 1, 28), {1, 2, 3, 4}},
        {dx10_header(2, 1, 87), {3, 2, 1, 4}},
        {dx10_header(2, 1, 88), {3, 2, 1, 255}},
    };
    for (const Case& c : cases) {
        const Image img = decode_ok(c.head + texels);
        ASSERT_EQ(img.width(), 2);
        EXPECT_EQ(img.pixel(0, 0), c.first);
    }
}

TEST(DdsReader, BrokenOrUnsupportedFilesGiveErrorsNamingTheFile) {
    QByteArray lying_size = header(4, 4, 0x4, "DXT5");
    put32(lying_size, 4, 100);
    QByteArray dx10_volume = dx10_header(4, 4, 77);
    put32(dx10_volume, 132, 4);
    const QByteArray block16(16, '\0');
    // Data that is too short is refused even by one byte: a 4x4 DXT5 image needs 16 and gets 15.
    // The largest header asks for 65535 * 65535 blocks of 8 bytes, about 34 thousand million,
    // which would not fit in 32 bits.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("PNG not a dds"),
        header(4, 4, 0x4, "DXT5").left(127),
        lying_size + block16,
        header(0, 4, 0x4, "DXT5"),
        header(40000, 4, 0x4, "DXT5") + block16,
        header(4, 4, 0x4, "DXT5") + block16.left(15),
        header(65536 * 4 - 4, 65536 * 4 - 4, 0x4, "DXT1"),  // rejected, not multiplied past the file
        header(8, 8, 0x4, "ATI2") + block16 + block16 + block16 + block16,
        header(4, 4, 0x40, nullptr, 24, {0xFF0000, 0xFF00, 0xFF, 0}) + QByteArray(48, '\0'),
        header(4, 4, 0x41, nullptr, 32, {0xF00, 0xF0, 0xF, 0xF000}) + QByteArray(64, '\0'),
        header(4, 4, 0x4, "DX10"),
        dx10_header(4, 4, 98) + block16,
        dx10_volume + block16,
        dx10_header(8, 4, 71) + block16.left(15),
    };
    for (const QByteArray& file : cases) {
        const ImageLoadResult r = decode_dds(file, "broken.dds");
        EXPECT_FALSE(r.ok()) << file.size();
        EXPECT_TRUE(r.error.startsWith("broken.dds: ")) << r.error.toStdString();
        EXPECT_TRUE(r.image.is_null());
    }
}

TEST(DdsReader, LoadReportsAMissingFile) {
    const ImageLoadResult r = load_dds("/nonexistent/x.dds");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains("/nonexistent/x.dds"));
}

}  // namespace
