// Our texconv binary: its command line, output naming, exit codes, DDS header bytes, mip filtering, and
// independent readers (Pillow, ImageMagick) decoding every level it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QTemporaryDir>
#include <cmath>

#include "core/image/dds_reader.h"
#include "core/image/picture_data_check.h"
#include "core/packaging/dds_converter.h"
#include "support/test_files.h"

using namespace tarrowind;

using tarrowind::testing::read_file;

namespace {

struct ToolRun {
    // Stays -1 for a run that crashed, so a crash cannot pass for the exit code 1 of a reported
    // error.
    int exit_code = -1;
    QString out, err;
};

// Runs the built texconv to its end and collects both output streams. Arguments go to the program
// directly, with no shell quoting, and relative file names resolve against cwd. The wait has no
// time limit, so a texconv that hangs also hangs the test.
ToolRun run_texconv(const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(QStringLiteral(TARROWIND_APP_DIR "/texconv"), args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

uint32_t u32(const QByteArray& b, int at) {
    // char may be signed, so each byte is made unsigned first; otherwise a byte such as 0xA1 would
    // spread ones over the higher bits. The last one is widened further so that its shift stays
    // within an unsigned type.
    return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8) | (uint8_t(b[at + 2]) << 16) |
           (uint32_t(uint8_t(b[at + 3])) << 24);
}

// A noisy RGBA picture with smooth parts, like the application's marks.
void write_png(const QString& path, int w, int h) {
    QImage img(w, h, QImage::Format_RGBA8888);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, as the low bits of such a generator repeat quickly.
            // Blue thus stays between 96 and 96 + 15 * 4 = 156.
            const int noise = int(seed >> 28);
            img.setPixelColor(x, y,
                              QColor((x * 255) / std::max(1, w - 1), (y * 255) / std::max(1, h - 1),
                                     96 + noise * 4, (x + y) % 256));
        }
    ASSERT_TRUE(img.save(path));
}

// Gives each test a folder of its own, which serves as working directory and holds inputs and
// outputs.
class TexconvTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    QString dir() const { return tmp.path(); }
    QString path(const QString& name) const { return tmp.filePath(name); }
};

TEST_F(TexconvTest, OptionFormsAndTheHeaderTheyProduce) {
    write_png(path("pic.png"), 10, 6);
    // The rows mix dash and slash, separate, colon and equals values, and upper and lower case,
    // which must all be understood alike. They write the same pic.dds, so every row after the
    // first needs some form of the overwrite option. Without -m, or with -m 0, the full chain of
    // four levels is expected. A dxgi of 0 means that no DX10 header follows; the sRGB rows need
    // one.
    struct Case {
        QStringList args;
        const char* fourcc;
        uint32_t mips, dxgi;
        int block_bytes;
    } cases[] = {
        {{"-nologo", "-f", "DXT5", "-m", "1", "-o", dir(), path("pic.png")}, "DXT5", 1, 0, 16},
        {{"-f:dxt5", "/M=2", "-O", dir(), "-Y", "--", path("pic.png")}, "DXT5", 2, 0, 16},
        {{"/nologo", "-f=bc3_unorm", "-o", dir(), "--overwrite", path("pic.png")}, "DXT5", 4, 0, 16},
        {{"-f", "dxt5", "-m", "0", "-srgb", "-o", dir(), "-y", path("pic.png")}, "DX10", 4, 78, 16},
        {{"-f", "BC3_UNORM_SRGB", "-o", dir(), "-y", "-sepalpha", path("pic.png")}, "DX10", 4, 78, 16},
        {{"-f", "DXT1", "-m", "3", "-o", dir(), "-y", path("pic.png")}, "DXT1", 3, 0, 8},
    };
    // Blocks per level, with each side divided by 4 and rounded up: 10x6 needs 3 * 2, 5x3 needs 2
    // * 1, and the two smallest levels one block each.
    const int block_counts[] = {3 * 2, 2 * 1, 1, 1};  // 10x6, 5x3, 2x1, 1x1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = run_texconv(c.args, dir());
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString("writing %1").arg(path("pic.dds")))) << r.out.toStdString();
        const QByteArray dds = read_file(path("pic.dds"));
        // Fatal, because the field reads below index into the 128 header bytes without a check.
        ASSERT_GE(dds.size(), 128);
        EXPECT_EQ(dds.left(4), "DDS ");
        EXPECT_EQ(u32(dds, 4), 124u);
        // The flags announce caps, height, width, pixel format, mip count and linear size. They
        // are the same for a single level, so the mip count bit is set there too.
        EXPECT_EQ(u32(dds, 8), 0x000A1007u);
        EXPECT_EQ(u32(dds, 12), 6u);
        EXPECT_EQ(u32(dds, 16), 10u);
        // The size of the top level alone: 6 blocks make 96 bytes with DXT5 and 48 with DXT1.
        EXPECT_EQ(u32(dds, 20), uint32_t(3 * 2 * c.block_bytes));
        EXPECT_EQ(u32(dds, 24), 1u);
        EXPECT_EQ(u32(dds, 28), c.mips);
        EXPECT_EQ(u32(dds, 76), 32u);
        EXPECT_EQ(u32(dds, 80), 4u);
        EXPECT_EQ(dds.mid(84, 4), c.fourcc);
        // 0x1000 marks a texture; the bits for a complex surface and for mipmaps are added once
        // there is more than one level.
        EXPECT_EQ(u32(dds, 108), c.mips > 1 ? 0x401008u : 0x1000u);
        for (int at : {32, 72, 88, 104, 112, 116, 120, 124}) EXPECT_EQ(u32(dds, at), 0u) << at;
        int header = 128;
        // The DX10 header adds five 32-bit values, 20 bytes: the format, 3 for a 2D texture,
        // flags, an array size of 1 and more flags.
        if (c.dxgi) {
            EXPECT_EQ(u32(dds, 128), c.dxgi);
            EXPECT_EQ(u32(dds, 132), 3u);
            EXPECT_EQ(u32(dds, 136), 0u);
            EXPECT_EQ(u32(dds, 140), 1u);
            EXPECT_EQ(u32(dds, 144), 0u);
            header += 20;
        }
        int data = 0;
        // For the row with -m 0 and -srgb this gives (6 + 2 + 1 + 1) * 16 = 160 bytes after a
        // header of 148, so 308 in all.
        for (uint32_t i = 0; i < c.mips; ++i) data += block_counts[i] * c.block_bytes;
        EXPECT_EQ(dds.size(), header + data);
    }
}

TEST_F(TexconvTest, FullChainForOddAndThinSizes) {
    struct Case {
        // The longer side sets the number of levels: 17, 8, 4, 2, 1 makes five, while the shorter
        // side stays at 1 once it gets there.
        int w, h, levels;
    } cases[] = {{1, 1, 1}, {1, 7, 3}, {5, 3, 3}, {3, 1, 2}, {17, 4, 5}, {2, 130, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2").arg(c.w).arg(c.h).toStdString());
        write_png(path("odd.png"), c.w, c.h);
        const ToolRun r = run_texconv({"-y", "-m", "0", "odd.png"}, dir());
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        const QByteArray dds = read_file(path("odd.dds"));
        EXPECT_EQ(u32(dds, 28), uint32_t(c.levels));
        qsizetype expected = 128;
        // A level smaller than a block still takes a whole one. For 5x3: 2 + 1 + 1 blocks of 16
        // bytes after the header, 192 bytes.
        for (int i = 0, w = c.w, h = c.h; i < c.levels; ++i, w = std::max(1, w / 2), h = std::max(1, h / 2))
            expected += qsizetype((w + 3) / 4) * ((h + 3) / 4) * 16;
        EXPECT_EQ(dds.size(), expected);
        const ImageLoadResult decoded = decode_dds(dds, "odd.dds");
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.image.width(), c.w);
        EXPECT_EQ(decoded.image.height(), c.h);
    }
}

TEST_F(TexconvTest, ErrorsAndExitCodes) {
    write_png(path("pic.png"), 16, 16);
    QFile bad(path("broken.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x89PNG not really");
    bad.close();
    // A header declaring 16384x16384 pixels (1 GB decoded) in a file of a few bytes.
    QFile huge(path("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The explicit length of 33 is needed because the text contains zero bytes, at which a plain C
    // string would end. It covers the 8-byte signature and the 25-byte IHDR chunk. 16384 * 16384
    // is about 268 million pixels, and the expected message names that size, not the absent pixel
    // data.
    huge.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\0\0\0\0", 33));
    huge.close();
    struct Case {
        QStringList args;
        // A part of the error output that ties the failure to its cause; the exit code is 1 in
        // every row and could not tell them apart.
        const char* err_part;
    };
    std::vector<Case> cases = {
        {{path("huge.png")}, "16384x16384 pixels, more than the limit of 100 megapixels"},
        {{"-zz", path("pic.png")}, "ERROR: Unknown option: -zz"},
        {{"-f", "BC7_UNORM", path("pic.png")}, "Invalid value specified with -f (BC7_UNORM)"},
        {{"-m", "x", path("pic.png")}, "Invalid value specified with -m (x)"},
        {{"-o"}, "Missing value"},
        {{"-m", "6", path("pic.png")}, " FAILED [mipmaps]"},
        {{"-o", path("missing"), path("pic.png")}, "missing"},
        {{path("broken.png")}, "FAILED"},
        {{path("nothing.png")}, "FAILED"},
    };
#ifdef Q_OS_UNIX
    // Opening a pipe that nobody writes to blocks, and /dev/zero has no end. Both must be refused
    // before they are read, or run_texconv would wait forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    cases.push_back({{path("pipe.png")}, "it is not a regular file"});
    cases.push_back({{"/dev/zero"}, "it is not a regular file"});
#endif
    for (const Case& c : cases) {
        const ToolRun r = run_texconv(c.args, dir());
        EXPECT_EQ(r.exit_code, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err_part)) << r.err.toStdString();
    }
    // No failed run may leave an output behind. This has to come before the next run, which does
    // write pic.dds.
    EXPECT_TRUE(QDir(dir()).entryList({"*.dds"}).isEmpty());

    // -m 5 is the whole chain of 16x16 and allowed; one bad file among good ones still fails the run.
    ToolRun r = run_texconv({"-m", "5", path("pic.png"), path("broken.png")}, dir());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(QFileInfo::exists(path("pic.dds")));
}

// A 24-bit TGA of 8x8 grey pixels, plain or run-length encoded (one run per row).
QByteArray tga(bool rle) {
    QByteArray b(18, '\0');
    // Type 10 is run-length encoded true colour, type 2 the plain form. Just the low bytes of
    // width and height are set, which is enough for 8.
    b[2] = rle ? 10 : 2;
    b[12] = 8, b[14] = 8, b[16] = 24;
    // A run packet has its high bit set and holds the count minus one, so 0x80 | 7 repeats the
    // next three bytes for 8 pixels. A row then takes 4 bytes where the plain form takes 24.
    for (int y = 0; y < 8; ++y) {
        if (rle)
            b += char(0x80 | 7), b += QByteArray(3, char(40 * y));
        else
            b += QByteArray(8 * 3, char(40 * y));
    }
    return b;
}

// Pictures cut short: the pixel data does not fit the file, so texconv refuses them as the core decoder
// does, where whole ones convert.
TEST_F(TexconvTest, TruncatedBmpAndTgaAreRefused) {
    QImage picture(8, 8, QImage::Format_RGB888);
    picture.fill(QColor(10, 20, 30));
    ASSERT_TRUE(picture.save(path("whole.bmp")));
    const QByteArray bmp = read_file(path("whole.bmp"));
    // The cuts fall at different places: the BMP loses all its pixels after 54 header bytes, the
    // plain TGA keeps 64 of 192 pixel bytes, and the encoded one keeps five rows and then stops
    // inside the sixth packet.
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"whole.bmp", bmp, true},           {"headers_only.bmp", bmp.left(54), false},
        {"whole.tga", tga(false), true},    {"third.tga", tga(false).left(18 + 64), false},
        {"whole_rle.tga", tga(true), true}, {"cut_rle.tga", tga(true).left(18 + 4 * 5 + 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarrowind::testing::write_file(path(c.name), c.bytes);
        // whole.bmp and whole.tga share the output name whole.dds, so the second one needs -y.
        const ToolRun r = run_texconv({"-y", path(c.name)}, dir());
        const QString dds = path(QFileInfo(c.name).completeBaseName() + ".dds");
        EXPECT_EQ(r.exit_code, c.whole ? 0 : 1) << r.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(dds), c.whole);
        if (!c.whole) {
            EXPECT_TRUE(r.err.contains("data is truncated")) << r.err.toStdString();
        }
        // The core's own check must agree with texconv on each file; an empty text means that no
        // problem was found.
        EXPECT_EQ(picture_truncation_problem(c.bytes, c.name).isEmpty(), c.whole);
    }
}

TEST_F(TexconvTest, ExistingOutputIsOnlyReplacedWithOverwrite) {
    // The extra dot checks that just the last suffix is exchanged, giving my.set.dds and not
    // my.dds.
    write_png(path("my.set.png"), 8, 8);
    QFile old(path("my.set.dds"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ToolRun r = run_texconv({"my.set.png"}, dir());  // no -o: the current folder
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err.contains("ERROR: Output file already exists, use -y to overwrite:"))
        << r.err.toStdString();
    EXPECT_EQ(read_file(path("my.set.dds")), "old");

    r = run_texconv({"-y", "my.set.png"}, dir());
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(read_file(path("my.set.dds")).left(4), "DDS ");
}

// Decodes mip level `level` of a BC3 file written without DX10 header by giving it a header of its own.
Image decode_level(const QByteArray& dds, int w, int h, int level) {
    // Adds up the blocks of the levels before the wanted one, while the loop halves w and h to
    // that level's size. For level 1 of a 4x4 picture the offset is 128 + 16 = 144.
    qsizetype offset = 128;
    for (int i = 0; i < level; ++i, w = std::max(1, w / 2), h = std::max(1, h / 2))
        offset += qsizetype(std::max(1, (w + 3) / 4)) * std::max(1, (h + 3) / 4) * 16;
    // The copied header still states the full mip count and the smaller levels stay attached; just
    // height and width are rewritten, low byte first, so the wanted level is decoded as the top
    // one.
    QByteArray file = dds.left(128) + dds.mid(offset);
    for (int i = 0; i < 4; ++i) {
        file[12 + i] = char((h >> (8 * i)) & 0xFF);
        file[16 + i] = char((w >> (8 * i)) & 0xFF);
    }
    const ImageLoadResult r = decode_dds(file, "level");
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.image;
}

TEST_F(TexconvTest, MipFilterWeightsColourByAlphaUnlessSeparateAlpha) {
    // Each 2x2 quad: two opaque red texels, two transparent green ones.
    QImage img(4, 4, QImage::Format_RGBA8888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixelColor(x, y, x % 2 ? QColor(0, 255, 0, 0) : QColor(255, 0, 0, 255));
    ASSERT_TRUE(img.save(path("quad.png")));
    // Alpha averages to 127.5, so 128, either way. Weighted by alpha, the transparent green does
    // not count and red stays 255; averaged separately, red and green both come to 128.
    struct Case {
        QStringList extra;
        Rgba expected;
    } cases[] = {{{}, {255, 0, 0, 128}}, {{"--separate-alpha"}, {128, 128, 0, 128}}};
    for (const Case& c : cases) {
        const ToolRun r = run_texconv(QStringList{"-y", "-m", "2"} << c.extra << "quad.png", dir());
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        const Image level1 = decode_level(read_file(path("quad.dds")), 4, 4, 1);
        ASSERT_EQ(level1.width(), 2);
        const Rgba p = level1.pixel(1, 1);
        // The tolerance covers the 5 and 6 bit colour endpoints of BC3; its alpha endpoints have 8
        // bits, so alpha must match exactly.
        EXPECT_NEAR(p.r, c.expected.r, 4);
        EXPECT_NEAR(p.g, c.expected.g, 4);
        EXPECT_NEAR(p.b, c.expected.b, 4);
        EXPECT_EQ(p.a, c.expected.a);
    }
}

TEST_F(TexconvTest, ConverterRunnerFindsOurTexconvInTheApplicationFolder) {
    write_png(path("mark.png"), 64, 32);
    // The folder is made first because texconv fails on an output folder that does not exist, as
    // the error cases show.
    QDir().mkpath(path("out"));
    const DdsConversionResult r =
        convert_png_to_dds(TARROWIND_APP_DIR, path("mark.png"), path("out"), "dxt5", 7, {"--separate-alpha"});
    ASSERT_TRUE(r.success) << r.error.toStdString();
    const ImageLoadResult decoded = load_dds(r.dds_path);
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.image.width(), 64);
    // A second run without overwriting fails: the caller must remove the old output first.
    EXPECT_FALSE(convert_png_to_dds(TARROWIND_APP_DIR, path("mark.png"), path("out"), "dxt5", 7).success);
}

// Pillow and ImageMagick decode the file; every level, cut out with a header of its own, decodes in
// Pillow at the right size and close to a box-filtered source; our reader matches Pillow's top level.
TEST_F(TexconvTest, IndependentReadersDecodeEveryLevel) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the independent readers are python3 with Pillow and ImageMagick, Linux programs";
#endif
    if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    // Colours on one line in RGB space but varying across the picture: every block is representable, so
    // a level that is cut out wrongly or filtered from the wrong texels stands out against the reference.
    QImage img(96, 40, QImage::Format_RGBA8888);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x) {
            // The divisor is the largest value of x + 2 * y, 95 + 78 = 173, so v runs from 0 to
            // 255 exactly.
            const int v = (x + 2 * y) * 255 / (95 + 2 * 39);
            img.setPixelColor(x, y, QColor(v, 255 - v, v / 2));
        }
    ASSERT_TRUE(img.save(path("wide.png")));
    const ToolRun r = run_texconv({"-nologo", "wide.png"}, dir());
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();

    QProcess py;
    py.setWorkingDirectory(dir());
    py.start("/usr/bin/python3", {QStringLiteral(TARROWIND_TEST_DATA "/dds/check_levels.py"), "wide.dds",
                                  "wide.png", "top.rgba"});
    py.waitForFinished(-1);
    const QString out = QString::fromUtf8(py.readAllStandardOutput());
    // The script reports absent Pillow with exit code 77. This has to be tested before the check
    // for 0, which would turn the skip into a failure.
    if (py.exitCode() == 77) GTEST_SKIP() << "Pillow missing";
    ASSERT_EQ(py.exitCode(), 0) << out.toStdString() << py.readAllStandardError().toStdString();
    // 96, 48, 24, 12, 6, 3 and 1 pixels wide: seven levels, as no -m was given.
    EXPECT_TRUE(out.contains("levels 7")) << out.toStdString();

    const Image ours = load_dds(path("wide.dds")).image;
    const QByteArray pillow = read_file(path("top.rgba"));
    // Fatal, since the loop below uses one index for both buffers; 96 * 40 pixels of four bytes
    // make 15360.
    ASSERT_EQ(qsizetype(ours.byte_size()), pillow.size());
    int max_diff = 0;
    for (qsizetype i = 0; i < pillow.size(); ++i)
        max_diff = std::max(max_diff, std::abs(int(ours.data()[i]) - int(uint8_t(pillow[i]))));
    // Decoders may round interpolated colours differently, so a difference of one step is
    // accepted.
    EXPECT_LE(max_diff, 1);

    if (QFileInfo::exists("/usr/bin/convert")) {
        QProcess im;
        im.setWorkingDirectory(dir());
        // The info: target prints the size and writes no picture. Just the start of the output is
        // compared, so text after the first size does no harm.
        im.start("/usr/bin/convert", {"wide.dds", "-format", "%wx%h", "info:"});
        im.waitForFinished(-1);
        EXPECT_EQ(im.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(im.readAllStandardOutput()).startsWith("96x40"));
    }
}

}  // namespace
