// The game folder's version and installing packages into mods/<version>/: the version.xml variants, the
// replace question, and that a failed copy leaves the old package (or none), never a partial one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "core/install/game_folder.h"
#include "core/install/mod_install.h"
#include "core/settings/game_folder_setting.h"
#include "support/file_size_limit.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tarrowind;
using tarrowind::testing::read_file;
using tarrowind::testing::RecordingInteraction;
using tarrowind::testing::write_file;

namespace {

// Runs the version, game folder and package functions on real temporary folders, with
// RecordingInteraction in place of the user: answers are queued before a call, and the questions
// and messages shown are read from its entries afterwards. The version tests build a folder, call
// read_game_version and compare the version, where it came from and the note. The game folder test
// passes one choice through choosing, storing and loading. The Install tests share a fixture with
// a fresh source package and a target path, and judge an install by its counts, the bytes in the
// target and the listing of that folder.
QByteArray version_xml(const QByteArray& inner) {
    // The inner text goes in unescaped, so a caller passes ready markup. The malformed case below
    // cannot use this helper, because its whole document has to be broken.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<version.xml>\n\t<appname>WoT</appname>\n" + inner +
           "\n</version.xml>\n";
}

}  // namespace

// Where a case has a version.xml, its number differs from that of the mods folder, so the result
// shows which source was used. In the normal case the tab, the "v." and the "#1234" must all be
// dropped to leave 1.27.0.0.
TEST(GameVersion, VersionXmlVariantsAndTheModsFolderFallback) {
    struct Case {
        const char* label;
        std::optional<QByteArray> xml;  // absent: no version.xml at all
        QStringList mods_folders;
        QString version;
        bool from_xml;
        // Compared as a part of the note, so the text around it, such as a path, does not matter.
        QString note_part;
    };
    const Case cases[] = {
        {"normal",
         version_xml("\t<version>\tv.1.27.0.0 #1234</version>"),
         {"1.26.1.0"},
         "1.27.0.0",
         true,
         "from version.xml"},
        {"missing",
         std::nullopt,
         {"1.26.1.0"},
         "1.26.1.0",
         false,
         "version.xml was not found; using the newest folder in mods/, 1.26.1.0"},
        {"malformed",
         QByteArray("<version.xml><version>v.1.27.0.0</versio></version.xml>"),
         {"1.26.1.0"},
         "1.26.1.0",
         false,
         "is not valid XML"},
        {"no element",
         version_xml("\t<meta><localization>EU</localization></meta>"),
         {"1.26.1.0"},
         "1.26.1.0",
         false,
         "has no version element"},
        {"no number",
         version_xml("\t<version>unknown</version>"),
         {"1.26.1.0"},
         "1.26.1.0",
         false,
         "holds no version number"},
        // Numbers compare part by part (1.10 is newer than 1.9); folders that are no version are ignored.
        {"several mods folders",
         std::nullopt,
         {"1.9.0.0", "1.10.0.0", "1.10.0.0_old", "configs"},
         "1.10.0.0",
         false,
         "using the newest folder in mods/, 1.10.0.0"},
        {"nothing", std::nullopt, {"configs"}, "", false, "the game version is unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir game;
        // An absent value writes no file at all, which is a different case from a file that cannot
        // be parsed.
        if (c.xml) write_file(game.filePath("version.xml"), *c.xml);
        // mkpath also creates mods/ itself. In the last case that leaves a mods folder with
        // nothing but configs in it, so the expected version is empty.
        for (const QString& folder : c.mods_folders) QDir(game.path()).mkpath("mods/" + folder);
        const GameVersion version = read_game_version(game.path());
        EXPECT_EQ(version.version, c.version);
        EXPECT_EQ(version.from_version_xml, c.from_xml);
        EXPECT_TRUE(version.note.contains(c.note_part)) << version.note.toStdString();
    }
}

#ifdef Q_OS_UNIX
// A version.xml that is no regular file of a sensible size is refused at once: a named pipe would block,
// a device or a huge file fill memory. The mods folder is used instead.
TEST(GameVersion, SpecialAndHugeVersionXmlAreRefused) {
    // Each function puts its special file at the path it is given. They return void because ASSERT
    // macros need that; a failed one leaves only the function, and the checks below still run.
    const std::pair<const char*, std::function<void(const QString&)>> cases[] = {
        {"named pipe",
         [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"700 MB",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(700) << 20));  // sparse: no disk space needed
         }},
    };
    for (const auto& [label, make] : cases) {
        SCOPED_TRACE(label);
        QTemporaryDir game;
        make(game.filePath("version.xml"));
        // Gives the fallback something to find, so a refused version.xml still ends in a known
        // version.
        QDir(game.path()).mkpath("mods/1.26.1.0");
        const GameVersion version = read_game_version(game.path());
        EXPECT_EQ(version.version, "1.26.1.0");
        EXPECT_FALSE(version.from_version_xml);
        // The text stops at the bracket because the reason after it differs from case to case.
        EXPECT_TRUE(version.note.contains("version.xml cannot be read (")) << version.note.toStdString();
    }
}
#endif

TEST(GameFolder, ChosenPackagesFolderGivesTheGameFolderWhichIsStored) {
    // One folder plays the program's own, where the settings are stored, the other the game's.
    QTemporaryDir app, game;
    QDir(game.path()).mkpath("res/packages");
    QDir(game.path()).mkpath("mods");
    RecordingInteraction ui;
    // The user picks the inner res/packages, yet the result expected below is the folder two
    // levels up.
    ui.folder_answers = {game.filePath("res/packages")};
    const auto chosen = choose_game_folder(app.path(), {}, ui);
    ASSERT_TRUE(chosen);
    // The result may use the platform's separators, so both sides are brought to one form before
    // comparing. Later checks compare with *chosen directly, since the stored text must be exactly
    // what was returned.
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(*chosen)), QDir::cleanPath(game.path()));
    EXPECT_EQ(load_game_folder(app.path()), *chosen);
    EXPECT_EQ(find_game_folder(app.path()), *chosen);
    // The settings document gains the member and keeps its collections.
    const QByteArray doc = read_file(app.filePath("json/Tank_Icon_Builder_data.json"));
    EXPECT_TRUE(doc.contains("\"configs\"") && doc.contains("\"game_folder\"")) << doc.toStdString();

    // A packages folder picked for an extraction is kept only while no game folder is stored.
    QTemporaryDir other;
    // This is a complete game folder too, so the one reason for not taking it is that another is
    // already stored.
    QDir(other.path()).mkpath("res/packages");
    QDir(other.path()).mkpath("mods");
    remember_packages_folder(app.path(), other.filePath("res/packages"), ui);
    EXPECT_EQ(load_game_folder(app.path()), *chosen);
    QTemporaryDir fresh_app;
    // The root of a valid game folder is passed here and nothing gets stored; the same folder's
    // res/packages is accepted two lines down.
    remember_packages_folder(fresh_app.path(), other.path(), ui);  // not a res/packages folder
    EXPECT_EQ(load_game_folder(fresh_app.path()), "");
    remember_packages_folder(fresh_app.path(), other.filePath("res/packages"), ui);
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(load_game_folder(fresh_app.path()))),
              QDir::cleanPath(other.path()));

    // A folder that is no game folder is refused and the stored one stays.
    ui.folder_answers = {app.path()};
    EXPECT_FALSE(choose_game_folder(app.path(), {}, ui));
    EXPECT_EQ(ui.entries.back().title, "Invalid Folder");
    EXPECT_EQ(load_game_folder(app.path()), *chosen);
}

// Fixture for the install and remove tests. GoogleTest builds a new object for each test, so each
// starts with its own folders, and the temporary folders are deleted with it.
class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the path is set; the folder is not created. A test that writes no old package
        // therefore also covers installing into a version folder that does not exist yet.
        target = game.filePath("mods/1.27.0.0");
        source = src.filePath("A.wotmod");
        // 3,145,745 bytes: an odd size, so a copy in even-sized pieces ends with a short one, and
        // well above the limit of 1,048,581 bytes used by the full disk test.
        write_file(source, QByteArray(3 * 1024 * 1024 + 17, 'n'));
    }
    // Hidden files are listed as well, so a left-over temporary file with a leading dot would fail
    // the comparison. A missing folder gives an empty list.
    QStringList target_files() const { return QDir(target).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir src, game;
    QString target, source;
    RecordingInteraction ui;
};

TEST_F(Install, NewPackageIsCopiedAndReported) {
    qint64 last_done = 0;
    const InstallSummary summary =
        install_packages({source}, target, ui, [&](qint64 done, qint64 total, const QString& name) {
            EXPECT_EQ(total, QFileInfo(source).size());
            EXPECT_EQ(name, "A.wotmod");
            // Strictly greater: each report must follow real progress, and the first cannot be
            // zero. Together with the check after the call, the last report must equal the full
            // size.
            EXPECT_GT(done, last_done);
            last_done = done;
        });
    EXPECT_EQ(summary.installed, 1);
    EXPECT_EQ(last_done, QFileInfo(source).size());
    EXPECT_EQ(read_file(target + "/A.wotmod"), read_file(source));
    EXPECT_EQ(target_files(), QStringList{"A.wotmod"});
    // A single entry also proves that no question was asked, as there was nothing to replace.
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_EQ(ui.entries[0].title, "Done");
    EXPECT_TRUE(ui.entries[0].text.startsWith("Installed 1 package(s) into:"));
    ASSERT_EQ(list_packages(target).size(), 1u);
    EXPECT_EQ(list_packages(target)[0].size, QFileInfo(source).size());
}

TEST_F(Install, ReplacingAsksFirst) {
    write_file(target + "/A.wotmod", "old");
    const InstallSummary refused = install_packages({source}, target, ui);  // the queue answers no
    EXPECT_EQ(refused.kept, 1);
    EXPECT_EQ(read_file(target + "/A.wotmod"), "old");
    // Each recorded entry reads kind|title|text, so this fixes both the wording and that the
    // question comes before the result.
    EXPECT_EQ(ui.summary(),
              QStringList({"yes_no|Replace|Replace A.wotmod?\nIt is in " + QDir::toNativeSeparators(target),
                           "info|Done|Nothing installed: kept 1 installed package(s) unchanged."}));

    ui.clear();
    ui.yes_no_answers = {true};
    EXPECT_EQ(install_packages({source}, target, ui).installed, 1);
    EXPECT_EQ(read_file(target + "/A.wotmod"), read_file(source));
    EXPECT_EQ(target_files(), QStringList{"A.wotmod"});
}

TEST_F(Install, ReadOnlyTargetFailsWithTheReasonAndChangesNothing) {
    write_file(target + "/A.wotmod", "old");
    // Without the write bit the folder can still be listed and entered but takes no new files.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner);
    QString folder = target;
    // Tries whether the permission really binds this user. If the probe opens, it is removed again
    // and the rights are restored, so the target listing checked at the end stays unchanged.
    if (QFile probe(target + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#ifdef Q_OS_LINUX
        // Permission bits do not bind root; sysfs takes no new files from anyone.
        folder = "/sys";
#else
        GTEST_SKIP() << "permissions do not bind this user";
#endif
    }
    // Needed when the target is used, because the old package there brings up the replace
    // question. Without a yes the package would be kept and the copy never tried.
    ui.yes_no_answers = {true};
    const InstallSummary summary = install_packages({source}, folder, ui);
    // Restored before the checks, so that the temporary folder can be deleted however they turn
    // out.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(ui.entries.back().title, "Error");
    EXPECT_TRUE(ui.entries.back().text.startsWith("Could not install A.wotmod:\n"))
        << ui.entries.back().text.toStdString();
    EXPECT_FALSE(QFile::exists("/sys/A.wotmod"));
    EXPECT_EQ(read_file(target + "/A.wotmod"), "old");
    EXPECT_EQ(target_files(), QStringList{"A.wotmod"});
}

#ifdef Q_OS_UNIX
// A disk that fills up during the copy (a file size limit stands for it): the system's reason, the old
// package whole, no temporary file.
TEST_F(Install, FullDiskIsReportedWithTheSystemsReason) {
    write_file(target + "/A.wotmod", "old");
    ui.yes_no_answers = {true};
    InstallSummary summary;
    {
        // The limit lies below the source's 3,145,745 bytes, so the copy fails partway. The inner
        // block confines it to the install, and the summary is declared outside to outlive it.
        tarrowind::testing::FileSizeLimit limit(1024 * 1024 + 5);
        summary = install_packages({source}, target, ui);
    }
    EXPECT_EQ(summary.failed, 1);
    // Exceeding a file size limit gives EFBIG, not the ENOSPC of a disk that is really full, so
    // that is the reason expected.
    EXPECT_EQ(ui.entries.back().text,
              "Could not install A.wotmod:\n" + QString::fromLocal8Bit(strerror(EFBIG)));
    EXPECT_EQ(read_file(target + "/A.wotmod"), "old");
    EXPECT_EQ(target_files(), QStringList{"A.wotmod"});
}
#endif

TEST_F(Install, SourceVanishingMidwayLeavesTheOldPackageOrNone) {
    for (const bool had_old : {false, true}) {
        SCOPED_TRACE(had_old ? "over an old package" : "new package");
        // Clears what the previous round left. The source is written anew below for the same
        // reason: the callback cut it to nothing.
        QDir(target).removeRecursively();
        if (had_old) write_file(target + "/A.wotmod", "old");
        write_file(source, QByteArray(3 * 1024 * 1024 + 17, 'n'));
        ui.clear();
        ui.yes_no_answers = {true};
        // After the first piece the source is cut short, as when its drive goes away.
        const InstallSummary summary = install_packages(
            {source}, target, ui, [&](qint64, qint64, const QString&) { QFile::resize(source, 0); });
        EXPECT_EQ(summary.failed, 1);
        EXPECT_EQ(summary.installed, 0);
        EXPECT_EQ(ui.entries.back().title, "Error");
        EXPECT_EQ(target_files(), had_old ? QStringList{"A.wotmod"} : QStringList{});
        if (had_old) {
            EXPECT_EQ(read_file(target + "/A.wotmod"), "old");
        }
    }
    // A source that is gone before the copy starts fails the same way, the other packages still go in.
    write_file(src.filePath("B.wotmod"), "bee");
    ui.clear();
    // Neither name is in the target, so no question comes up and no answer is queued.
    const InstallSummary summary =
        install_packages({src.filePath("gone.wotmod"), src.filePath("B.wotmod")}, target, ui);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.installed, 1);
    EXPECT_EQ(ui.entries.front().text, "Could not install gone.wotmod:\nthe file was not found");
}

TEST_F(Install, RemoveAsksFirst) {
    write_file(target + "/A.wotmod", "old");
    // No answer is queued, which counts as no, so the file must still be there.
    EXPECT_FALSE(remove_installed_package(target + "/A.wotmod", ui));
    EXPECT_TRUE(QFile::exists(target + "/A.wotmod"));
    ui.yes_no_answers = {true};
    EXPECT_TRUE(remove_installed_package(target + "/A.wotmod", ui));
    EXPECT_FALSE(QFile::exists(target + "/A.wotmod"));
    EXPECT_EQ(ui.entries.front().title, "Remove Package");
}
