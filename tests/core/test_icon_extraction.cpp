// Icon extraction from synthetic game packages written by the tests with libzip.

#include <gtest/gtest.h>
#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/icons/icon_extraction.h"
#include "core/image/image_io.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"
#include "support/zip_fixture.h"
#include "support/zip_listing.h"

using namespace tarrowind;

namespace {

// Splits the recorded entries by kind: "folder" entries are questions put to the user, the rest
// are messages shown. titles() and texts() apply the same filter, so the same index in both lists
// refers to the same message.
struct RecordingInteraction : tarrowind::testing::RecordingInteraction {
    QStringList titles() const {
        QStringList out;
        for (const Entry& e : entries)
            if (e.kind != "folder") out << e.title;
        return out;
    }
    QStringList texts() const {
        QStringList out;
        for (const Entry& e : entries)
            if (e.kind != "folder") out << e.text;
        return out;
    }
    QStringList folder_questions() const {
        QStringList out;
        for (const Entry& e : entries)
            if (e.kind == "folder") out << e.title;
        return out;
    }
};

// Ends in a slash, so a member name is made by appending the file name directly.
const QByteArray ICONS = "gui/maps/icons/vehicle/x380x304/";

// Every pixel gets the same colour, so a test can tell which source picture an output came from by
// its size and one pixel.
QByteArray png_bytes(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGBA8888);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Writes a ZIP archive with the given members (name, bytes) in order.
void write_package(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members) {
    // The assertions below return from this helper only, so a failure here is recorded but the
    // calling test runs on.
    int code = 0;
    zip_t* zip = tarrowind::testing::open_zip_file(path, ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : members) {
        // The last argument, 0, leaves the bytes owned by the caller. libzip reads them only in
        // zip_close, so `members` must stay alive and unchanged until then. Looping by reference
        // matters for the same reason: a copy made per iteration would be gone before the archive
        // is written.
        zip_source_t* src =
            zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        ASSERT_GE(zip_file_add(zip, name.constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// What one extraction reported: its return value, the progress calls in order, and the completed
// files. `completed` stays empty when the callback never ran, which differs from a call with an
// empty list.
struct ExtractionRun {
    int count = 0;
    std::vector<std::tuple<int, int, QString>> progress;
    std::optional<QStringList> completed;
};

// Runs the extraction with callbacks that record into the local `run`. They hold a reference to
// it, so they are valid only during this call.
ExtractionRun extract(const QString& app_dir, const QString& pkg_dir, RecordingInteraction& ui) {
    ExtractionRun run;
    ExtractionRequest request;
    request.app_dir = app_dir;
    request.pkg_dir = pkg_dir;
    request.progress = [&](int done, int total, const QString& name) {
        run.progress.emplace_back(done, total, name);
    };
    request.on_complete = [&](const QStringList& files) { run.completed = files; };
    run.count = extract_from_pkgs(request, ui);
    return run;
}

// One pixel is enough because the fixtures are filled with a single colour. A picture that cannot
// be loaded gives an invalid colour, which equals none of the expected ones.
QColor colour_at(const QString& path) {
    return QImage(path).pixelColor(0, 0);
}

}  // namespace

TEST(IconExtraction, ExtractsQualifyingIconsFromAllPackagesAtTwiceTheSize) {
    QTemporaryDir app, pkgs;
    const QByteArray red = png_bytes(38, 30, Qt::red), blue = png_bytes(4, 3, Qt::blue);
    // Four of these six members qualify: a, b from a subfolder, c with backslashes in its name,
    // and broken, which is turned down only once it is processed. The other size folder and the
    // upper-case extension are passed over. With a.png from the third package that makes the total
    // of 5 expected below.
    write_package(pkgs.filePath("gui-part1.pkg"), {{ICONS + "a.png", red},
                                                   {"gui/maps/icons/vehicle/x120x96/small.png", red},
                                                   {ICONS + "sub/b.png", red},
                                                   {"gui\\maps\\icons\\vehicle\\x380x304\\c.png", red},
                                                   {ICONS + "upper.PNG", red},
                                                   {ICONS + "broken.png", "not a picture"}});
    write_package(pkgs.filePath("gui-part2.pkg"), {{"readme.txt", "x"}});
    write_package(pkgs.filePath("gui-part3.pkg"), {{ICONS + "a.png", blue}});
    write_package(pkgs.filePath("gui-part4.pkg"), {{"gui/other.png", red}});
    RecordingInteraction ui;
    const ExtractionRun run = extract(app.path(), pkgs.path(), ui);

    EXPECT_TRUE(ui.folder_questions().isEmpty());
    using P = std::tuple<int, int, QString>;
    // Progress counts across all packages, starts at 0 and carries the bare file name. The broken
    // member takes a step like the others, and no closing 5 of 5 call is expected.
    EXPECT_EQ(run.progress,
              (std::vector<P>{
                  {0, 5, "a.png"}, {1, 5, "b.png"}, {2, 5, "c.png"}, {3, 5, "broken.png"}, {4, 5, "a.png"}}));
    ASSERT_EQ(ui.titles(), (QStringList{"Warning", "Done"}));
    EXPECT_TRUE(ui.texts()[0].startsWith("Failed to process " + ICONS + "broken.png: "));
    const QString out = QDir(app.path()).filePath("images/extracted");
    // Counts pictures saved, not files left: five candidates less the broken one is 4, though
    // a.png was written twice and only three files remain.
    EXPECT_EQ(ui.texts()[1], "Extraction complete.\n4 images saved to:\n" + QDir::toNativeSeparators(out));
    EXPECT_EQ(run.count, 4);
    ASSERT_TRUE(run.completed);
    const QString a = out + "/a.png", b = out + "/b.png", c = out + "/c.png";
    // The list is sorted by path rather than kept in processing order (a, b, c, a), and holds
    // a.png once per save.
    EXPECT_EQ(*run.completed, (QStringList{a, a, b, c}));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"a.png", "b.png", "c.png"}));

    // The later package's picture remains; every icon is doubled.
    EXPECT_EQ(QImage(a).size(), QSize(8, 6));
    EXPECT_EQ(colour_at(a), QColor(Qt::blue));
    EXPECT_EQ(QImage(b).size(), QSize(76, 60));
}

// Members whose headers lie, or whose name no folder can hold as a file (on Windows "a:b.png" would name a
// stream of the file "a"), each get the per-member warning and write nothing; the others are extracted.
TEST(IconExtraction, HostileMembersAreWarnedAboutAndSkipped) {
    using tarrowind::testing::build_zip;
    using tarrowind::testing::crc_of;
    using tarrowind::testing::honest_member;
    using tarrowind::testing::RawZipMember;
    using tarrowind::testing::write_file;
    QTemporaryDir app, pkgs;
    const QByteArray red = png_bytes(38, 30, Qt::red);
    RawZipMember bad_crc = honest_member(ICONS + "bad_crc.png", red, true);
    // Flipping one bit guarantees that the stored checksum differs from the true one while the
    // data stays intact.
    bad_crc.crc ^= 1;
    RawZipMember tebibyte = honest_member(ICONS + "tebibyte.png", red, true);
    // A size of 2^40 does not fit the 32-bit size field of a plain ZIP header, so the member needs
    // the zip64 form to declare it.
    tebibyte.zip64 = true;
    tebibyte.uncompressed = uint64_t(1) << 40;
    // Holds 1 MiB of zeros but declares only as many bytes as the red PNG has. The checksum is
    // that of this shorter run, so a reader that stops at the declared size would find it
    // matching.
    RawZipMember bomb = honest_member(ICONS + "bomb.png", QByteArray(1 << 20, '\0'), true);
    bomb.uncompressed = uint64_t(red.size());
    bomb.crc = crc_of(QByteArray(red.size(), '\0'));
    write_file(pkgs.filePath("gui-part1.pkg"),
               build_zip({bad_crc, honest_member(ICONS + "good.png", red, true), tebibyte, bomb,
                          honest_member(ICONS + "a:b.png", red)}));
    // The other packages must exist as valid empty archives, or a "Missing Files" message would
    // come first and shift the titles and texts checked below.
    for (const char* name : {"gui-part2.pkg", "gui-part3.pkg", "gui-part4.pkg"})
        write_file(pkgs.filePath(name), build_zip({}));
    RecordingInteraction ui;
    const ExtractionRun run = extract(app.path(), pkgs.path(), ui);

    ASSERT_EQ(ui.titles(), (QStringList{"Warning", "Warning", "Warning", "Warning", "Done"}));
    // The bad name is reported first although that member is last in the archive; the other three
    // warnings follow in archive order.
    EXPECT_EQ(ui.texts()[0], "Failed to process " + ICONS + "a:b.png: its name is no plain file name");
    EXPECT_TRUE(
        ui.texts()[1].startsWith("Failed to process " + ICONS + "bad_crc.png: the member fails its checksum"))
        << ui.texts()[1].toStdString();
    EXPECT_TRUE(ui.texts()[2].startsWith("Failed to process " + ICONS + "tebibyte.png: the member declares"))
        << ui.texts()[2].toStdString();
    // Only the start of the text is compared, so the test leaves open which check turns this
    // member down.
    EXPECT_TRUE(ui.texts()[3].startsWith("Failed to process " + ICONS + "bomb.png: "))
        << ui.texts()[3].toStdString();
    EXPECT_EQ(run.count, 1);
    EXPECT_EQ(QDir(extracted_dir(app.path())).entryList(QDir::Files), QStringList{"good.png"});
}

// Runs each case in fresh folders and compares the messages, the folder question, the returned
// count, the completion call and the files on disk.
TEST(IconExtraction, PackageLevelOutcomes) {
    const QByteArray icon = png_bytes(2, 2, Qt::green);
    struct Case {
        const char* name;
        QStringList packages;  // written into the default folder, valid unless named in `broken`
        QString broken;
        // Without a value no answer is queued, which stands for a cancelled prompt. Cases that
        // have packages leave it unset too, since they must not ask.
        std::optional<QString> folder_answer;  // "pkgs2": a second folder holding gui-part1.pkg
        QStringList titles;
        // Compared with the first message only; {pkgs} stands for the default folder of the run.
        QString first_text;
        int count;
    } cases[] = {
        {"some missing",
         {"gui-part2.pkg", "gui-part4.pkg"},
         {},
         {},
         {"Missing Files", "Done"},
         "These PKG files were not found (will skip):\ngui-part1.pkg\ngui-part3.pkg",
         2},
        {"none, prompt cancelled",
         {},
         {},
         std::nullopt,
         {"Error"},
         "No PKG folder selected. Aborting extraction.",
         0},
        {"none, empty folder chosen",
         {},
         {},
         QString("empty"),
         {"Error"},
         "No gui-part*.pkg files found in the selected folder.\nAborting extraction.",
         0},
        {"none, folder chosen",
         {},
         {},
         QString("pkgs2"),
         {"Missing Files", "Done"},
         "These PKG files were not found (will skip):\ngui-part2.pkg\ngui-part3.pkg\ngui-part4.pkg",
         1},
        {"invalid archive after a good one",
         {"gui-part1.pkg", "gui-part2.pkg", "gui-part3.pkg", "gui-part4.pkg"},
         "gui-part2.pkg",
         {},
         {"Invalid File"},
         "{pkgs}/gui-part2.pkg is not a valid archive.",
         0},
        {"nothing qualifies",
         {"gui-part1.pkg", "gui-part2.pkg", "gui-part3.pkg", "gui-part4.pkg"},
         "",
         {},
         {"Warning"},
         "No images extracted. Check if gui/maps/icons/vehicle/x380x304/ exists in the PKG files.",
         0},
    };
    for (const Case& c : cases) {
        QTemporaryDir app, root;
        const QString pkgs = root.filePath("default"), other = root.filePath("pkgs2");
        QDir().mkpath(pkgs);
        QDir().mkpath(other);
        // Has to exist, so that choosing it tests a folder without packages and not a missing
        // path.
        QDir().mkpath(root.filePath("empty"));
        const bool nothing = QString(c.name) == "nothing qualifies";
        for (const QString& p : c.packages) {
            if (p == c.broken) {
                QFile f(QDir(pkgs).filePath(p));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // Begins with the signature of a ZIP member header but has no central directory,
                // so recognising the first four bytes is not enough to accept it.
                f.write("PK\x03\x04 this is no archive");
            } else {
                // The icon is named after its package, for example gui-part2.pkg.png, so no
                // package overwrites another's output and the number of files on disk can equal
                // the count.
                write_package(QDir(pkgs).filePath(p),
                              {{nothing ? "gui/x.png" : ICONS + p.toLatin1() + ".png", icon}});
            }
        }
        write_package(QDir(other).filePath("gui-part1.pkg"), {{ICONS + "z.png", icon}});
        RecordingInteraction ui;
        if (c.folder_answer) ui.folder_answers.push_back(root.filePath(*c.folder_answer));
        const ExtractionRun run = extract(app.path(), pkgs, ui);
        EXPECT_EQ(ui.titles(), c.titles) << c.name;
        ASSERT_FALSE(ui.texts().isEmpty()) << c.name;
        QString expected = c.first_text;
        // The form with the slash must be replaced first. Otherwise the bare placeholder would
        // match there too and leave a forward slash before the file name on Windows.
        expected.replace("{pkgs}/",
                         QDir::toNativeSeparators(pkgs + "/"));  // a file's whole path is shown native
        expected.replace("{pkgs}", QDir::toNativeSeparators(pkgs));
        EXPECT_EQ(ui.texts()[0], expected) << c.name;
        // The user is asked only when the default folder holds none of the packages; a partly
        // filled folder is used as it is.
        EXPECT_EQ(ui.folder_questions(),
                  c.packages.isEmpty() ? QStringList{"Select your World of Tanks 'res\\packages' folder"}
                                       : QStringList{})
            << c.name;
        EXPECT_EQ(run.count, c.count) << c.name;
        // Completion is announced only if at least one icon was saved.
        EXPECT_EQ(run.completed.has_value(), c.count > 0) << c.name;
        // For the invalid archive this expects no files at all, although gui-part1.pkg before it
        // is good: one bad package must stop the run before anything is written.
        EXPECT_EQ(QDir(app.filePath("images/extracted")).entryList(QDir::Files).size(), c.count) << c.name;
    }
}
