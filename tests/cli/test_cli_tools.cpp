/*
 * Runs command lines through cli() and checks the exit code, the printed text and the files left
 * on disk. Each test builds its input in a temporary folder of its own, so the tests share no
 * state. One test follows commands that succeed; the tables of bad arguments and bad files expect
 * a non-zero exit, an explanation on standard error and no output picture. The remaining tests
 * cover the private runtime folder on Unix and the reasons batch gives for refusing a
 * configuration.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli_run.h"
#include "core/image/image_io.h"

using tarrowind::testing::cli;
using tarrowind::testing::CliRun;

// Later commands use what earlier ones wrote: info reads the picture that resize made, and pack
// takes a copy of the first input.
TEST(CliTools, ImageCommandsWriteWhatTheySay) {
    QTemporaryDir tmp;
    tarrowind::Image img(38, 30, {200, 100, 50, 255});
    img.set_pixel(0, 0, {0, 0, 0, 0});
    ASSERT_EQ(tarrowind::save_png(img, tmp.filePath("in.png")), "");

    // The target halves both sides, 38x30 to 19x15, and info has to report the same size below.
    EXPECT_EQ(cli({"resize", tmp.filePath("in.png"), tmp.filePath("small.png"), "19", "15"}).code, 0);
    EXPECT_EQ(tarrowind::load_image(tmp.filePath("small.png")).image.width(), 19);

    const CliRun info = cli({"info", tmp.filePath("small.png")});
    EXPECT_EQ(info.code, 0);
    EXPECT_TRUE(info.out.contains("PNG 19x15, RGBA 8-bit")) << info.out.toStdString();

    EXPECT_EQ(cli({"filter", tmp.filePath("in.png"), tmp.filePath("gold.png"), "--mode", "gold",
                   "--intensity", "0.48"})
                  .code,
              0);
    EXPECT_EQ(tarrowind::load_image(tmp.filePath("gold.png")).image.width(), 38);

    QDir(tmp.path()).mkpath("build/res/gui");
    QFile::copy(tmp.filePath("in.png"), tmp.filePath("build/res/gui/in.png"));
    EXPECT_EQ(cli({"pack", tmp.filePath("build"), tmp.filePath("x.wotmod")}).code, 0);
    EXPECT_TRUE(QFile::exists(tmp.filePath("x.wotmod")));

    EXPECT_EQ(cli({"--version"}).out.trimmed(), "tarrowind-cli V4");
}

// The missing picture and the build folder are never created, and the junk file has the letters of
// a DDS file but no valid header after them.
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
    // The cases that name an output all use this path, so one check after the loop covers them.
    EXPECT_FALSE(QFile::exists(tmp.filePath("o.png")));
}

// Input that used to crash, hang or pass as success ends with a one-line message, an exit status that says
// so, and no output file.
TEST(CliTools, HostileInputEndsWithAMessage) {
    QTemporaryDir tmp;
    ASSERT_EQ(tarrowind::save_png(tarrowind::Image(16, 16, {9, 9, 9, 255}), tmp.filePath("in.png")), "");
    QFile broken(tmp.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The eight bytes are the correct PNG signature, so the file passes as a PNG, and the 40 bytes
    // after it fill the place of the header with nonsense.
    broken.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\x7f'));
    broken.close();
    QFile huge_number(tmp.filePath("huge.json"));
    ASSERT_TRUE(huge_number.open(QIODevice::WriteOnly));
    // The largest double is about 1.8e308, so 1e400 is valid JSON text that cannot be stored as a
    // number.
    huge_number.write("{\"stripe_height\": 1e400}");
    huge_number.close();
    const QString out = tmp.filePath("o.png");
    struct Case {
        QStringList args;
        const char* error;
    };
    // The sizes are refused by arithmetic: 32768 x 32768 is about 1074 megapixels, and a 16-pixel
    // side scaled by 1000 is 16000. The expected text is only a part of the message.
    std::vector<Case> cases = {
        {{"resize", tmp.filePath("in.png"), out, "32768", "32768"}, "at most 100 megapixels"},
        {{"filter", tmp.filePath("in.png"), out, "--bg", tmp.filePath("in.png"), "--bg-scale", "1000"},
         "--bg-scale 1000 makes the 16x16 background 16000x16000 pixels"},
        {{"filter", tmp.filePath("in.png"), out, "--bg", tmp.filePath("in.png"), "--bg-scale", "0"},
         "--bg-scale 0"},
        {{"filter", tmp.filePath("in.png"), out, "--bg-scale", "inf"}, "--bg-scale needs a number"},
        {{"filter", tmp.filePath("in.png"), out, "--bg-x", "1e300"}, "--bg-x and --bg-y must be from"},
        {{"info", tmp.filePath("broken.png")}, "the picture's header is damaged"},
        {{"mark", "1", out, "--settings", tmp.filePath("huge.json")}, "number overflow"},
        {{"barrel", "1", out, "--settings", tmp.filePath("huge.json")}, "number overflow"},
    };
#ifdef Q_OS_UNIX
    // Opening a pipe that has no writer would block, and /dev/zero never ends, so the program has
    // to look at the kind of file before it reads.
    ASSERT_EQ(mkfifo(QFile::encodeName(tmp.filePath("pipe.png")).constData(), 0600), 0);
    cases.push_back({{"resize", "/dev/zero", out, "8", "8"}, "it is not a regular file"});
    cases.push_back({{"resize", tmp.filePath("pipe.png"), out, "8", "8"}, "it is not a regular file"});
    cases.push_back({{"dds-decode", "/dev/zero", out}, "it is not a regular file"});
    cases.push_back({{"dds-decode", tmp.filePath("pipe.png"), out}, "it is not a regular file"});
    cases.push_back({{"mark", "1", out, "--settings", "/dev/zero"}, "it is not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args);
        EXPECT_FALSE(run.crashed);
        EXPECT_NE(run.code, 0);
        // One line of ours; libpng may add a warning of its own.
        const QStringList lines = run.err.trimmed().split('\n').filter(QRegularExpression("^(?!libpng)"));
        EXPECT_EQ(lines.size(), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        // Checked inside the loop, so that the trace names the command that left a file.
        EXPECT_FALSE(QFile::exists(out));
    }
}

#ifdef Q_OS_UNIX
// Without a desktop session the CLI makes its runtime folder in the temporary folder, named by user id
// (user names repeat or are unset) and private to the user.
TEST(CliTools, RuntimeFolderIsPrivateAndNamedByUserId) {
    QTemporaryDir tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these two variables the program must choose the folder and its name itself. TMPDIR
    // points it into this test's folder, where the listing at the end shows everything it made.
    env.remove("XDG_RUNTIME_DIR");
    env.remove("USER");
    env.insert("TMPDIR", tmp.path());
    EXPECT_EQ(cli({"--version"}, env).code, 0);
    const QString runtime = tmp.filePath("tarrowind-cli-runtime-" + QString::number(getuid()));
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder would fail the check below.
    ASSERT_EQ(lstat(QFile::encodeName(runtime).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps the set-id and sticky bits as well, so the mode must be exactly 0700: all
    // rights for the owner and none for others.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}
#endif
// "Bad" is present but holds text where a number belongs, while "Ghost" is absent from the data,
// and each must be refused with its own reason.
TEST(CliTools, BatchSaysWhyAConfigurationCannotBeUsed) {
    QTemporaryDir app;
    QDir(app.path()).mkpath("json");
    QFile data(app.filePath("json/Tank_Icon_Builder_data.json"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(R"({"configs": {"Bad": {"background_scale": "big"}},
                   "mode_presets": {}, "type_creator_presets": []})");
    data.close();
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"Ghost", "no configuration named 'Ghost'"},
        {"Bad", "cannot load configuration 'Bad': background_scale is not a number"},
    };
    for (const auto& c : cases) {
        const CliRun run = cli({"batch", "--app-dir", app.path(), "--config", c.name});
        EXPECT_NE(run.code, 0) << c.name;
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
    }
    // Neither refused run may have begun its output in the application folder.
    EXPECT_FALSE(QDir(app.filePath("res")).exists());
}
