/*
 * Runs the building of a cap circle package from the name dialog to the finished .wotmod file and
 * checks what the user is told and what is left on disk. The fixture gives create_mod a folder for
 * temporary builds and another that holds the converter and receives the package, while a scripted
 * interaction answers the dialogs. Failure tests break one step at a time: the name, the build
 * folder, the texture file or the converter. The success tests open the package with libzip, read
 * the texture header by byte offset and, where Python with Pillow is present, compare the decoded
 * pixels with the generated image.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <deque>

#include "core/capcircle/cap_circle_mod.h"
#include "support/converter_files.h"
#include "support/file_size_limit.h"
#include "support/zip_listing.h"

using namespace tarrowind;
using namespace tarrowind::cap_circle;

namespace {

// Answers the name question and records every message.
class RecordingInteraction : public Interaction {
  public:
    // The answer to the first name dialog, and to later ones once further_names is used up. No
    // value stands for a cancelled dialog.
    std::optional<QString> name;
    QStringList messages;  // "Title|Text"

    void message(Kind, const QString& title, const QString& text) override { messages << title + "|" + text; }
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    QStringList proposals;              // the text each name dialog started with
    std::deque<QString> further_names;  // answers after the first
    std::optional<QString> ask_text(const QString&, const QString&, const QString& initial) override {
        proposals << initial;
        // The proposal is already recorded here, so a size of 1 means the first dialog. Clearing
        // `proposals` therefore starts the script again with `name`.
        if (proposals.size() == 1 || further_names.empty()) return name;
        const QString next = further_names.front();
        further_names.pop_front();
        return next;
    }
};

QStringList leftovers(const QString& dir) {
    // Build folders carry this prefix and a unique end, so they are found by pattern. Hidden
    // entries are included so that none goes unnoticed.
    return QDir(dir).entryList({"temp_cap_build_*"}, QDir::AllEntries | QDir::Hidden);
}

// The single entry of a package: its name, whether it is stored, and its bytes.
struct Entry {
    QString name;
    bool stored = false;
    QByteArray data;
};
// An archive that cannot be opened gives an empty list, the same as one without entries, so
// callers check the size before they use an element.
std::vector<Entry> read_package(const QString& path) {
    std::vector<Entry> entries;
    int error = 0;
    zip_t* zip = tarrowind::testing::open_zip_file(path, ZIP_RDONLY, &error);
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, i, 0, &st);
        // The name is copied into a QString because st.name points into memory owned by the
        // archive. The buffer gets the full unpacked size, so that one read can fill it.
        Entry e{QString::fromUtf8(st.name), st.comp_method == ZIP_CM_STORE,
                QByteArray(qsizetype(st.size), 0)};
        zip_file_t* f = zip_fopen_index(zip, i, 0);
        zip_fread(f, e.data.data(), st.size);
        zip_fclose(f);
        entries.push_back(e);
    }
    zip_close(zip);
    return entries;
}

// DDS header fields are little-endian whatever the machine. The offset counts bytes from the start
// of the file, and four bytes must follow it: the caller checks the size first.
uint32_t u32(const QByteArray& b, int offset) {
    return qFromLittleEndian<uint32_t>(reinterpret_cast<const uchar*>(b.constData()) + offset);
}

// A working folder for the build folder and an application folder holding our converter.
class CapCircleModTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without its folders.
        ASSERT_TRUE(work.isValid() && app.isValid());
        const QString converter = tarrowind::testing::built_converter();
        // The converter may not have been built. Tests that need the real one check for the copy
        // and skip themselves; the others run without it.
        if (QFileInfo::exists(converter)) {
            ASSERT_TRUE(QFile::copy(converter, app.filePath(tarrowind::testing::CONVERTER_FILE_NAME)));
        }
    }
    // Two separate folders let a test check the temporary build and the finished package
    // independently.
    QTemporaryDir work, app;
    RecordingInteraction ui;
};

}  // namespace

TEST(CapCircleModName, ForbiddenCharactersAndOuterWhitespaceAreRemoved) {
    // Trimming has to come after the removal: " : ? " trimmed first would leave a single space
    // once the colon and the question mark are gone. Spaces inside a name stay, line breaks and
    // tabs go, and names of dots alone become empty. "%1%2" must come through unchanged although
    // it looks like QString::arg placeholders.
    const std::pair<const char*, const char*> cases[] = {
        {"my:cap?", "mycap"},
        {"  <a|b>  ", "ab"},
        {"C:\\x/y*\"z\"", "Cxyz"},
        {"ok name_1", "ok name_1"},
        {" : ? ", ""},
        {"", ""},
        {"two\nlines\t", "twolines"},
        {" . ", ""},
        {"..", ""},
        {"%1%2", "%1%2"},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(sanitize_mod_name(raw), clean) << raw;
}

TEST_F(CapCircleModTest, RefusalsLeaveNothingBehind) {
    struct Case {
        std::optional<QString> name;
        QString message;
    };
    // A cancelled dialog and an empty answer are treated alike. "../.." loses its slash and
    // becomes "....", which gets the message about dots, not the one about invalid characters.
    const Case cases[] = {
        {std::nullopt, "Save Cancelled|Mod creation cancelled."},
        {"", "Save Cancelled|Mod creation cancelled."},
        {"  /:?*  ",
         "Invalid Name|The name contained only invalid characters. Use letters, numbers, spaces "
         "or underscores."},
        {"../..",
         "Invalid Name|The name cannot be made of dots only. Use letters, numbers, spaces or underscores."},
        {" . ",
         "Invalid Name|The name cannot be made of dots only. Use letters, numbers, spaces or underscores."},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        ui.name = c.name;
        EXPECT_FALSE(create_mod(Settings{}, app.path(), work.path(), ui).success);
        EXPECT_EQ(ui.messages, QStringList{c.message});
    }
    // The name is refused before a build folder is made, so the working folder stays empty.
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// A build folder or texture that cannot be written is shown in a box, like the sticker export's.
TEST_F(CapCircleModTest, UnwritableBuildFolderIsReported) {
    // A plain file stands where the folder should be. No directory can be created below it,
    // whatever rights the user running the tests has.
    const QString not_a_folder = work.filePath("file");
    QFile blocker(not_a_folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui.name = "x";
    EXPECT_FALSE(create_mod(Settings{}, app.path(), not_a_folder, ui).success);
    ASSERT_EQ(ui.messages.size(), 1);
    // Just the start is compared, since the rest of the text depends on the temporary path.
    EXPECT_TRUE(ui.messages[0].startsWith("Error|Could not create a temporary folder in"))
        << ui.messages[0].toStdString();
    EXPECT_EQ(QDir(app.path()).entryList({"*.wotmod"}, QDir::Files), QStringList());
}

#ifdef Q_OS_UNIX
// The texture itself cannot be written (a file size limit stands for a full disk): the system's reason.
TEST_F(CapCircleModTest, UnwritableTextureIsReported) {
    ui.name = "big";
    {
        // The limit is confined to this block, so the checks below run outside it. 1024 bytes are
        // too few for the PNG of the texture.
        tarrowind::testing::FileSizeLimit limit(1024);
        EXPECT_FALSE(create_mod(Settings{}, app.path(), work.path(), ui).success);
    }
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith("Error|Cannot write ")) << ui.messages[0].toStdString();
    // The system's own text for EFBIG is expected, so the check does not depend on the language of
    // the machine.
    EXPECT_TRUE(ui.messages[0].contains("big_temp_capcircle.png: " + QString::fromLocal8Bit(strerror(EFBIG))))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(leftovers(work.path()).isEmpty());
    // The trailing star also finds a package left under a temporary name with something after the
    // extension.
    EXPECT_EQ(QDir(app.path()).entryList({"*.wotmod*"}, QDir::Files), QStringList());
}
#endif

TEST_F(CapCircleModTest, MissingConverterIsReportedAndTheBuildFolderRemoved) {
    QFile::remove(app.filePath(tarrowind::testing::CONVERTER_FILE_NAME));
    // PATH belongs to the whole process. It is kept here and put back before the results are
    // checked, so that later tests find their programs again.
    const QString path = qEnvironmentVariable("PATH");
    tarrowind::testing::set_search_path(work.path());  // nothing to find on the search path either
    ui.name = "nothing";
    const ModResult result = create_mod(Settings{}, app.path(), work.path(), ui);
    tarrowind::testing::set_search_path(path);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(ui.messages, QStringList{"Texconv Not Found|Texconv.exe not found."});
    EXPECT_TRUE(leftovers(work.path()).isEmpty());
}

// Stand-in converters that record their command line and fail in different ways.
TEST_F(CapCircleModTest, ConverterCommandLineAndFailures) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "uses shell scripts as the converter";
#endif
    // Placed beside the build folder, not in it, so the record survives when create_mod removes
    // that folder.
    const QString args_file = work.filePath("args.txt");
    // Three ways to fail: error output is quoted to the user, a silent failure shows the exit
    // status instead, and a success status without a DDS file is still an error.
    const std::pair<QString, QString> cases[] = {
        {"echo 'bad input' >&2; exit 3", "Texconv Error|Failed to convert PNG to DDS:\nbad input"},
        {"exit 5", "Texconv Error|Failed to convert PNG to DDS:\nTexconv exited with status 5."},
        {"exit 0", "Texconv Error|Texconv ran but the output DDS was not found."},
    };
    for (const auto& [body, message] : cases) {
        QFile::remove(app.filePath("texconv"));
        QFile script(app.filePath("texconv"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each argument goes on a line of its own, with "$@" quoted so that one containing spaces
        // stays whole. The file is written anew on every run, so the checks after the loop see the
        // last case.
        script.write(
            ("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + args_file + "'\n" + body + "\n")
                .toUtf8());
        // Closing flushes the script, and Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ui.messages.clear();
        ui.name = "broken";
        EXPECT_FALSE(create_mod(Settings{}, app.path(), work.path(), ui).success);
        EXPECT_EQ(ui.messages, QStringList{message});
        EXPECT_TRUE(leftovers(work.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(app.filePath("CapCircle-broken.wotmod")));
    }

    QFile recorded(args_file);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The newline after the last argument would otherwise add an empty ninth element.
    const QStringList args = QString::fromUtf8(recorded.readAll()).split('\n', Qt::SkipEmptyParts);
    // Fatal, because args[7] is read next.
    ASSERT_EQ(args.size(), 8);
    // The run's own build folder: the road's prefix and a unique end.
    const QString build = QFileInfo(args[7]).absolutePath();
    EXPECT_EQ(QFileInfo(build).absolutePath(), QDir(work.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(build).fileName().startsWith("temp_cap_build_broken_")) << build.toStdString();
    // The build folder was taken from the last argument, so its unique end need not be known. The
    // comparison also shows that the output folder lies inside the same build folder as the input
    // PNG.
    const QStringList expected = {"-f",
                                  "dxt5",
                                  "-m",
                                  "1",
                                  "-srgb",
                                  "-o",
                                  build + "/res/content/Interface/CheckPoint",
                                  build + "/broken_temp_capcircle.png"};
    EXPECT_EQ(args, expected);
}

// The package holds one 256x256 BC3 sRGB texture with a single level; a second run replaces it.
TEST_F(CapCircleModTest, PackageHoldsOneSrgbDxt5Texture) {
    if (!QFileInfo::exists(app.filePath(tarrowind::testing::CONVERTER_FILE_NAME)))
        GTEST_SKIP() << "texconv not built";
    // The forbidden characters are dropped on the way, so the package is expected as
    // CapCircle-mycap.
    ui.name = "my:cap?";
    const ModResult result = create_mod(Settings{}, app.path(), work.path(), ui);
    ASSERT_TRUE(result.success) << ui.messages.join("\n").toStdString();
    const QString package = QDir(app.path()).absoluteFilePath("CapCircle-mycap.wotmod");
    EXPECT_EQ(QDir::fromNativeSeparators(result.wotmod_path), package);
    EXPECT_EQ(ui.messages, QStringList{"Success|Cap Circle mod created: '" + result.wotmod_path + "'."});
    EXPECT_TRUE(leftovers(work.path()).isEmpty());

    const std::vector<Entry> entries = read_package(package);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "res/content/Interface/CheckPoint/circle.dds");
    EXPECT_TRUE(entries[0].stored);
    const QByteArray dds = entries[0].data;
    // That is 148 + 65536 = 65684 bytes. The check is fatal, so the fixed offsets below stay
    // within the data.
    ASSERT_EQ(dds.size(), 4 + 124 + 20 + 64 * 64 * 16);  // one level of 4x4 blocks, 16 bytes each
    EXPECT_EQ(dds.left(4), "DDS ");
    EXPECT_EQ(u32(dds, 12), 256u);  // height
    EXPECT_EQ(u32(dds, 16), 256u);  // width
    EXPECT_EQ(u32(dds, 28), 1u);    // mip count
    // This code announces the 20-byte extension that starts at byte 128, and the texture format is
    // its first field.
    EXPECT_EQ(dds.mid(84, 4), "DX10");
    EXPECT_EQ(u32(dds, 128), 78u);  // BC3_UNORM_SRGB

    // Pillow reads BC3 only behind the legacy header, so hand it the same blocks that way and compare
    // the decoded zone with the texture.
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the Pillow check needs python3, a Linux tool";
#endif
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import PIL"});
    // waitForFinished also returns false when the program could not be started, so a missing
    // python3 leads to the skip as well.
    if (!probe.waitForFinished() || probe.exitCode() != 0) GTEST_SKIP() << "python3 with Pillow missing";
    // Keeps the 4 + 124 bytes of magic and header, leaves out the extension in bytes 128-147 and
    // goes on with the blocks at 148. The code at byte 84 must then name the format itself, and
    // the new one is as long as the old.
    QByteArray legacy = dds.left(128) + dds.mid(148);
    legacy.replace(84, 4, "DXT5");
    QFile legacy_file(work.filePath("legacy.dds"));
    ASSERT_TRUE(legacy_file.open(QIODevice::WriteOnly));
    legacy_file.write(legacy);
    // Closed first, so that the other process finds all the bytes in the file.
    legacy_file.close();
    QProcess pillow;
    pillow.start("/usr/bin/python3",
                 {"-c",
                  "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                  "sys.stdout.buffer.write(im.convert('RGBA').tobytes())",
                  legacy_file.fileName()});
    ASSERT_TRUE(pillow.waitForFinished(30000));
    ASSERT_EQ(pillow.exitCode(), 0) << pillow.readAllStandardError().toStdString();
    const QByteArray pixels = pillow.readAllStandardOutput();
    ASSERT_EQ(pixels.size(), 256 * 256 * 4);
    const Image texture = generate_image(Settings{});
    double error = 0;
    // char may be signed: without the cast a channel value of 200 would be read as -56.
    for (int i = 0; i < pixels.size(); ++i) error += std::abs(uchar(pixels[i]) - texture.data()[i]);
    // BC3 loses detail, so the mean difference over the 262144 channel values is limited, not each
    // pixel.
    EXPECT_LT(error / pixels.size(), 6.0);

    // Same name again with another design: the package is replaced.
    Settings other;
    other.pattern = "Hex Grid";
    ui.messages.clear();
    ASSERT_TRUE(create_mod(other, app.path(), work.path(), ui).success);
    const std::vector<Entry> again = read_package(package);
    ASSERT_EQ(again.size(), 1u);
    // Different texture bytes show that the second run really replaced the package and did not
    // keep the first.
    EXPECT_NE(again[0].data, dds);
    EXPECT_EQ(QDir(app.path()).entryList({"*.wotmod*"}), QStringList{"CapCircle-mycap.wotmod"});
}

// Before a package replaces one of the same name the window is asked: yes replaces it, no keeps it and
// asks for another name, starting from the one refused.
TEST_F(CapCircleModTest, ExistingPackageIsReplacedOnlyWhenAllowed) {
    if (!QFileInfo::exists(app.filePath(tarrowind::testing::CONVERTER_FILE_NAME)))
        GTEST_SKIP() << "texconv not built";
    const QString old_package = QDir(app.path()).absoluteFilePath("CapCircle-mine.wotmod");
    QFile old_file(old_package);
    ASSERT_TRUE(old_file.open(QIODevice::WriteOnly));
    // These bytes are no ZIP archive, so read_package finds no entry until a real package has
    // taken their place.
    old_file.write("old");
    old_file.close();

    QStringList asked;
    // One answer is used up per question, and front() needs an element, so each run must be given
    // as many answers as it will ask questions.
    std::deque<bool> answers;
    ModSteps steps;
    steps.may_replace = [&](const QString& path) {
        asked << QDir::fromNativeSeparators(path);
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    };
    QStringList boxes;
    steps.created = [&](const QString& title, const QString& text, const QString& path) {
        boxes << title + "|" + text + "|" + path;
    };

    // "mine" is refused, the second dialog starts from "mine" and is answered with "other", and
    // that is allowed. The callback is asked about CapCircle-other too, although no such package
    // exists yet.
    answers = {false, true};
    ui.name = "mine";
    ui.further_names = {"other"};
    const ModResult kept = create_mod(Settings{}, app.path(), work.path(), ui, steps);
    ASSERT_TRUE(kept.success) << ui.messages.join("\n").toStdString();
    EXPECT_EQ(asked, QStringList({old_package, QDir(app.path()).absoluteFilePath("CapCircle-other.wotmod")}));
    EXPECT_EQ(ui.proposals, QStringList({"", "mine"}));
    // A file that cannot be opened gives empty bytes, which fails the comparison like changed
    // contents would.
    EXPECT_EQ(old_file.open(QIODevice::ReadOnly) ? old_file.readAll() : QByteArray(), "old");
    old_file.close();
    EXPECT_EQ(boxes,
              QStringList{"Success|Cap Circle mod created: '" + kept.wotmod_path + "'.|" + kept.wotmod_path});
    EXPECT_TRUE(ui.messages.isEmpty());  // the success box took the place of the plain one

    answers = {true};
    // Also makes the next dialog count as the first one, so the answer is "mine" again.
    ui.proposals.clear();
    ASSERT_TRUE(create_mod(Settings{}, app.path(), work.path(), ui, steps).success);
    EXPECT_EQ(ui.proposals, QStringList{""});
    // At least one readable entry means that the placeholder text was replaced by a package.
    EXPECT_NE(read_package(old_package).size(), 0u);
    EXPECT_TRUE(leftovers(work.path()).isEmpty());
    EXPECT_EQ(QDir(app.path()).entryList({"*.wotmod*"}),
              QStringList({"CapCircle-mine.wotmod", "CapCircle-other.wotmod"}));
}
