#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/image/image_io.h"

namespace {

struct CliRun {
    int code = -1;
    QString out, err;
};

CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QString(TARROWIND_APP_DIR) + "/tarrowind-cli", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(CliTools, ImageCommandsWriteWhatTheySay) {
    QTemporaryDir tmp;
    tarrowind::Image img(38, 30, {200, 100, 50, 255});
    img.set_pixel(0, 0, {0, 0, 0, 0});
    ASSERT_EQ(tarrowind::save_png(img, tmp.filePath("in.png")), "");

    EXPECT_EQ(cli({"resize", tmp.filePath("in.png"), tmp.filePath("small.png"), "19", "15"}).code, 0);
    EXPECT_EQ(tarrowind::load_image(tmp.filePath("small.png")).image.width(), 19);

    const CliRun info = cli({"info", tmp.filePath("small.png")});
    EXPECT_EQ(info.code, 0);
    EXPECT_TRUE(info.out.contains("PNG 19x15, RGBA 8-bit")) << info.out.toStdString();

    EXPECT_EQ(cli({"filter", tmp.filePath("in.png"), tmp.filePath("gold.png"), "--mode", "gold", "--intensity", "0.48"}).code, 0);
    EXPECT_EQ(tarrowind::load_image(tmp.filePath("gold.png")).image.width(), 38);

    QDir(tmp.path()).mkpath("build/res/gui");
    QFile::copy(tmp.filePath("in.png"), tmp.filePath("build/res/gui/in.png"));
    EXPECT_EQ(cli({"pack", tmp.filePath("build"), tmp.filePath("x.wotmod")}).code, 0);
    EXPECT_TRUE(QFile::exists(tmp.filePath("x.wotmod")));

    EXPECT_EQ(cli({"--version"}).out.trimmed(), "tarrowind-cli V4");
}

TEST(CliTools, FailuresExitNonZeroWithOneLine) {
    QTemporaryDir tmp;
    QFile junk(tmp.filePath("junk.dds"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("DDS garbage");
    junk.close();
    const QStringList cases[] = {
        {"no-such-command"},
        {"resize", tmp.filePath("missing.png"), tmp.filePath("o.png"), "10", "10"},
        {"resize", tmp.filePath("missing.png"), tmp.filePath("o.png"), "0", "10"},
        {"info", tmp.filePath("missing.png")},
        {"dds-decode", tmp.filePath("junk.dds"), tmp.filePath("o.png")},
        {"filter", tmp.filePath("missing.png"), tmp.filePath("o.png"), "--intensity", "lots"},
        {"pack", tmp.filePath("build")},
    };
    for (const QStringList& args : cases) {
        const CliRun run = cli(args);
        EXPECT_NE(run.code, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(tmp.filePath("o.png")));
}
