/*
 * Runs the whole sticker export in throwaway folders and inspects what it leaves on disk and what
 * it tells the user. A Sandbox supplies an application folder, a working folder and a source
 * picture; a test puts a converter into the application folder, queues answers to the name prompt
 * in a RecordingInteraction and calls save_images_to_root. The recorded prompts and messages are
 * then compared with the expected ones, and a finished package is read back with
 * read_stored_entries. Converter and answers have to be in place before the call, since the export
 * needs them while it runs.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "core/image/dds_reader.h"
#include "core/image/image_io.h"
#include "core/stickers/sticker_export.h"
#include "support/converter_files.h"
#include "support/recording_interaction.h"
#include "support/zip_listing.h"

using namespace tarrowind;
using tarrowind::testing::RecordingInteraction;

namespace {

// A non-square sticker with a soft edge: opaque on the left, half transparent in the middle, clear on the
// right.
Image make_sticker() {
    // Each alpha band is 20 pixels wide, a third of the width, so the bands can still be located
    // after the picture is squeezed into a square texture.
    Image img(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            img.set_pixel(x, y, {30, 40, 50, uint8_t(x < 20 ? 255 : x < 40 ? 128 : 0)});
    return img;
}

// An application folder and a working folder of their own, with the sticker splat_4711.png.
struct Sandbox {
    // Both folders are deleted with the Sandbox, so paths taken from it must not be used after it
    // goes out of scope.
    QTemporaryDir app_dir, work_dir;
    QString image_path;

    Sandbox() {
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which GoogleTest
        // does not allow in a constructor.
        EXPECT_TRUE(app_dir.isValid() && work_dir.isValid());
        image_path = work_dir.filePath("splat_4711.png");
        EXPECT_EQ(save_png(make_sticker(), image_path), "");
    }
    // Copies the built converter despite the name. QFile::copy refuses to overwrite, so this works
    // once per Sandbox. A failed ASSERT leaves just this helper, and the test goes on.
    void link_real_converter() {
        ASSERT_TRUE(QFile::copy(tarrowind::testing::built_converter(),
                                app_dir.filePath(tarrowind::testing::CONVERTER_FILE_NAME)));
    }
    // Installs a script under the converter's file name that prints one line to the error stream
    // and exits with 1. The same line is expected in the error message of the "converter failing"
    // case, so the two texts must change together.
    void install_failing_converter() {
        QFile script(app_dir.filePath(tarrowind::testing::CONVERTER_FILE_NAME));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'cannot read input' >&2\nexit 1\n");
        script.close();
        // A newly created file has no execute permission on Unix, and without it the script could
        // not be started at all, which is a different failure from the one wanted here.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // Fills in the folders and the picture. Colours and the two callbacks keep their defaults
    // unless a test sets them.
    StickerExportRequest request() const {
        StickerExportRequest r;
        r.app_dir = app_dir.path();
        r.work_dir = work_dir.path();
        r.image_path = image_path;
        return r;
    }
    // Neither a temporary PNG, a stray DDS nor a build folder may outlive an export.
    void expect_nothing_left_behind() const {
        // AllEntries makes the patterns match folders as well as files.
        EXPECT_EQ(QDir(app_dir.path()).entryList({"temp_*", "*.dds", "*.wottmp"}, QDir::AllEntries),
                  QStringList());
        EXPECT_EQ(QDir(work_dir.path()).entryList({"temp_ds_build_*"}, QDir::AllEntries), QStringList());
    }
};

// Reads a package into a map from entry name to contents, checking on the way that each entry is
// stored without compression. A package that cannot be opened gives an empty map, so callers check
// names or size before using at().
std::map<std::string, QByteArray> read_stored_entries(const QString& path) {
    std::map<std::string, QByteArray> entries;
    int err = 0;
    zip_t* zip = tarrowind::testing::open_zip_file(path, ZIP_RDONLY, &err);
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, i, 0, &st);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
        // st.size is the unpacked size, so the buffer holds the whole entry and one read fills it.
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(zip, i, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        entries[st.name] = data;
    }
    zip_close(zip);
    return entries;
}

uint32_t le32(const QByteArray& b, int offset) {
    // Reading through unsigned bytes keeps values from 128 up positive. The highest byte is also
    // widened to uint32_t before its shift, as such a value shifted by 24 does not fit a signed
    // int.
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + offset);
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

TEST(StickerExport, WritesNineTexturesOfTheGameIntoThePackage) {
    Sandbox box;
    box.link_real_converter();
    const QTemporaryDir& app_dir = box.app_dir;
    const QTemporaryDir& work_dir = box.work_dir;
    // A folder of the old fixed build name (a leftover, or another run's) is neither used nor removed.
    ASSERT_TRUE(QDir().mkpath(work_dir.filePath("temp_ds_build_splat_4711/res/stale")));
    QFile stale(work_dir.filePath("temp_ds_build_splat_4711/res/stale/old.dds"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    RecordingInteraction interaction;
    interaction.text_answers.push_back("splat_4711");
    StickerExportRequest r = box.request();
    // The order matters: the first colour goes to D_12_AM, the second to D_4 to D_6, and the third
    // to D_02, D_07, D_08, D_09 and D_11. That makes 1 + 3 + 5 = 9 textures, and the probes below
    // rely on it.
    r.colors = {Rgb{255, 0, 0}, Rgb{255, 165, 0}, Rgb{0, 0, 255}};
    const StickerExportResult result = save_images_to_root(r, interaction);

    ASSERT_EQ(result.outcome, StickerExportOutcome::Created);
    const QString package = app_dir.filePath("Damage-Sticker-splat_4711.wotmod");
    EXPECT_EQ(result.package_path, package);
    EXPECT_EQ(
        interaction.summary(),
        QStringList({"text|Save Mod|Enter a name for the damage sticker mod file (no extension):",
                     "info|Mod Created|Damage Sticker Mod created:\n" + QDir::toNativeSeparators(package)}));
    EXPECT_EQ(interaction.entries[0].extra, "splat_4711");  // the proposed name
    EXPECT_TRUE(QFileInfo::exists(stale.fileName()));
    // The leftover folder matches the temp_ds_build_* pattern of expect_nothing_left_behind, so it
    // has to go before that check. Its survival was established one line earlier.
    ASSERT_TRUE(QDir(work_dir.filePath("temp_ds_build_splat_4711")).removeRecursively());
    box.expect_nothing_left_behind();

    const auto entries = read_stored_entries(package);
    std::vector<std::string> names;
    for (const auto& [name, data] : entries) names.push_back(name);
    const std::string dir = "res/maps/fx/damage_stickers/";
    // The map sorts names character by character, which puts D_12 before D_4.
    EXPECT_EQ(names, (std::vector<std::string>{dir + "D_02_AM.dds", dir + "D_07_AM.dds", dir + "D_08_AM.dds",
                                               dir + "D_09_AM.dds", dir + "D_11_AM.dds", dir + "D_12_AM.dds",
                                               dir + "D_4_AM.dds", dir + "D_5_AM.dds", dir + "D_6_AM.dds"}));
    // The comparison above has already recorded the failure; going on would make at() throw for a
    // missing texture.
    if (entries.size() != 9) return;

    for (const auto& [name, dds] : entries) {
        SCOPED_TRACE(name);
        // A 128-byte header, then 16 bytes per 4x4 block. The 128x128 level has 32 * 32 = 1024
        // blocks and each further level a quarter of that, down to one block for 4x4, 2x2 and 1x1
        // alike: 1367 blocks, 22000 bytes in total.
        ASSERT_EQ(dds.size(), 128 + 16 * (1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1));
        EXPECT_EQ(dds.left(4), "DDS ");
        EXPECT_EQ(le32(dds, 12), 128u);  // height
        EXPECT_EQ(le32(dds, 16), 128u);  // width
        // Eight levels halve the side from 128 down to 1.
        EXPECT_EQ(le32(dds, 28), 8u);    // mip levels
        EXPECT_EQ(dds.mid(84, 4), "DXT5");
    }
    // One texture per hit type: the HE and Pen copies are identical, the three kinds differ.
    for (const char* he : {"D_5_AM.dds", "D_6_AM.dds"})
        EXPECT_EQ(entries.at(dir + he), entries.at(dir + "D_4_AM.dds"));
    for (const char* pen : {"D_07_AM.dds", "D_08_AM.dds", "D_09_AM.dds", "D_11_AM.dds"})
        EXPECT_EQ(entries.at(dir + pen), entries.at(dir + "D_02_AM.dds"));
    EXPECT_NE(entries.at(dir + "D_12_AM.dds"), entries.at(dir + "D_4_AM.dds"));

    // The squeezed sticker: opaque left third in the hit colour, clear right third.
    struct Probe {
        const char* texture;
        // The hit colour expected in the opaque part. The source picture is dark (30, 40, 50)
        // there, so a match shows that the export replaced the colour and kept the alpha.
        Rgb colour;
    };
    for (const Probe& probe : {Probe{"D_12_AM.dds", {255, 0, 0}}, Probe{"D_4_AM.dds", {255, 165, 0}},
                               Probe{"D_02_AM.dds", {0, 0, 255}}}) {
        const ImageLoadResult decoded = decode_dds(entries.at(dir + probe.texture), probe.texture);
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        ASSERT_EQ(decoded.image.width(), 128);
        // Column 10 of 128 falls near source column 5 and column 120 near 56, well inside the
        // opaque and the clear third, so resampling at the band edges does not reach them.
        const Rgba left = decoded.image.pixel(10, 64), right = decoded.image.pixel(120, 64);
        EXPECT_EQ(left.a, 255) << probe.texture;
        // DXT5 keeps its colour endpoints in 5 or 6 bits per channel, hence the tolerance of 8.
        // Alpha endpoints have 8 bits, so alpha is compared exactly.
        EXPECT_NEAR(left.r, probe.colour.r, 8) << probe.texture;
        EXPECT_NEAR(left.g, probe.colour.g, 8) << probe.texture;
        EXPECT_NEAR(left.b, probe.colour.b, 8) << probe.texture;
        EXPECT_EQ(right.a, 0) << probe.texture;
    }

    // An independent reader, where one is installed (Python with Pillow, a Linux tool).
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the read-back with Pillow needs python3, a Linux program";
#endif
    // QProcess::execute gives a negative value when the program cannot be started, so a machine
    // without python3 skips this part just like one without Pillow.
    if (QProcess::execute("/usr/bin/python3", {"-c", "import PIL"}) == 0) {
        const QString extracted = work_dir.filePath("check.dds");
        QFile out(extracted);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(entries.at(dir + "D_12_AM.dds"));
        out.close();
        QProcess python;
        python.start("/usr/bin/python3",
                     {"-c",
                      "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                      "print(im.size[0], im.size[1], im.convert('RGBA').getpixel((10, 64)))",
                      extracted});
        ASSERT_TRUE(python.waitForFinished(30000));
        // The 12 characters cover the width, the height and the red channel; green, blue and alpha
        // are not compared, which leaves room for decoder rounding.
        EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().left(12), "128 128 (255");
    }
}

// Each row describes one way the export can end, with the outcome, the message title and the start
// of the message text. All rows go through the same loop and the same leftover check, so a new way
// out needs just a new row.
TEST(StickerExport, EveryWayOutLeavesNoTemporaryFiles) {
    enum class Converter { Missing, Failing, Real };
    struct Case {
        const char* what;
        Converter converter;
        // nullopt stands for a cancelled prompt and "" for one confirmed empty; both end as
        // Cancelled.
        std::optional<QString> name;
        const char* image;  // "" = no image, "bad" = undecodable, "ok" = the sticker
        StickerExportOutcome outcome;
        const char* title;
        // A prefix is enough, because some messages go on with details that vary, such as the
        // reason a picture could not be read.
        const char* text_start;
    };
    const Case cases[] = {
        {"no image", Converter::Real, "x", "", StickerExportOutcome::NoImage, "No Images",
         "No images to save. Generate or load one first."},
        {"undecodable image", Converter::Real, "x", "bad", StickerExportOutcome::Failed, "Error",
         "Could not read image: "},
        {"converter missing", Converter::Missing, "x", "ok", StickerExportOutcome::ConverterMissing,
         "Texconv Not Found", "Texconv.exe not found."},
        {"converter failing", Converter::Failing, "x", "ok", StickerExportOutcome::ConversionFailed,
         "Texconv Error", "Texconv failed for temp_splat_4711_D_12_AM.png:\ncannot read input"},
        {"name cancelled", Converter::Real, std::nullopt, "ok", StickerExportOutcome::Cancelled,
         "Mod Not Created", "Mod creation cancelled."},
        {"empty name", Converter::Real, "", "ok", StickerExportOutcome::Cancelled, "Mod Not Created",
         "Mod creation cancelled."},
        {"name with a folder", Converter::Real, "../escape", "ok", StickerExportOutcome::InvalidName,
         "Invalid Name", "The mod name cannot contain: < > : \" / \\ | ? *"},
        {"name with a colon", Converter::Real, "a:b", "ok", StickerExportOutcome::InvalidName, "Invalid Name",
         "The mod name cannot contain: < > : \" / \\ | ? *"},
        {"name with a question mark", Converter::Real, "why?", "ok", StickerExportOutcome::InvalidName,
         "Invalid Name", "The mod name cannot contain: < > : \" / \\ | ? *"},
        {"name with a line break", Converter::Real, "two\nlines", "ok", StickerExportOutcome::InvalidName,
         "Invalid Name", "The mod name cannot contain line breaks or other control characters."},
        {"blank name", Converter::Real, "   ", "ok", StickerExportOutcome::InvalidName, "Invalid Name",
         "The mod name cannot be made of blanks only."},
        {"a dot", Converter::Real, ".", "ok", StickerExportOutcome::InvalidName, "Invalid Name",
         "The mod name cannot be made of dots only."},
    };
    // PATH belongs to the whole process, so it is kept here and put back after the loop for the
    // tests that follow.
    const QByteArray saved_path = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.converter == Converter::Failing && !tarrowind::testing::SHELL_SCRIPT_CONVERTERS) {
            std::printf("not run: %s: %s\n", c.what, tarrowind::testing::NO_SHELL_SCRIPTS);
            continue;
        }
        // A new Sandbox per row keeps one row's converter or leftovers from affecting the next.
        Sandbox box;
        if (c.converter == Converter::Real) box.link_real_converter();
        if (c.converter == Converter::Failing) box.install_failing_converter();
        // Nothing on the search path may stand in for the missing converter.
        qputenv("PATH", c.converter == Converter::Missing ? QByteArray() : saved_path);

        StickerExportRequest r = box.request();
        // Wrapping the text in a QByteArray compares contents; == on two const char pointers would
        // compare addresses.
        if (QByteArray(c.image) == "") r.image_path.clear();
        if (QByteArray(c.image) == "bad") {
            r.image_path = box.work_dir.filePath("broken.png");
            // The file object goes out of scope with this block, which closes it and writes the
            // bytes out before the export opens the picture.
            QFile broken(r.image_path);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("\x89PNG not really");
        }
        RecordingInteraction interaction;
        // Queued for every row, though rows that fail before the prompt do not use it.
        interaction.text_answers.push_back(c.name);
        EXPECT_EQ(save_images_to_root(r, interaction).outcome, c.outcome);
        // Only a finished conversion asks for the name.
        const bool asked =
            c.outcome == StickerExportOutcome::Cancelled || c.outcome == StickerExportOutcome::InvalidName;
        // A row that reaches the prompt records the prompt and then the message; the others record
        // the message alone. The fatal check also protects back() from an empty list.
        ASSERT_EQ(interaction.entries.size(), asked ? 2u : 1u);
        const auto& shown = interaction.entries.back();
        EXPECT_EQ(shown.title, c.title);
        EXPECT_TRUE(shown.text.startsWith(c.text_start)) << shown.text.toStdString();
        box.expect_nothing_left_behind();
        EXPECT_EQ(QDir(box.app_dir.path()).entryList({"*.wotmod"}, QDir::Files), QStringList());
    }
    qputenv("PATH", saved_path);
}

// Before the package replaces one of the same name the window is asked: no keeps the old package and asks
// for another name, starting from the one refused; yes replaces it. The success box takes the package path.
TEST(StickerExport, ExistingPackageIsReplacedOnlyWhenAllowed) {
    Sandbox box;
    box.link_real_converter();
    // Absolute, because this string is compared with the path the export hands to may_replace.
    const QString old_package = QDir(box.app_dir.path()).absoluteFilePath("Damage-Sticker-splat_4711.wotmod");
    QFile old_file(old_package);
    ASSERT_TRUE(old_file.open(QIODevice::WriteOnly));
    old_file.write("old");
    old_file.close();

    StickerExportRequest r = box.request();
    QStringList asked, boxes;
    std::deque<bool> answers{false, true, true};  // the first run's two names, then the second run's
    // The lambda holds references to asked and answers, so both must outlive the calls that use r.
    // Each call takes one answer, and front() on an empty deque is undefined: a further question
    // needs a further answer.
    r.may_replace = [&](const QString& path) {
        asked << path;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    };
    // With this callback set, the success message arrives here and not in the interaction, which
    // is why the summary below holds two prompts and no info entry.
    r.created = [&](const QString& title, const QString& text, const QString& path) {
        boxes << title + "|" + text + "|" + path;
    };
    RecordingInteraction interaction;
    interaction.text_answers = {QString("splat_4711"), QString("second")};
    const StickerExportResult kept = save_images_to_root(r, interaction);
    ASSERT_EQ(kept.outcome, StickerExportOutcome::Created);
    const QString second = QDir(box.app_dir.path()).absoluteFilePath("Damage-Sticker-second.wotmod");
    // The callback also hears about the second name, for which no file exists. The export asks for
    // every chosen path and leaves it to the callback to know whether something is there.
    EXPECT_EQ(asked, QStringList({old_package, second}));
    EXPECT_EQ(interaction.summary(),
              QStringList({"text|Save Mod|Enter a name for the damage sticker mod file (no extension):",
                           "text|Save Mod|Enter a name for the damage sticker mod file (no extension):"}));
    EXPECT_EQ(interaction.entries[1].extra, "splat_4711");
    ASSERT_TRUE(old_file.open(QIODevice::ReadOnly));
    EXPECT_EQ(old_file.readAll(), "old");
    old_file.close();
    EXPECT_EQ(boxes, QStringList{"Mod Created|Damage Sticker Mod created:\n" +
                                 QDir::toNativeSeparators(second) + "|" + second});

    interaction.clear();
    interaction.text_answers = {QString("splat_4711")};
    ASSERT_EQ(save_images_to_root(r, interaction).outcome, StickerExportOutcome::Created);
    // The old three bytes would not open as a zip and would give an empty map, so nine entries
    // show that the file was really replaced.
    EXPECT_EQ(read_stored_entries(old_package).size(), 9u);
    box.expect_nothing_left_behind();
}
