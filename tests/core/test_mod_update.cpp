// After a game update, conflicts between installed packages, and the vehicles an icon package misses.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/install/icon_coverage.h"
#include "core/install/mod_conflicts.h"
#include "core/install/mod_update.h"
#include "support/test_files.h"
#include "support/zip_fixture.h"

using namespace tarrowind;
using tarrowind::testing::build_zip;
using tarrowind::testing::honest_member;
using tarrowind::testing::write_file;

namespace {

// Builds small packages and game archives in temporary folders and checks three kinds of result:
// the packages offered after a game update, the entries two packages both hold, and the vehicle
// icons a package does not cover. This helper makes an archive in memory with a one-byte entry for
// each name, since the tests depend on names, not contents. Most tests write such archives to
// disk, call the function concerned and compare its result, often as the text lines a user would
// see.
QByteArray package(const std::vector<QByteArray>& names) {
    std::vector<tarrowind::testing::RawZipMember> members;
    for (const QByteArray& name : names) members.push_back(honest_member(name, "x"));
    return build_zip(members);
}

// The current game version in every update case: a folder counts as older or newer against
// 1.27.1.0.
const QByteArray VERSION_XML = "<version.xml><version>v.1.27.1.0 #1</version></version.xml>";

}  // namespace

TEST(GameUpdate, OfferedForTheNewestOlderFolderWithPackages) {
    struct Case {
        const char* label;
        std::vector<const char*> files;  // relative to the game folder; "dir/" makes a folder
        QString from;
        std::vector<QString> offered;
        bool note;
    };
    const Case cases[] = {
        {"no mods folder", {}, "", {}, false},
        {"only an older version",
         {"mods/1.27.0.0/A.wotmod", "mods/1.27.0.0/B.wotmod"},
         "1.27.0.0",
         {"A.wotmod", "B.wotmod"},
         true},
        {"newest older folder with packages wins",
         {"mods/1.26.0.0/Old.wotmod", "mods/1.27.0.0/A.wotmod", "mods/1.27.0.5/"},
         "1.27.0.0",
         {"A.wotmod"},
         true},
        {"both with some packages",
         {"mods/1.27.0.0/A.wotmod", "mods/1.27.0.0/B.wotmod", "mods/1.27.1.0/A.wotmod"},
         "1.27.0.0",
         {"B.wotmod"},
         false},
        {"letter case differs", {"mods/1.27.0.0/A.wotmod", "mods/1.27.1.0/a.WOTMOD"}, "1.27.0.0", {}, false},
        {"new version folder is a file",
         {"mods/1.27.0.0/A.wotmod", "mods/1.27.1.0"},
         "1.27.0.0",
         {"A.wotmod"},
         true},
        {"a newer folder is no source", {"mods/1.28.0.0/N.wotmod"}, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir tmp;
        write_file(tmp.filePath("version.xml"), VERSION_XML);
        for (const char* file : c.files) {
            const QString path = tmp.filePath(file);
            if (path.endsWith('/'))
                QDir().mkpath(path);
            else
                write_file(path, package({"res/a.txt"}));
        }
        const GameUpdate update = find_game_update(tmp.path());
        EXPECT_EQ(update.from_version, c.from);
        std::vector<QString> names;
        for (const PackageFile& p : update.packages) names.push_back(p.name);
        EXPECT_EQ(names, c.offered);
        EXPECT_EQ(update_note_due(update), c.note);
    }
    QTemporaryDir tmp;
    write_file(tmp.filePath("version.xml"), VERSION_XML);
    // A version named by the caller is taken as it is: if its folder is missing, that is an error.
    EXPECT_EQ(find_game_update(tmp.path(), "1.0").error, "mods/1.0 is not a folder.");
}

TEST(GameUpdate, NoteNamesVersionsAndCount) {
    // Filled by position, so a change in the order of the fields would alter what this test
    // passes. The empty list is filled below, and its length gives the 4 in the note.
    GameUpdate update{"1.27.1.0", "1.27.0.0", "", "", {}, ""};
    for (const char* name : {"A.wotmod", "B", "C", "D"})
        update.packages.push_back(PackageFile{name, {}, 0, {}});
    EXPECT_EQ(update_note(update),
              "The game was updated to 1.27.1.0; 4 packages in mods/1.27.0.0 are not installed for it");
}

// Names match regardless of letter case and separator, and the line shows the spelling of
// A.wotmod. In the last case the shared folder entry res/ does not count, nor do y.dds and Y.dds,
// which are both in the same package.
TEST(ModConflicts, EntriesHeldTwiceAsTheGameComparesThem) {
    struct Case {
        const char* label;
        std::vector<QByteArray> a, b;
        QStringList conflicts;
    };
    const Case cases[] = {
        {"same name", {"res/x.dds", "res/own.dds"}, {"res/x.dds"}, {"res/x.dds: A.wotmod, B.wotmod"}},
        {"letter case", {"res/Gui/X.dds"}, {"res/gui/x.DDS"}, {"res/Gui/X.dds: A.wotmod, B.wotmod"}},
        {"separator", {"res\\gui\\x.dds"}, {"res/gui/x.dds"}, {"res\\gui\\x.dds: A.wotmod, B.wotmod"}},
        {"same package twice",
         {"res/1.dds", "res/2.dds"},
         {"res/1.dds", "res/2.dds"},
         {"res/1.dds: A.wotmod, B.wotmod", "res/2.dds: A.wotmod, B.wotmod"}},
        {"folders and names twice in one package",
         {"res/", "res/y.dds", "res/Y.dds"},
         {"res/", "res/z.dds"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir tmp;
        write_file(tmp.filePath("A.wotmod"), package(c.a));
        write_file(tmp.filePath("B.wotmod"), package(c.b));
        const ConflictReport report = find_conflicts(list_packages(tmp.path()));
        QStringList lines;
        for (const EntryConflict& conflict : report.conflicts) lines << conflict_line(conflict);
        EXPECT_EQ(lines, c.conflicts);
        // A conflict here involves both packages, so the set holds two names or none, however many
        // entries clash.
        EXPECT_EQ(report.packages_in_conflict().size(), c.conflicts.isEmpty() ? 0 : 2);
    }
}

TEST(IconCoverage, CountsTheGameIconsEachSizeFolderMisses) {
    QTemporaryDir tmp;
    write_file(tmp.filePath("game/res/packages/gui-part1.pkg"),
               package({"gui/maps/icons/vehicle/x380x304/a.png", "gui\\maps\\icons\\vehicle\\x380x304\\B.png",
                        "gui/maps/icons/vehicle/x380x304/c.png", "gui/maps/icons/vehicle/small/d.png"}));
    const GameVehicleIcons game = read_game_vehicle_icons(tmp.filePath("game"));
    ASSERT_EQ(game.error, "");
    // The names come out in lower case and without their folder, also for the entry with
    // backslashes. d.png is left out because it lies in small, not x380x304.
    EXPECT_EQ(game.names, QStringList({"a.png", "b.png", "c.png"}));

    const QStringList entries = {
        "res/gui/maps/icons/vehicle/x380x304/A.png", "res/gui/maps/icons/vehicle/x120x96/a.png",
        "res/gui/maps/icons/vehicle/x120x96/b.png", "res/gui/maps/icons/vehicle/x120x96/c.png"};
    // The 1 limits how many missing names are written out. x380x304 has only A.png, which matches
    // a.png, so b.png and c.png are missing; b.png is named and the dots stand for the other.
    EXPECT_EQ(coverage_lines(icon_coverage(entries, game.names), 1),
              QStringList({"x120x96: all 3 vehicle icons of the game are covered",
                           "x380x304: 2 of 3 vehicle icons missing (b.png, ...)"}));
    EXPECT_TRUE(icon_coverage({"res/text/a.txt"}, game.names).empty());
    // The archive lies under game/, so the parent folder has no res/packages and reading it must
    // give an error.
    EXPECT_NE(read_game_vehicle_icons(tmp.path()).error, "");

    write_file(tmp.filePath("ICONS-x.wotmod"), package({"res/gui/maps/icons/vehicle/x380x304/a.png",
                                                        "res/gui/maps/icons/vehicle/x120x96/a.png",
                                                        "res/gui/maps/icons/vehicle/x120x96/b.png"}));
    const MissingIcons missing =
        icons_missing_from_package(tmp.filePath("ICONS-x.wotmod"), {"/e/a.png", "/e/b.png", "/e/c.png"});
    EXPECT_EQ(missing.error, "");
    // b.png is reported although x120x96 has it, because x380x304 does not; c.png is in neither.
    // The result keeps the full paths that were passed in.
    EXPECT_EQ(missing.files, QStringList({"/e/b.png", "/e/c.png"}));
}
