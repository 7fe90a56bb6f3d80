// The ICONS- package: naming, the name dialog's refusals, packing and the never-replace rule.

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/icons/icon_package.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"
#include "support/zip_listing.h"

using namespace tarrowind;

using tarrowind::testing::read_file;
using tarrowind::testing::write_file;

namespace {

using RecordingInteraction = tarrowind::testing::RecordingInteraction;

// When the archive cannot be opened, the list holds one marker text instead of being empty, so a
// failed contains() check prints why. zip_discard closes the archive without writing anything back
// to it.
QStringList zip_entries(const QString& path) {
    int code = 0;
    zip_t* zip = tarrowind::testing::open_zip_file(path, ZIP_RDONLY, &code);
    if (!zip) return {"<not a zip>"};
    QStringList names;
    // The QString made from each name is a copy, so the list stays valid after the archive, which
    // owns the C strings, is closed.
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names << zip_get_name(zip, i, 0);
    zip_discard(zip);
    return names;
}

}  // namespace

// Blanks around the name go first, then the prefix is looked for without regard to case and with
// its hyphen: "Icons-x" is kept as typed, while "iconsx" lacks the hyphen and gets a prefix. A
// name of nothing but blanks stays empty instead of becoming a bare "ICONS-".
TEST(IconPackage, BaseNameRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"  my_pack  ", "ICONS-my_pack"},
        {"Icons-x", "Icons-x"},
        {"ICONS-gold", "ICONS-gold"},
        {"gold_silver", "ICONS-gold_silver"},
        {"", ""},
        {"   ", ""},
        {"iconsx", "ICONS-iconsx"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(_icons_wotmod_basename(name), expected) << name;
}

TEST(IconPackage, NameDialog) {
    const QString question = "text|File Name|Enter a name for the .wotmod file (without extension):";
    const QString forbidden = "warning|Invalid Name|File name cannot contain: < > : \" / \\ | ? *";
    // One queued answer, the value the dialog must return for it, and the messages expected after
    // the question. A missing or empty answer ends quietly, whereas blanks or a forbidden
    // character earn a warning.
    struct Case {
        std::optional<QString> answer;
        std::optional<QString> result;
        QStringList messages;
    } cases[] = {
        {std::nullopt, std::nullopt, {}},
        {QString(""), std::nullopt, {}},
        {QString("  my_pack "), QString("  my_pack "), {}},
        {QString("a:b"), std::nullopt, {forbidden}},
        {QString("x*"), std::nullopt, {forbidden}},
        {QString("   "), std::nullopt, {"warning|Invalid Name|File name cannot be made of blanks only."}},
    };
    QTemporaryDir app;
    // Without this folder the process stops before it asks for a name, as the last part of the
    // test shows.
    QDir(app.path()).mkdir("res");
    for (const Case& c : cases) {
        RecordingInteraction ui;
        ui.text_answers.push_back(c.answer);
        // An accepted name comes back exactly as typed, blanks included; trimming and prefixing
        // happen later, in the worker.
        EXPECT_EQ(create_wotmod_process(app.path(), ui, "gold", "silver"), c.result);
        // The whole record is compared, so a refused name must not lead to a second question.
        EXPECT_EQ(ui.summary(), QStringList{question} + c.messages);
        // The extra text of the question joins the last two arguments, "gold" and "silver", behind
        // the prefix.
        EXPECT_EQ(ui.entries[0].extra, "ICONS-gold_silver");
    }

    // An answer is queued here too, yet the record holds nothing but the warning, which proves
    // that the folder is checked before the question is put.
    QTemporaryDir bare;
    RecordingInteraction ui;
    ui.text_answers.push_back("x");
    EXPECT_EQ(create_wotmod_process(bare.path(), ui, "gold", "silver"), std::nullopt);
    EXPECT_EQ(ui.summary(),
              QStringList{"warning|Warning|The 'res' folder does not exist. Please generate files first."});
}

// The steps share one folder and build on each other: the refusal needs the package of the first
// run, and the later listings need the file added in between.
TEST(IconPackage, PacksResAndReplacesOnlyWhenAllowed) {
    QTemporaryDir app;
    const QDir dir(app.path());
    // Both files are called a.png, so the entries can be told apart by their folders alone.
    write_file(dir.filePath("res/gui/maps/icons/vehicle/x120x96/a.png"), "A");
    write_file(dir.filePath("res/gui/maps/icons/vehicle/x380x304/a.png"), "B");

    std::optional<QString> got_name, got_error;
    // Both values are overwritten on every call, so after a run they show what that run reported:
    // a file name on success, an error on failure.
    const auto record = [&](const std::optional<QString>& n, const std::optional<QString>& e) {
        got_name = n;
        got_error = e;
    };
    IconPackageResult r = create_wotmod_worker(app.path(), "  my_pack ", record);
    ASSERT_TRUE(r.success) << r.error.toStdString();
    EXPECT_EQ(got_name, QString("ICONS-my_pack.wotmod"));
    EXPECT_EQ(got_error, std::nullopt);
    EXPECT_FALSE(QFile::exists(dir.filePath("ICONS-my_pack.zip")));
    const QStringList entries = zip_entries(dir.filePath("ICONS-my_pack.wotmod"));
    EXPECT_TRUE(entries.contains("res/gui/maps/icons/vehicle/x120x96/a.png"))
        << entries.join(",").toStdString();
    EXPECT_TRUE(entries.contains("res/gui/maps/icons/vehicle/x380x304/a.png"));

    // A second package of that name fails unless replacing is allowed; a failed run leaves the old one
    // alone and no temporary archive.
    const QByteArray first = read_file(dir.filePath("ICONS-my_pack.wotmod"));
    // The extra picture makes old and new contents differ. Unchanged bytes then prove that the
    // refused run did not rewrite the package, and b.png inside it later proves that the allowed
    // run did.
    write_file(dir.filePath("res/gui/maps/icons/vehicle/x120x96/b.png"), "C");
    // This spelling leads to the same file as "  my_pack " did, because an existing prefix is not
    // doubled.
    r = create_wotmod_worker(app.path(), "ICONS-my_pack", record);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(got_name, std::nullopt);
    ASSERT_TRUE(got_error);
    EXPECT_FALSE(got_error->isEmpty());
    EXPECT_EQ(read_file(dir.filePath("ICONS-my_pack.wotmod")), first);
    EXPECT_FALSE(QFile::exists(dir.filePath("ICONS-my_pack.zip")));
    r = create_wotmod_worker(app.path(), "ICONS-my_pack", record,
                             {.replace_existing = true, .leave_out = {}});
    ASSERT_TRUE(r.success) << r.error.toStdString();
    EXPECT_TRUE(zip_entries(dir.filePath("ICONS-my_pack.wotmod"))
                    .contains("res/gui/maps/icons/vehicle/x120x96/b.png"));
    EXPECT_FALSE(QFile::exists(dir.filePath("ICONS-my_pack.zip")));

    // Files left out are not packed and stay in res; the build copy goes.
    const QStringList all = res_icon_files(app.path());
    // These paths are relative to res and lack the "res/" that archive entries carry; leave_out
    // takes the same form. Comparing lists also fixes their order.
    EXPECT_EQ(all,
              QStringList({"gui/maps/icons/vehicle/x120x96/a.png", "gui/maps/icons/vehicle/x120x96/b.png",
                           "gui/maps/icons/vehicle/x380x304/a.png"}));
    // The name is new, so this run succeeds without permission to replace.
    r = create_wotmod_worker(
        app.path(), "partial", record,
        {.replace_existing = false, .leave_out = {"gui/maps/icons/vehicle/x120x96/a.png"}});
    ASSERT_TRUE(r.success) << r.error.toStdString();
    const QStringList partial = zip_entries(dir.filePath("ICONS-partial.wotmod"));
    EXPECT_FALSE(partial.contains("res/gui/maps/icons/vehicle/x120x96/a.png"));
    EXPECT_TRUE(partial.contains("res/gui/maps/icons/vehicle/x120x96/b.png"));
    EXPECT_TRUE(partial.contains("res/gui/maps/icons/vehicle/x380x304/a.png"));
    EXPECT_EQ(res_icon_files(app.path()), all);
    // AllEntries covers folders as well as files, and Hidden adds entries that the listing would
    // otherwise skip.
    EXPECT_EQ(dir.entryList({"temp_*"}, QDir::AllEntries | QDir::Hidden), QStringList());

    // Two blanks trim to an empty base name, which is reported through the callback as well as in
    // the result.
    r = create_wotmod_worker(app.path(), "  ", record);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(got_error, QString("The package name is empty."));
}
