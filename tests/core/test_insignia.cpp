/*
 * Checks how insignia textures are pulled out of game packages and how a set of three levels is
 * turned into a mod package. The extraction tests write ZIP files into a temporary folder, run the
 * extraction over it, then compare the count, the folder listing and the bytes. The mod tests
 * share a fixture holding a source set, a ready request and a user interface that answers prompts
 * from a field and records messages. That answer has to be set before the mod is created, because
 * the package name is asked for during the call. Refusals are checked by their exact message and
 * by what is left on disk.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "core/insignia/get_insignia.h"
#include "core/insignia/insignia_mod.h"
#include "support/test_files.h"
#include "support/zip_fixture.h"
#include "support/zip_listing.h"

using namespace tarrowind;

using tarrowind::testing::read_file;

namespace {

struct Member {
    const char* name;
    QByteArray data;
};

// Writes a stored ZIP with the given members in order (libzip keeps the order it is given).
void make_package(const QString& path, const std::vector<Member>& members) {
    int error = 0;
    zip_t* archive = tarrowind::testing::open_zip_file(path, ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Member& m : members) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it when the
        // archive is closed. The members must therefore outlive zip_close, which the reference
        // parameter ensures.
        zip_source_t* src = zip_source_buffer(archive, m.data.constData(), m.data.size(), 0);
        ASSERT_GE(zip_file_add(archive, m.name, src, ZIP_FL_ENC_UTF_8), 0) << m.name;
    }
    // The archive is written out here, so a failure to write appears in this result and not in the
    // adds above.
    ASSERT_EQ(zip_close(archive), 0);
}

// Lists files only. A stray folder would not show, so tests that care about folders use
// AllEntries.
QStringList listing(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Answers prompts without a window. An unset text acts as a cancelled name prompt, yes/no
// questions get yes, and no folder is offered.
class RecordingUi : public Interaction {
  public:
    std::optional<QString> text;
    QStringList shown;  // "title|text"
    // The kind of message is dropped, so tests tell success from failure by the title.
    void message(Kind, const QString& title, const QString& body) override { shown << title + "|" + body; }
    bool ask_yes_no(const QString&, const QString&) override { return true; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString& initial) override {
        asked_initial = initial;
        return text;
    }
    QString asked_initial;
};

const QString PREFIX = "gui/maps/vehicles/decals/insignia/";

}  // namespace

TEST(InsigniaExtraction, SetMembership) {
    // Membership depends on the other names present as well as on the name itself. gun_ger_3.DDS
    // is accepted without being in this set, in spite of its upper-case ending, while levels 4 and
    // 12 and a name with no level are refused.
    const QSet<QString> all = {"gun_usa_1.dds", "gun_usa_1_1.dds", "gun_ger_2.dds"};
    struct Case {
        const char* name;
        bool member;
    } cases[] = {
        {"gun_usa_1.dds", false},  // gun_usa_1_1.dds makes gun_usa_1 a set of its own
        {"gun_usa_1_1.dds", true}, {"gun_ger_2.dds", true}, {"gun_ger_3.DDS", true},
        {"gun_usa_4.dds", false},  {"gun_usa.dds", false},  {"gun_usa_12.dds", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_genuine_set_member(c.name, all), c.member) << c.name;
    EXPECT_EQ(insignia_set_name("gun_usa_2.dds"), "gun_usa");
}

TEST(InsigniaExtraction, ExtractsGenuineMembersFlatWithManifest) {
    QTemporaryDir pkgs, out;
    // The first entry uses backslashes and must still be recognised. The decoys are a level above
    // 3, a name without a level, and a valid name outside the insignia folder.
    make_package(pkgs.filePath("gui-part1.pkg"),
                 {{"gui\\maps\\vehicles\\decals\\insignia\\gun_usa_1.dds", "usa1-old"},
                  {"gui/maps/vehicles/decals/insignia/gun_usa_2.dds", "usa2"},
                  {"gui/maps/vehicles/decals/insignia/gun_usa_4.dds", "decoy"},
                  {"gui/maps/vehicles/decals/insignia/gun_usa.dds", "decoy"},
                  {"gui/maps/vehicles/decals/insignia/GUN_USA_3.DDS", "upper"},
                  {"gui/maps/vehicles/decals/insignia/custom/beast_1.dds", "b1"},
                  {"gui/maps/vehicles/decals/insignia/custom/beast_2.dds", "b2"},
                  {"gui/maps/vehicles/decals/insignia/custom/beast_3.dds", "b3"},
                  {"gui/maps/vehicles/decals/insignia/other_1.dds", "not a nation"},
                  {"gui/maps/icons/gun_usa_3.dds", "elsewhere"}});
    make_package(pkgs.filePath("gui-part3.pkg"),
                 {{"gui/maps/vehicles/decals/insignia/gun_usa_1.dds", "usa1-new"},
                  {"gui/maps/vehicles/decals/insignia/gun_usa_3.dds", "usa3"}});
    // The broken package sorts between the two good ones, so the run has to get past it to reach
    // part 3. It must not set an error either.
    QFile bad(pkgs.filePath("gui-part2.pkg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a zip archive");
    bad.close();

    // Neither folder of this path exists yet, so the extraction has to create both.
    const QString target = out.filePath("nested/Insignia");
    const InsigniaExtraction result = run_extraction(pkgs.path(), target);
    EXPECT_TRUE(result.error.isEmpty());
    // The number counts writes, not files: eight entries become seven textures because gun_usa_1
    // is overwritten. Level 3 counts once, although part 1 also has it in upper case.
    EXPECT_EQ(result.count, 8);  // gun_usa_1 twice (both packages), _2, _3, beast x3, other_1
    // The beast files come from the custom subfolder but land beside the others. other_1.dds is
    // extracted too, yet the manifest below lists it under neither heading.
    EXPECT_EQ(listing(target),
              QStringList({"beast_1.dds", "beast_2.dds", "beast_3.dds", "gun_usa_1.dds", "gun_usa_2.dds",
                           "gun_usa_3.dds", "insignia_manifest.json", "other_1.dds"}));
    EXPECT_EQ(read_file(target + "/gun_usa_1.dds"), "usa1-new");  // the later package wins
    // Compared byte for byte, so CRLF line ends, the two-space indent and the missing final
    // newline are all part of the format.
    EXPECT_EQ(
        read_file(target + "/insignia_manifest.json"),
        QByteArray(
            "{\r\n  \"nations\": [\r\n    \"usa\"\r\n  ],\r\n  \"custom\": [\r\n    \"beast\"\r\n  ]\r\n}"));
}

// Members whose headers lie are never written: the package is abandoned at the first of them, as at
// any other read error, and the packages after it are still read.
TEST(InsigniaExtraction, HostileMembersAreNotWritten) {
    using namespace tarrowind::testing;
    QTemporaryDir pkgs, out;
    const QByteArray texture(4000, 't');
    // Builds an entry whose header tells the truth. The cases below then falsify single fields, so
    // each fails for one known reason.
    auto member = [&](const char* name, bool deflate = false) {
        return honest_member((PREFIX + name).toUtf8(), texture, deflate);
    };
    RawZipMember bad_crc = member("gun_usa_2.dds");
    // Flipping one bit is enough to make the checksum differ from that of the data.
    bad_crc.crc ^= 1;
    RawZipMember tebibyte = member("gun_ger_1.dds", true);
    tebibyte.zip64 = true;
    // 2^40 bytes don't fit the 32-bit size field, hence the zip64 form.
    tebibyte.uncompressed = uint64_t(1) << 40;
    RawZipMember lying_bomb =
        honest_member((PREFIX + "gun_fr_1.dds").toUtf8(), QByteArray(1 << 20, '\0'), true);
    lying_bomb.uncompressed = 100;
    // The checksum matches the first 100 of the 1,048,576 zero bytes. A reader that stopped at the
    // claimed size would find nothing wrong, so the surplus data itself has to be noticed.
    lying_bomb.crc = crc_of(QByteArray(100, '\0'));
    write_file(pkgs.filePath("gui-part1.pkg"),
               build_zip({member("gun_usa_1.dds"), bad_crc, member("gun_usa_3.dds")}));
    // The false entry comes first, so the honest gun_ger_2.dds behind it is lost with the rest of
    // the package.
    write_file(pkgs.filePath("gui-part2.pkg"), build_zip({tebibyte, member("gun_ger_2.dds")}));
    write_file(pkgs.filePath("gui-part3.pkg"), build_zip({lying_bomb}));
    write_file(pkgs.filePath("gui-part4.pkg"), build_zip({member("gun_it_1.dds", true)}));

    const InsigniaExtraction result = run_extraction(pkgs.path(), out.path());
    EXPECT_TRUE(result.error.isEmpty());
    // What remains is gun_usa_1 from part 1, read before the bad checksum, and gun_it_1 from part
    // 4.
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(listing(out.path()), QStringList({"gun_it_1.dds", "gun_usa_1.dds", "insignia_manifest.json"}));
    EXPECT_EQ(read_file(out.filePath("gun_it_1.dds")), texture);
}

TEST(InsigniaExtraction, NoPackagesNoManifest) {
    QTemporaryDir pkgs, out;
    EXPECT_EQ(run_extraction(pkgs.path(), out.path()).count, 0);
    // With nothing extracted, not even an empty manifest may be left behind.
    EXPECT_TRUE(listing(out.path()).isEmpty());

    make_package(pkgs.filePath("gui-part4.pkg"), {{"gui/maps/vehicles/decals/insignia/gun_usa_1.dds", "x"},
                                                  {"gui/maps/vehicles/decals/insignia/gun_usa_2.dds", "y"},
                                                  {"gui/maps/vehicles/decals/insignia/gun_usa_3.dds", "z"}});
    EXPECT_EQ(run_extraction(pkgs.path(), out.path()).count, 3);
    // A category without a set still gets its key, with an empty list on the same line.
    EXPECT_EQ(read_file(out.filePath("insignia_manifest.json")),
              QByteArray("{\r\n  \"nations\": [\r\n    \"usa\"\r\n  ],\r\n  \"custom\": []\r\n}"));
}

class MoeModTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int level = 1; level <= 3; ++level) {
            QFile f(sets.filePath(QString("gun_usa_%1.dds").arg(level)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("level") + QByteArray::number(level));
        }
        // In order: source folder, set name, whether to add the custom marks, folder for the
        // finished package, and working folder. Keeping the three folders apart lets tests see
        // what was written where.
        request = {sets.path(), "gun_usa", false, app.path(), work.path()};
    }
    QStringList entries(const QString& package) {
        // A package that can't be read gives an empty list, so the size checks fail instead of the
        // test crashing.
        return tarrowind::testing::zip_entry_names(package).value_or(QStringList{});
    }
    QTemporaryDir sets, app, work;
    MoeModRequest request;
    RecordingUi ui;

    // The three levels under the game's names for each of the ten nations, and nothing else.
    void expect_nation_levels(const QString& package) {
        const QStringList names = entries(package);
        // Ten nations with three levels each make 30 entries. The first and last names also pin
        // the order, from china to ussr.
        ASSERT_EQ(names.size(), 30);
        EXPECT_EQ(names.first(), "res/gui/maps/vehicles/decals/insignia/gun_china_1.dds");
        EXPECT_EQ(names.last(), "res/gui/maps/vehicles/decals/insignia/gun_ussr_3.dds");
    }
};

TEST_F(MoeModTest, NationsOnlyAndWithCustomMarks) {
    EXPECT_EQ(MOE_NATIONS.size(), 10);
    EXPECT_EQ(MOE_CUSTOM_MARKS.size(), 97);
    ui.text = "MOE-gun_usa";
    const QString package = create_moe_from_set(request, ui);
    // The prompt has to come pre-filled with "MOE-" and the set name.
    EXPECT_EQ(ui.asked_initial, "MOE-gun_usa");
    EXPECT_EQ(package, QDir(app.path()).absoluteFilePath("MOE-gun_usa.wotmod"));
    EXPECT_EQ(ui.shown, QStringList{"Success|MOE Mod created successfully as '" + package + "'."});
    expect_nation_levels(package);
    // The build folder must be gone once the package is finished.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    request.include_custom = true;
    // The same answer gives the same path, so this run has to replace the first package.
    create_moe_from_set(request, ui);
    const QStringList all = entries(package);
    // 97 custom marks with three levels each make 291 entries, and the 30 for the nations bring
    // the total to 321.
    EXPECT_EQ(all.size(), 321);
    EXPECT_TRUE(all.contains("res/gui/maps/vehicles/decals/insignia/custom/gun_F108_3.dds"));
    EXPECT_TRUE(all.contains("res/gui/maps/vehicles/decals/insignia/custom/beast_1.dds"));
    EXPECT_TRUE(tarrowind::testing::zip_entries_intact(package));
}

// A "%1" or "%2" in the set or package name is text, never a place where the level number goes.
TEST_F(MoeModTest, PercentSignsInNamesStayAsTheyAre) {
    // The name is joined with + for the same reason: QString::arg would take the first "%1" in the
    // set name for its own placeholder and give "s1%2".
    for (int level = 1; level <= 3; ++level)
        tarrowind::testing::write_file(sets.filePath("s%1%2_" + QString::number(level) + ".dds"),
                                       "level" + QByteArray::number(level));
    request.base = "s%1%2";
    ui.text = "MOE-%2%1";
    const QString package = create_moe_from_set(request, ui);
    EXPECT_EQ(package, QDir(app.path()).absoluteFilePath("MOE-%2%1.wotmod"));
    EXPECT_EQ(ui.shown, QStringList{"Success|MOE Mod created successfully as '" + package + "'."});
    expect_nation_levels(package);
    EXPECT_EQ(listing(app.path()), QStringList{"MOE-%2%1.wotmod"});
}

TEST_F(MoeModTest, MissingLevelsLeftoversAndRefusals) {
    // A folder of the old fixed build name (a leftover, or another run's) is neither used nor removed.
    QDir(work.path()).mkpath("temp_moe_build_gun_usa/res/stale");
    QFile::remove(sets.filePath("gun_usa_1.dds"));
    ui.text = "partial";
    const QString package = create_moe_from_set(request, ui);
    ASSERT_FALSE(package.isEmpty());
    const QStringList names = entries(package);
    // Two levels are left, so ten nations give 20 entries. A missing level is passed over without
    // stopping the build.
    EXPECT_EQ(names.size(), 20);
    EXPECT_FALSE(names.join(',').contains("stale"));

    // Each row holds a request, the answer to the name prompt and the one message expected. An
    // empty answer counts as a cancellation, just like no answer.
    struct Case {
        MoeModRequest request;
        std::optional<QString> name;
        QString expected;
    } cases[] = {
        {{sets.path(), "", false, app.path(), work.path()},
         "x",
         "No Images|No DDS image set selected to create MOE from."},
        {request, std::nullopt, "Cancelled|MOE Mod creation cancelled."},
        {request, QString(""), "Cancelled|MOE Mod creation cancelled."},
        {{sets.path(), "nothing", false, app.path(), work.path()},
         "x",
         "Error|No source DDS files (e.g., nothing_1.dds, etc.) found in '" + sets.path() +
             "'. Cannot create MOE mod."},
        {request, QString("../escape"),
         "Error|An error occurred during MOE mod creation: '../escape' is not a valid file name."},
    };
    for (const auto& c : cases) {
        RecordingUi fresh;
        fresh.text = c.name;
        EXPECT_TRUE(create_moe_from_set(c.request, fresh).isEmpty());
        EXPECT_EQ(fresh.shown, QStringList{c.expected});
    }
    // The old folder is still there and nothing has joined it, so neither the successful run nor
    // the refused ones left a build folder.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"temp_moe_build_gun_usa"});
    EXPECT_EQ(listing(app.path()), QStringList{"partial.wotmod"});
}

// The package name and the set's base name become file and folder names: names that would leave the
// application or the working folder, or that no file may bear, are refused, and nothing outside the
// build folder is ever removed.
TEST_F(MoeModTest, HostileNamesAndBasesWriteAndRemoveNothing) {
    QTemporaryDir root;
    // The victim folder lies beside the working folder, so a/work/x/../../victim resolves to
    // a/victim. A name used unchecked would reach the file that is checked at the end.
    const QString work_dir = root.filePath("a/work");
    tarrowind::testing::write_file(root.filePath("a/victim/keep.txt"), "keep");
    QDir().mkpath(work_dir);
    const QString invalid_name =
        "Error|An error occurred during MOE mod creation: '%1' is not a valid file name.";
    // These cover characters that Windows forbids in file names, a line break, the dot names and
    // paths that climb out. A name of blanks is refused as invalid, whereas an empty one counts as
    // a cancellation.
    const QString names[] = {
        "a:b", "why?",           "<x>",       "a|b", "a*", "\"q\"", "two\nlines", "   ", ".",
        "..",  "x/../../victim", "..\\victim"};
    for (const QString& name : names) {
        RecordingUi fresh;
        fresh.text = name;
        MoeModRequest r = request;
        r.work_dir = work_dir;
        EXPECT_TRUE(create_moe_from_set(r, fresh).isEmpty());
        EXPECT_EQ(fresh.shown, QStringList{invalid_name.arg(name)});
    }
    for (const QString& base : {QString("x/../../victim"), QString(".."), QString("a\\b"), QString("a\nb")}) {
        RecordingUi fresh;
        // The package name is valid here, so the refusal can come from the set name alone. Its
        // message differs from the one above.
        fresh.text = "MOE-x";
        MoeModRequest r = request;
        r.base = base;
        r.work_dir = work_dir;
        EXPECT_TRUE(create_moe_from_set(r, fresh).isEmpty());
        EXPECT_EQ(fresh.shown, QStringList{"Error|'" + base + "' is not a valid set name."});
    }
    EXPECT_EQ(read_file(root.filePath("a/victim/keep.txt")), "keep");
    // AllEntries includes folders, so a build folder left by a refused run would show up too.
    EXPECT_EQ(QDir(work_dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(app.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
