/*
 * Runs create_dds_set in a temporary application folder and checks the three DDS files, the
 * dialogs shown, the callback and what is left on disk. A recording Interaction supplies the set
 * name and collects the messages. In most tests that convert, a shell script takes the converter's
 * place and copies the PNG under a .dds name, so the result can be loaded and compared exactly
 * with a fresh render of the same mark. The converter has to be in the application folder before
 * the export starts, otherwise PATH is searched. The last test uses the real converter when it has
 * been built, and allows for compression loss.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/image/dds_reader.h"
#include "core/image/image_io.h"
#include "core/marks/dds_set_export.h"
#include "core/marks/mark_renderer.h"
#include "support/converter_files.h"

using namespace tarrowind;

namespace {

// One dialog as the user would have seen it; the recorder keeps them in the order shown.
struct Message {
    Interaction::Kind kind;
    QString title, text;
};

// Answers each question at once, so an export runs through without a user. Tests set name first
// and read messages and questions afterwards.
class RecordingInteraction : public Interaction {
  public:
    // The reply to the name prompt; nullopt stands for a cancelled dialog.
    std::optional<QString> name;
    std::vector<Message> messages;
    int questions = 0;

    void message(Kind kind, const QString& title, const QString& text) override {
        messages.push_back({kind, title, text});
    }
    // The comma operator counts the question and then answers yes. An unexpected question would
    // therefore not stop the export and shows only in the count.
    bool ask_yes_no(const QString&, const QString&) override { return ++questions, true; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString& title, const QString& prompt, const QString&) override {
        // The prompt is checked here, inside the callback, so every test that gets as far as
        // asking for a name covers its wording.
        EXPECT_EQ(title, "Set Name");
        EXPECT_EQ(prompt, "Enter a name for this DDS set:");
        return name;
    }
    QStringList titles() const {
        QStringList list;
        for (const Message& m : messages) list << m.title;
        return list;
    }
};

// A stand-in converter: logs its arguments (a line a run, tab-separated: folder names may hold spaces) and
// "converts" by copying the PNG to OUT/<stem>.dds, failing for level 2 when asked to. Like the real one
// without its overwrite option, it never replaces a file.
void write_fake_converter(const QString& app_dir, bool fail_level_2, bool executable = true) {
    QFile script(QDir(app_dir).filePath(tarrowind::testing::CONVERTER_FILE_NAME));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // IFS is set to a tab inside a subshell, so "$*" joins the arguments with tabs and the rest of
    // the script keeps the usual IFS. The loop stores the word after -o as the folder and every
    // other word as src, each replacing the one before: -f, dxt5, -m, 9 and finally the PNG. It
    // depends on the input coming last.
    script.write(
        "#!/bin/sh\n"
        "(IFS=\"$(printf '\\t')\"; echo \"$*\") >> \"$(dirname \"$0\")/converter.log\"\n"
        "out=\"\"; src=\"\"\n"
        "while [ $# -gt 0 ]; do case \"$1\" in -o) out=\"$2\"; shift 2;; *) src=\"$1\"; shift;; esac; "
        "done\n");
    // Matches the temporary PNG of level 2 by its name and exits before the copy, so that level
    // leaves no output file.
    if (fail_level_2) script.write("case \"$src\" in *_temp_2.png) echo 'FAILED' >&2; exit 1;; esac\n");
    script.write(
        "dest=\"$out/$(basename \"$src\" .png).dds\"\n"
        "[ -e \"$dest\" ] && { echo 'Output file already exists' >&2; exit 1; }\n"
        "cp \"$src\" \"$dest\"\n");
    script.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) perms |= QFile::ExeOwner;
    script.setPermissions(perms);
}

// Index 0 holds level 1, and so on. Each level has a different field changed, which helps to tell
// their pictures apart.
std::array<MarkSettings, 3> three_marks() {
    std::array<MarkSettings, 3> marks;
    marks[0].stripe_position = "left";
    marks[1].stripe_color_val = "#00FF00";
    marks[2].use_transparent_bg = true;
    return marks;
}

// Lists leftovers in the application and output folders; a folder that does not exist adds
// nothing. The pattern also matches files a test has put there under such names, so tests that do
// this check the folders directly.
QStringList temp_files(const QString& app_dir) {
    QStringList found = QDir(app_dir).entryList({"*_temp_*"}, QDir::Files);
    found << QDir(app_dir + "/images/Insignia").entryList({"*_temp_*"}, QDir::Files);
    found << QDir(app_dir).entryList({"temp_dds_set_*"}, QDir::Dirs);  // the converter's private folder
    return found;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps PATH from offering a converter of the machine's own.
struct EmptyPath {
    // Initialised before the constructor body runs, so it holds PATH as it was before the change.
    // The destructor restores it even when an ASSERT leaves the test early.
    QByteArray saved = qgetenv("PATH");
    explicit EmptyPath(const QString& dir) { qputenv("PATH", dir.toUtf8()); }
    ~EmptyPath() { qputenv("PATH", saved); }
};

}  // namespace

TEST(DdsSetExport, SanitisesNames) {
    // Forbidden characters are removed, not replaced: " a / b " loses its outer spaces and the
    // slash but keeps both inner spaces. Control characters go as well, names made only of dots
    // become empty, and accented letters and percent signs stay.
    const std::pair<QString, QString> cases[] = {
        {" my:set? ", "myset"},   {" a / b ", "a  b"}, {"???", ""}, {"x\\y*z\"<>|", "xyz"},
        {"Gold_1 é", "Gold_1 é"}, {"a\nb\t", "ab"},    {" . ", ""}, {"..", ""},
        {"%1 %2", "%1 %2"}};
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(sanitize_set_name(typed), expected) << typed.toStdString();
}

TEST(DdsSetExport, RefusedNamesWriteNothing) {
    const std::tuple<std::optional<QString>, QString, QString> cases[] = {
        {std::nullopt, "No Set Name", "Set creation cancelled."},
        {QString(), "No Set Name", "Set creation cancelled."},
        {QString(" ??? "), "Invalid Name",
         "The name contained only invalid characters. Use letters, numbers, spaces or underscores."},
        {QString(" .. \n"), "Invalid Name",
         "The name cannot be made of dots only. Use letters, numbers, spaces or underscores."}};
    for (const auto& [name, title, text] : cases) {
        QTemporaryDir app;
        // The converter is in place, so the name is the only reason for the refusal.
        write_fake_converter(app.path(), false);
        RecordingInteraction ui;
        ui.name = name;
        bool called = false;
        EXPECT_FALSE(
            create_dds_set(app.path(), three_marks(), ui, [&](const QString&) { called = true; }).success);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, Interaction::Kind::Warning);
        EXPECT_EQ(ui.messages[0].title, title);
        EXPECT_EQ(ui.messages[0].text, text);
        EXPECT_FALSE(called);
        // Not even the output folder is made, so the name has to be judged before anything is
        // written.
        EXPECT_FALSE(QDir(app.filePath("images")).exists());
    }
}

TEST(DdsSetExport, WritesThreeLevelsAndReplacesThemOnRepeat) {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    QTemporaryDir app;
    write_fake_converter(app.path(), false);
    std::array<MarkSettings, 3> marks = three_marks();
    QStringList created;
    // The second round exports the same name into the same folder. Level 2 changes colour in
    // between, so a file left over from round one would fail the picture comparison. The fake
    // refuses to overwrite, which means the replacing has to be done by the export.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) marks[1].stripe_color_val = "#0000FF";
        RecordingInteraction ui;
        ui.name = " my:set? ";
        const DdsSetResult r = create_dds_set(app.path(), marks, ui, [&](const QString& n) { created << n; });
        EXPECT_TRUE(r.success);
        EXPECT_EQ(r.set_name, "myset");
        ASSERT_EQ(ui.titles(), QStringList{"DDS Set Created"});
        EXPECT_EQ(ui.messages[0].text,
                  QString::fromUtf8(
                      "'myset' created \u2014 it has been selected in the mod panel ready to package."));
        // Holds in round two as well, when the files already exist: they are replaced without
        // asking.
        EXPECT_EQ(ui.questions, 0);
        for (int level = 1; level <= 3; ++level) {
            const QString path = app.filePath(QString("images/Insignia/myset_%1.dds").arg(level));
            const ImageLoadResult written = load_image(path);  // the fake converter copies the PNG
            ASSERT_TRUE(written.ok()) << path.toStdString();
            // Levels count from 1 and the settings array from 0.
            EXPECT_EQ(written.image, create_image_with_effects(level, marks[level - 1]).image) << level;
        }
        EXPECT_EQ(temp_files(app.path()), QStringList());
    }
    // The callback receives the cleaned name, once for each successful export.
    EXPECT_EQ(created, (QStringList{"myset", "myset"}));
    const QStringList log =
        QString::fromUtf8(read_all(app.filePath("converter.log"))).split('\n', Qt::SkipEmptyParts);
    // Two rounds of three levels, one line for each run of the converter.
    ASSERT_EQ(log.size(), 6);
    // The converter writes into a private folder of the application folder, gone afterwards.
    const QStringList args = log[1].split('\t');
    // log[1] is level 2 of the first round. Its eight fields are four words for format and mip
    // count, -o and its folder, the alpha option and the PNG. Field 5 is the private folder, which
    // also holds the PNG.
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args.mid(0, 5), (QStringList{"-f", "dxt5", "-m", "9", "-o"}));
    EXPECT_TRUE(args[5].startsWith(QDir(app.path()).filePath("temp_dds_set_"))) << args[5].toStdString();
    EXPECT_EQ(args.mid(6), (QStringList{"--separate-alpha", args[5] + "/myset_temp_2.png"}));
}

// The temporary PNGs of another export of the same set running at this moment are neither overwritten
// nor deleted, and this export's own pictures are the ones converted.
TEST(DdsSetExport, AnotherRunsTemporaryPngsAreLeftAlone) {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    QTemporaryDir app;
    write_fake_converter(app.path(), false);
    // These lie directly in the application folder, outside this run's private folder.
    const QString others[] = {app.filePath("myset_temp_1.png"), app.filePath("myset_temp_2.png")};
    for (const QString& path : others) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the other run's picture");
    }
    const std::array<MarkSettings, 3> marks = three_marks();
    RecordingInteraction ui;
    ui.name = "myset";
    EXPECT_TRUE(create_dds_set(app.path(), marks, ui, {}).success);
    EXPECT_EQ(ui.titles(), QStringList{"DDS Set Created"});
    for (const QString& path : others)
        EXPECT_EQ(read_all(path), "the other run's picture") << path.toStdString();
    for (int level = 1; level <= 3; ++level) {
        const ImageLoadResult written =
            load_image(app.filePath(QString("images/Insignia/myset_%1.dds").arg(level)));
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(written.image, create_image_with_effects(level, marks[level - 1]).image) << level;
    }
    // temp_files would also report the other run's PNGs, so only the private folders are looked
    // for.
    EXPECT_EQ(QDir(app.path()).entryList({"temp_dds_set_*"}, QDir::Dirs), QStringList());
}

// Names are used as they stand, "%1" included; the set "x" is made beside a set "x_temp", whose files
// have the names the converter gives its output, and leaves them untouched.
TEST(DdsSetExport, PlaceholdersAndAnotherSetsNames) {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    // The last two would be damaged if a name were put into a text and that text then filled in
    // again.
    const QString names[] = {"x", "a%2b", "%1%2"};
    for (const QString& set : names) {
        SCOPED_TRACE(set.toStdString());
        QTemporaryDir app;
        write_fake_converter(app.path(), false);
        QDir().mkpath(app.filePath("images/Insignia"));
        for (int level = 1; level <= 3; ++level) {
            // Both values go into one arg call, which fills the two places in a single pass.
            // Chained calls would turn a%2b at level 1 into a1b_temp_1.dds, because the second
            // call would also replace the %2 that came with the name.
            QFile other(
                app.filePath(QString("images/Insignia/%1_temp_%2.dds").arg(set, QString::number(level))));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("another set");
        }
        RecordingInteraction ui;
        ui.name = set;
        QString created;
        EXPECT_TRUE(
            create_dds_set(app.path(), three_marks(), ui, [&](const QString& n) { created = n; }).success);
        EXPECT_EQ(ui.titles(), QStringList{"DDS Set Created"});
        EXPECT_EQ(created, set);
        QStringList expected;
        for (int level = 1; level <= 3; ++level) {
            const QString level_text = QString::number(level);
            // Plain joining of strings, so percent signs in the name cannot be taken for places to
            // fill.
            EXPECT_EQ(read_all(app.filePath("images/Insignia/" + set + "_temp_" + level_text + ".dds")),
                      "another set");
            expected << set + "_" + level_text + ".dds" << set + "_temp_" + level_text + ".dds";
        }
        // The loop adds the names level by level, while the folder listing is ordered by name. Six
        // files are expected: three of this set and three of the other.
        expected.sort();
        EXPECT_EQ(QDir(app.filePath("images/Insignia")).entryList(QDir::Files, QDir::Name), expected);
        EXPECT_EQ(QDir(app.path()).entryList({"*.png"}, QDir::Files), QStringList());
        EXPECT_EQ(QDir(app.path()).entryList({"temp_dds_set_*"}, QDir::Dirs), QStringList());
    }
}

TEST(DdsSetExport, MissingConverterLeavesNoTemporaryPng) {
    QTemporaryDir app;
    // The application folder is empty, so making it the whole PATH rules out both places where a
    // converter could be found.
    EmptyPath no_path(app.path());
    RecordingInteraction ui;
    ui.name = "set";
    EXPECT_FALSE(create_dds_set(app.path(), three_marks(), ui).success);
    ASSERT_EQ(ui.titles(), QStringList{"Texconv Not Found"});
    EXPECT_EQ(ui.messages[0].text,
              "Texconv.exe not found in script directory or PATH. Please ensure it's accessible.");
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), QStringList());
    // True whether the output folder was created or not, since listing a missing folder gives an
    // empty list.
    EXPECT_EQ(QDir(app.filePath("images/Insignia")).entryList(QDir::Files), QStringList());
}

// Level 2 fails: level 1 is written, the older level-2 and level-3 files stay, nothing temporary remains.
TEST(DdsSetExport, FailedLevelStopsAndCleansUp) {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    QTemporaryDir app;
    write_fake_converter(app.path(), true);
    QDir().mkpath(app.filePath("images/Insignia"));
    // Old files for all three levels make it visible how far the export got.
    for (int level = 1; level <= 3; ++level) {
        QFile old(app.filePath(QString("images/Insignia/set_%1.dds").arg(level)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    RecordingInteraction ui;
    ui.name = "set";
    bool called = false;
    EXPECT_FALSE(
        create_dds_set(app.path(), three_marks(), ui, [&](const QString&) { called = true; }).success);
    EXPECT_FALSE(called);
    // The first message concerns the level that failed, the second the set as a whole. There is
    // none for level 3, because the export stops at the first failure.
    ASSERT_EQ(ui.titles(), (QStringList{"Texconv Error", "DDS Set Creation Failed"}));
    // The converter exited with status 1, but the user is told about the missing output, under the
    // temporary name and not the final one.
    EXPECT_EQ(ui.messages[0].text, "Texconv output not found: set_temp_2.dds");
    EXPECT_EQ(ui.messages[1].text, "One or more files could not be converted. Check console for details.");
    // Level 1 was already in place when level 2 failed, and it is not rolled back.
    EXPECT_NE(read_all(app.filePath("images/Insignia/set_1.dds")), "old");
    EXPECT_EQ(read_all(app.filePath("images/Insignia/set_2.dds")), "old");
    EXPECT_EQ(read_all(app.filePath("images/Insignia/set_3.dds")), "old");
    EXPECT_EQ(temp_files(app.path()), QStringList());
}

TEST(DdsSetExport, ExecutionErrorsNameThePng) {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) GTEST_SKIP() << tarrowind::testing::NO_SHELL_SCRIPTS;
    // A converter that cannot be started.
    {
        QTemporaryDir app;
        // Without the execute bit the script is found but the system will not start it, so this is
        // an execution error and not "Texconv Not Found".
        write_fake_converter(app.path(), false, /*executable=*/false);
        RecordingInteraction ui;
        ui.name = "set";
        EXPECT_FALSE(create_dds_set(app.path(), three_marks(), ui).success);
        ASSERT_EQ(ui.titles(), (QStringList{"Texconv Execution Error", "DDS Set Creation Failed"}));
        // Only the first line is fixed; the text after the line break gives the cause and is not
        // compared.
        EXPECT_TRUE(ui.messages[0].text.startsWith("Failed to convert set_temp_1.png:\n"));
        EXPECT_EQ(temp_files(app.path()), QStringList());
    }
    // A final name that cannot be replaced (a folder is in the way).
    {
        QTemporaryDir app;
        write_fake_converter(app.path(), false);
        // The inner folder keeps set_1.dds from being empty, so it can be neither overwritten as a
        // file nor removed as an empty folder. The conversion itself succeeds in the private
        // folder, and only the move to the final name fails.
        QDir().mkpath(app.filePath("images/Insignia/set_1.dds/blocker"));
        RecordingInteraction ui;
        ui.name = "set";
        EXPECT_FALSE(create_dds_set(app.path(), three_marks(), ui).success);
        ASSERT_EQ(ui.titles(), (QStringList{"Texconv Execution Error", "DDS Set Creation Failed"}));
        EXPECT_TRUE(ui.messages[0].text.startsWith("Failed to convert set_temp_1.png:\n"));
        // The converted file was still waiting in the private folder, so cleaning up has to cover
        // this exit too.
        EXPECT_EQ(temp_files(app.path()), QStringList());
    }
}

TEST(DdsSetExport, RenderFailureStopsBeforeConverting) {
    QTemporaryDir app;
    write_fake_converter(app.path(), false);
    QFile bad(app.filePath("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    std::array<MarkSettings, 3> marks = three_marks();
    // Only level 3 is broken. That no converter.log appears shows that all three marks are
    // rendered before the first conversion starts. Since the script is never run, this test needs
    // no shell.
    marks[2].use_stripe_image = true;
    marks[2].stripe_image_path = bad.fileName();
    RecordingInteraction ui;
    ui.name = "set";
    EXPECT_FALSE(create_dds_set(app.path(), marks, ui).success);
    ASSERT_EQ(ui.titles(), QStringList{"Error"});
    EXPECT_FALSE(QFile::exists(app.filePath("converter.log")));
    EXPECT_EQ(temp_files(app.path()), QStringList());
}

// The real converter: nine BC3 levels whose top level is the rendered mark within block-compression loss.
TEST(DdsSetExport, RealConverterWritesNineMipLevels) {
    const QString converter = tarrowind::testing::built_converter();
    if (!QFile::exists(converter)) GTEST_SKIP() << "texconv not built";
    QTemporaryDir app;
    const QString installed = app.filePath(tarrowind::testing::CONVERTER_FILE_NAME);
    ASSERT_TRUE(QFile::copy(converter, installed));
    QFile(installed).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::array<MarkSettings, 3> marks = three_marks();
    RecordingInteraction ui;
    ui.name = "real";
    ASSERT_TRUE(create_dds_set(app.path(), marks, ui).success);

    for (int level = 1; level <= 3; ++level) {
        const QString path = app.filePath(QString("images/Insignia/real_%1.dds").arg(level));
        const QByteArray bytes = read_all(path);
        // A DDS header takes 128 bytes and BC3 uses 16 bytes for each block of 4x4 texels. The
        // 256-pixel level has 64 x 64 = 4096 blocks, and the levels of 4, 2 and 1 pixels take one
        // whole block each. That makes 5463 blocks and 87536 bytes.
        ASSERT_EQ(bytes.size(), 128 + 16 * (4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1));
        // Bytes 84 to 87 of a DDS file hold the four-character format code; DXT5 is the older name
        // for BC3.
        EXPECT_EQ(bytes.mid(84, 4), "DXT5");
        // The count is a little-endian 32-bit field, and a value as small as 9 fits in its first
        // byte. Halving 256 down to 1 gives nine levels.
        EXPECT_EQ(quint32(uchar(bytes[28])), 9u);  // mip count
        const ImageLoadResult decoded = decode_dds(bytes, path);
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        const Image mark = create_image_with_effects(level, marks[level - 1]).image;
        ASSERT_EQ(decoded.image.width(), 256);
        long total = 0;
        int worst = 0;
        // Walks the RGBA bytes one by one. i - i % 4 + 3 is the alpha byte of the same texel: for
        // i = 9, the green of texel 2, it is 11. Alpha bytes are compared even where the texel is
        // transparent.
        for (size_t i = 0; i < mark.byte_size(); ++i) {
            // Colours of fully transparent texels carry no information.
            if (i % 4 != 3 && mark.data()[i - i % 4 + 3] == 0) continue;
            const int d = std::abs(int(mark.data()[i]) - int(decoded.image.data()[i]));
            total += d, worst = std::max(worst, d);
        }
        // The divisor is the whole byte count, skipped colour bytes included, whereas the Python
        // script below divides by the channels it compared.
        EXPECT_LT(double(total) / mark.byte_size(), 2.0) << level;
        // A small mean could hide a single badly wrong block, so the largest difference has its
        // own limit.
        EXPECT_LE(worst, 64) << level;

        const QString python = "/usr/bin/python3";
#ifdef Q_OS_WIN
        continue;  // Python with Pillow is a Linux tool; a Windows program cannot run it
#endif
        // Without Python the level has been checked by decode_dds alone, which is not a failure.
        if (!QFile::exists(python)) continue;
        const QString png = app.filePath(QString("mark_%1.png").arg(level));
        // save_png returns an error text, which is empty on success.
        ASSERT_EQ(save_png(mark, png), "");
        QProcess p;
        // An independent decoder: mean and worst channel difference over the texels that show.
        p.start(python, {"-c",
                         "import sys\n"
                         "from PIL import Image\n"
                         "a = Image.open(sys.argv[1]); a.load(); a = a.convert('RGBA')\n"
                         "b = Image.open(sys.argv[2]).convert('RGBA')\n"
                         "assert a.size == b.size == (256, 256), a.size\n"
                         "tot = n = worst = 0\n"
                         "for pa, pb in zip(a.getdata(), b.getdata()):\n"
                         "    for c in (range(4) if pb[3] else (3,)):\n"
                         "        d = abs(pa[c] - pb[c]); tot += d; n += 1; worst = max(worst, d)\n"
                         "print(tot / n, worst)\n",
                         path, png});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        // A Python without Pillow skips the second check; any other non-zero exit, including the
        // script's own size assertion, fails the test below.
        if (p.exitCode() != 0 && err.contains("No module named 'PIL'")) continue;
        ASSERT_EQ(p.exitCode(), 0) << err.toStdString();
        // The script prints the mean and the worst difference separated by a space. The second
        // part still carries the newline, hence the trimmed() before it is converted.
        const QStringList figures = QString::fromUtf8(p.readAllStandardOutput()).split(' ');
        ASSERT_EQ(figures.size(), 2);
        EXPECT_LT(figures[0].toDouble(), 2.0) << level;
        EXPECT_LE(figures[1].trimmed().toInt(), 64) << level;
    }
}
