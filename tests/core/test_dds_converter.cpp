// Running the converter: its location, the command line, and how each outcome becomes a result. A small
// shell script stands in for the converter, records its arguments and behaves as FAKE_MODE says; it uses
// shell built-ins only, since the tests point PATH elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/packaging/dds_converter.h"
#include "support/converter_files.h"

using namespace tarrowind;
using tarrowind::testing::CONVERTER_FILE_NAME;

namespace {

const char* FAKE_CONVERTER = R"(#!/bin/sh
printf '%s\n' "$@" > "${0%/*}/args.txt"
out=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && out="$a"; prev="$a"; done
for last in "$@"; do :; done
name=${last##*/}; stem=${name%.*}
case "$FAKE_MODE" in
  fail_loud) echo "ERROR: cannot read $last" >&2; exit 2 ;;
  fail_silent) exit 3 ;;
  no_output) exit 0 ;;
  *) echo "writing $out/$stem.dds"; : > "$out/$stem.dds" ;;
esac
)";

// Gives each test its own application, output and search-path folders. PATH and FAKE_MODE belong
// to the whole test process and are inherited by the converter it starts, so SetUp sets both anew
// for every test.
class DdsConverterTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    // The space in out_dir's name shows whether the folder reaches the converter as a single
    // argument. The file that png names is never created, because the fake looks at the name
    // alone.
    QString app_dir, out_dir, empty_dir, png;
    QString old_path;

    void SetUp() override {
        app_dir = tmp.filePath("app");
        out_dir = tmp.filePath("out dir");
        empty_dir = tmp.filePath("empty");
        for (const QString& d : {app_dir, out_dir, empty_dir}) QDir().mkpath(d);
        png = tmp.filePath("foo.png");
        // Must be read before the next line replaces PATH, since TearDown puts this value back.
        old_path = qEnvironmentVariable("PATH");
        tarrowind::testing::set_search_path(empty_dir);
        qputenv("FAKE_MODE", "ok");
    }
    void TearDown() override { tarrowind::testing::set_search_path(old_path); }

    // Writes the fake under the converter's real file name and returns its path. Leaving out
    // ExeOwner gives a converter that is found but cannot be started.
    QString install_fake(const QString& dir,
                         QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) {
        const QString path = QDir(dir).filePath(CONVERTER_FILE_NAME);
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FAKE_CONVERTER);
        f.close();
        f.setPermissions(perms);
        return path;
    }
    // Whether the fake can run here: Windows cannot run a shell script (finding it needs no run).
    static bool fake_runs() { return tarrowind::testing::SHELL_SCRIPT_CONVERTERS; }
    // Takes the folder of the converter that ran, not the output folder. The list is empty if
    // nothing ran there; skipping empty parts removes the piece after the final newline.
    QStringList recorded_args(const QString& dir) const {
        QFile f(QDir(dir).filePath("args.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(DdsConverterTest, MissingConverterStartsNothing) {
    EXPECT_FALSE(texconv_present(app_dir));
    // With no converter anywhere, the path returned is still the place in the application folder
    // where one would be expected.
    EXPECT_EQ(get_texconv_path(app_dir), QDir(app_dir).filePath(CONVERTER_FILE_NAME));
    const DdsConversionResult r = convert_png_to_dds(app_dir, png, out_dir);
    EXPECT_FALSE(r.success);
    // launch_failed is kept for a start that was tried or ruled out by the system's limits; a
    // missing converter is reported through the error text alone.
    EXPECT_FALSE(r.launch_failed);
    EXPECT_EQ(r.error, "Texconv.exe not found");
}

// A converter path longer than the system starts programs from is said to be that, not "file not found".
TEST_F(DdsConverterTest, ConverterPathTooLongForTheSystem) {
    // The folder is never created, only its name is built. 4200 characters is above the 4096 that
    // Linux allows for a path, so the length has to be recognised before the lookup can report a
    // missing file.
    QString deep = app_dir;
    while (deep.size() < 4200) deep += "/a_folder_name_of_some_length";
    const DdsConversionResult r = convert_png_to_dds(deep, png, out_dir);
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.launch_failed);
    EXPECT_TRUE(r.error.startsWith("Texconv cannot be started: its path has ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("more than the system allows")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(deep))) << r.error.toStdString();
}

// Failure messages name the converter and the files in the system's own separators.
TEST_F(DdsConverterTest, CommandInMessagesUsesNativeSeparators) {
    if (!fake_runs()) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    install_fake(app_dir);
    // This mode prints nothing, so the message has to be built from the command itself, which is
    // where both paths appear.
    qputenv("FAKE_MODE", "fail_silent");
    const DdsConversionResult r = convert_png_to_dds(app_dir, png, out_dir);
    qunsetenv("FAKE_MODE");
    EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(png))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(get_texconv_path(app_dir))))
        << r.error.toStdString();
}

TEST_F(DdsConverterTest, CommandLineOrderAndOutputNaming) {
    if (!fake_runs()) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    install_fake(app_dir);
    ASSERT_TRUE(texconv_present(app_dir));

    DdsConversionResult r = convert_png_to_dds(app_dir, png, out_dir);
    ASSERT_TRUE(r.success) << r.error.toStdString();
    // Format and mip count are left to their defaults here, which the recorded list shows to be
    // dxt5 and 1. The input comes last.
    EXPECT_EQ(recorded_args(app_dir), QStringList({"-f", "dxt5", "-m", "1", "-o", out_dir, png}));
    EXPECT_EQ(r.dds_path, QDir(out_dir).filePath("foo.dds"));
    EXPECT_TRUE(r.error.isEmpty());

    const QString dotted = tmp.filePath("my.set.png");
    // Extra options go between the output folder and the input, so the input stays the last
    // argument.
    r = convert_png_to_dds(app_dir, dotted, out_dir, "dxt5", 9, {"--separate-alpha"});
    ASSERT_TRUE(r.success) << r.error.toStdString();
    EXPECT_EQ(recorded_args(app_dir),
              QStringList({"-f", "dxt5", "-m", "9", "-o", out_dir, "--separate-alpha", dotted}));
    EXPECT_EQ(r.dds_path, QDir(out_dir).filePath("my.set.dds"));
}

TEST_F(DdsConverterTest, FailuresBecomeResults) {
    if (!fake_runs()) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    install_fake(app_dir);
    // Text on the error stream is passed on, a silent failure is described by its exit status, and
    // status 0 without an output file still counts as a failure. All three did start, hence
    // launch_failed stays false.
    struct Case {
        const char* mode;
        const char* error_part;
    } cases[] = {
        {"fail_loud", "ERROR: cannot read"},
        {"fail_silent", "exit status 3"},
        {"no_output", "Output DDS not found after conversion"},
    };
    for (const Case& c : cases) {
        qputenv("FAKE_MODE", c.mode);
        const DdsConversionResult r = convert_png_to_dds(app_dir, png, out_dir);
        EXPECT_FALSE(r.success) << c.mode;
        EXPECT_FALSE(r.launch_failed) << c.mode;
        EXPECT_TRUE(r.dds_path.isEmpty()) << c.mode;
        EXPECT_TRUE(r.error.contains(c.error_part)) << c.mode << ": " << r.error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(out_dir).filePath("foo.dds")));
}

TEST_F(DdsConverterTest, ConverterFoundOnlyOnThePath) {
    const QString on_path = install_fake(empty_dir);
    // The found path is cleaned and both sides are lower-cased, so a difference in letter case
    // does not matter.
    EXPECT_EQ(QDir::cleanPath(get_texconv_path(app_dir)).toLower(), on_path.toLower());
    if (fake_runs()) {
        const DdsConversionResult r = convert_png_to_dds(app_dir, png, out_dir);
        EXPECT_TRUE(r.success) << r.error.toStdString();
    }

    // The shipped copy wins over the one on the path.
    const QString shipped = install_fake(app_dir);
    // The copy in the PATH folder is still there, so both candidates exist and the order of the
    // search decides.
    EXPECT_EQ(get_texconv_path(app_dir), shipped);
}

TEST_F(DdsConverterTest, ConverterThatCannotStartIsALaunchFailure) {
    if (!fake_runs()) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    // No execute permission: the file exists, which is enough for texconv_present, but the system
    // refuses to run it.
    install_fake(app_dir, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(texconv_present(app_dir));
    const DdsConversionResult r = convert_png_to_dds(app_dir, png, out_dir);
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.launch_failed);
    EXPECT_FALSE(r.error.isEmpty());
}

}  // namespace
