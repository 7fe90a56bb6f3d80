// Named designs in the settings document and their export and import as shareable files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/image/image_io.h"
#include "core/settings/design_file.h"
#include "core/settings/design_store.h"
#include "core/settings/file_manager.h"
#include "core/support/design_picture.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

using namespace tarrowind;
using Json = nlohmann::ordered_json;
using tarrowind::testing::read_file;
using tarrowind::testing::RecordingInteraction;
using tarrowind::testing::write_file;

namespace {

class Designs : public ::testing::Test {
  protected:
    QTemporaryDir tmp, elsewhere;
    // Answers are used up in the order they were queued, and every prompt or message is recorded
    // in entries.
    RecordingInteraction ui;
    QString app() const { return tmp.path(); }
    // A document of the icon builder with members of its own, which must come through untouched.
    const QByteArray original =
        "{\r\n    \"configs\": {\r\n        \"gold\": {\r\n            \"premium_mode\": "
        "\"gold\"\r\n        }\r\n    },\r\n    \"mode_presets\": {},\r\n    "
        "\"type_creator_presets\": [],\r\n    \"theme\": \"Dark Gold\"\r\n}";
    void SetUp() override { write_file(data_file_path(app()), original); }
    // These members do not form a real design of any kind: saving and loading keep the JSON as
    // given, without the kind's check.
    Json design(int value) const { return {{"stripe_width", value}, {"colour", "#ff0000"}}; }
};

TEST_F(Designs, SaveLoadRenameDeleteKeepTheRestOfTheDocument) {
    ui.text_answers = {QString("Tiger stripes")};
    // The returned name is the one the user typed; "proposed" is only the suggestion shown with
    // the prompt.
    ASSERT_EQ(save_design(app(), DesignKind::Moe, design(40), "proposed", ui), QString("Tiger stripes"));
    EXPECT_EQ(ui.summary().last(), "info|Saved|Design 'Tiger stripes' saved.");
    EXPECT_EQ(ui.entries[0].extra, "proposed");
    EXPECT_EQ(load_design(app(), DesignKind::Moe, "Tiger stripes", ui), design(40));
    EXPECT_TRUE(design_names(app(), DesignKind::CapCircle).isEmpty());  // kinds are apart

    ui.text_answers = {QString("b"), QString("A")};
    save_design(app(), DesignKind::Moe, design(1), "", ui);
    save_design(app(), DesignKind::Moe, design(2), "", ui);
    // The order is neither that of saving nor alphabetical without regard to case, which would put
    // b before Tiger stripes. Capitals sort first: A is 65, T is 84, b is 98.
    EXPECT_EQ(design_names(app(), DesignKind::Moe), QStringList({"A", "Tiger stripes", "b"}));

    // Renaming onto another design asks; "no" changes nothing.
    ui.text_answers = {QString("A")};
    ui.yes_no_answers = {false};
    EXPECT_FALSE(rename_design(app(), DesignKind::Moe, "b", ui));
    EXPECT_EQ(ui.entries.back().title, "Overwrite Existing Design?");
    ui.text_answers = {QString("c")};
    EXPECT_EQ(rename_design(app(), DesignKind::Moe, "b", ui), QString("c"));
    // design(1) was saved as b and has moved to c with its contents intact.
    EXPECT_EQ(load_design(app(), DesignKind::Moe, "c", ui), design(1));

    // Answering with the name it already has keeps the design in place, so design(9) replaces
    // design(1) under c.
    ui.text_answers = {QString("c")};
    EXPECT_EQ(update_design(app(), DesignKind::Moe, "c", design(9), ui), QString("c"));
    EXPECT_EQ(load_design(app(), DesignKind::Moe, "c", ui), design(9));

    // One yes for each of the three designs left. The list of names is fetched once before the
    // loop, so deleting does not disturb the iteration, and c comes last because of the sort
    // order.
    ui.yes_no_answers = {true, true, true};
    for (const QString& name : design_names(app(), DesignKind::Moe))
        EXPECT_TRUE(delete_design(app(), DesignKind::Moe, name, ui));
    EXPECT_EQ(ui.summary().last(), "info|Deleted|Design 'c' deleted.");
    // Only the one new member, empty again now; everything before it is byte for byte as it was.
    const QByteArray after = read_file(data_file_path(app()));
    // The last three bytes of original are the line break and the closing brace. The new member
    // goes in before them, so only what precedes them can be compared as a prefix.
    EXPECT_TRUE(after.startsWith(original.left(original.size() - 3))) << after.toStdString();
    EXPECT_TRUE(after.contains("\"designs\": {\r\n        \"moe\": {}\r\n    }"));
}

TEST_F(Designs, BadNamesAreRefusedInTheConfigurationsVoice) {
    // Path separators of either style, a double dot anywhere in the name and control characters
    // are refused.
    for (const QString& name : QStringList{"a/b", "..", "x..y", "a\\b", "tab\there"}) {
        // Clearing first makes the last entry belong to this name and not to the one before.
        ui.clear();
        ui.text_answers = {name};
        EXPECT_FALSE(save_design(app(), DesignKind::Stickers, design(1), "", ui)) << name.toStdString();
        EXPECT_EQ(ui.entries.back().title, "Invalid Name");
    }
    ui.clear();
    // No value stands for a cancelled prompt, which ends in the same warning as an empty name.
    ui.text_answers = {std::nullopt};
    EXPECT_FALSE(save_design(app(), DesignKind::Stickers, design(1), "", ui));
    EXPECT_EQ(ui.summary(), QStringList({"text|Save Design|Enter a name for this design:",
                                         "warning|Warning|Design name cannot be empty. Save cancelled."}));
    EXPECT_EQ(read_file(data_file_path(app())), original);
}

TEST_F(Designs, ExportEmbedsOutsidePicturesAndImportRestoresThem) {
    const Image picture(5, 3, {10, 20, 30, 255});
    const QString outside = QDir(elsewhere.path()).filePath("my shape.png");
    const QString inside = QDir(app()).filePath("images/Shape/star.png");
    QDir().mkpath(QDir(app()).filePath("images/Shape"));
    ASSERT_EQ(save_png(picture, outside), "");
    ASSERT_EQ(save_png(picture, inside), "");
    // Both pictures have the same pixels, so only where they lie can make the export treat them
    // differently.
    const Json with_pictures = {{"shape", picture_ref(app(), outside)},
                                {"stripe", picture_ref(app(), inside)}};
    ASSERT_TRUE(store_design(app(), DesignKind::Moe, "Star", with_pictures, true, ui));

    const QString file = QDir(elsewhere.path()).filePath("star.json");
    ASSERT_TRUE(export_design(app(), DesignKind::Moe, "Star", file, ui));
    const QByteArray bytes = read_file(file);
    EXPECT_TRUE(bytes.contains("\"picture\": \"images/Shape/star.png\"")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains(elsewhere.path().toUtf8()));  // the sender's folders stay home

    // Another player's application folder.
    QTemporaryDir other;
    ui.clear();
    // The name comes from inside the file: star.json yields "Star". The empty braces pass no check
    // of the kind.
    ASSERT_EQ(import_design(other.path(), DesignKind::Moe, file, {}, ui), QString("Star"));
    const std::optional<Json> imported = load_design(other.path(), DesignKind::Moe, "Star", ui);
    ASSERT_TRUE(imported);
    // The reference to the inside picture arrives unchanged, although the other folder has no such
    // file.
    EXPECT_EQ((*imported)["stripe"], with_pictures["stripe"]);
    // The embedded picture's reference is resolved against the new folder, then loaded to prove
    // that its pixels were really written there.
    const std::optional<QString> shape = picture_ref_path(other.path(), (*imported)["shape"]);
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->startsWith(QDir(other.path()).filePath("images/designs/")));
    EXPECT_EQ(load_image(*shape).image, picture);

    // Importing it again asks before replacing; "no" leaves no second picture behind.
    const int files_before =
        int(QDir(QDir(other.path()).filePath("images/designs")).entryList(QDir::Files).size());
    ui.yes_no_answers = {false};
    EXPECT_FALSE(import_design(other.path(), DesignKind::Moe, file, {}, ui));
    EXPECT_EQ(QDir(QDir(other.path()).filePath("images/designs")).entryList(QDir::Files).size(),
              files_before);
}

TEST_F(Designs, BrokenAndHostileFilesChangeNothing) {
    const QByteArray png = encode_png(Image(2, 2, {1, 2, 3, 255}));
    QByteArray huge_png = png;  // declares 100000 x 100000 pixels
    // The bytes 0, 1, 0x86, 0xA0 give 65536 + 134 * 256 + 160 = 100000. The casts are there
    // because 0x86 and 0xA0 do not fit a signed char.
    huge_png[16] = 0, huge_png[17] = 1, huge_png[18] = char(0x86), huge_png[19] = char(0xA0);
    huge_png[20] = 0, huge_png[21] = 1, huge_png[22] = char(0x86), huge_png[23] = char(0xA0);
    // Builds the smallest complete design file, so each case below is wrong in one respect only.
    const auto file_with = [](const QString& kind, const QString& name, const Json& design) {
        return Json{{"tarrowind_design", 1},
                    {"kind", kind.toStdString()},
                    {"name", name.toStdString()},
                    {"design", design}}
            .dump();
    };
    // A design with a single picture whose bytes are embedded as base64, whether or not they are a
    // PNG.
    const auto embedded = [](const QByteArray& bytes) {
        return Json{{"p", {{"picture", "x.png"}, {"png", bytes.toBase64().toStdString()}}}};
    };
    // The brackets balance, so the nesting depth of 5000 is the only reason to refuse this text.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Each text is paired with a part of the expected message. images/../../secret.png starts in
    // the permitted folder but climbs out of the application folder. Cutting 20 bytes from the PNG
    // leaves its signature and header whole, so it fails only when decoded.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"{not json", "not valid JSON"},
        {deep, "not valid JSON"},
        {"[1, 2]", "not a Tarrowind design"},
        {file_with("capcircle", "x", Json::object()), "another kind"},
        {file_with("moe", "../../evil", Json::object()), "name cannot be used"},
        {file_with("moe", "a/b", Json::object()), "name cannot be used"},
        {file_with("moe", "x", Json{{"p", {{"picture", "/etc/passwd"}}}}), "outside"},
        {file_with("moe", "x", Json{{"p", {{"picture", "images/../../secret.png"}}}}), "outside"},
        {file_with("moe", "x", embedded("not a png at all")), "not a PNG"},
        {file_with("moe", "x", embedded(png.left(png.size() - 20))), "does not decode"},
        {file_with("moe", "x", embedded(huge_png)), "larger than 4096"},
        {file_with("moe", "x", Json{{"p", {{"picture", "a.png"}, {"png", "@@@"}}}}), "not base64"},
    };
    // Compared once after all the cases, so a change made by any of them is caught.
    const QByteArray before = read_file(data_file_path(app()));
    for (const auto& [text, reason] : cases) {
        const QString path = QDir(elsewhere.path()).filePath("in.json");
        write_file(path, QByteArray::fromStdString(text));
        ui.clear();
        // Only the first 80 characters are printed on failure, since the nested case is 10000
        // long.
        EXPECT_FALSE(import_design(app(), DesignKind::Moe, path, {}, ui)) << text.substr(0, 80);
        // Stops the test if nothing was recorded, because back() on an empty container is
        // undefined.
        ASSERT_FALSE(ui.entries.empty());
        EXPECT_EQ(ui.entries.back().title, "Import Failed");
        EXPECT_TRUE(ui.entries.back().text.contains(reason)) << ui.entries.back().text.toStdString();
    }
    // A file far too large is refused before it is parsed.
    const QString big = QDir(elsewhere.path()).filePath("big.json");
    write_file(big, QByteArray(MAX_DESIGN_FILE_BYTES + 1, ' '));
    EXPECT_FALSE(import_design(app(), DesignKind::Moe, big, {}, ui));
    // The kind's own check has the last word.
    const QString odd = QDir(elsewhere.path()).filePath("odd.json");
    write_file(odd, QByteArray::fromStdString(file_with("moe", "fine", Json::object())));
    // This file passes every general rule, so the refusal comes from the check passed in: a
    // non-empty string from it means no.
    EXPECT_FALSE(import_design(
        app(), DesignKind::Moe, odd, [](const Json&) { return QString("no levels"); }, ui));
    EXPECT_EQ(read_file(data_file_path(app())), before);
    // Not even the folder for imported pictures may appear, though several of the refused files
    // carried embedded data.
    EXPECT_FALSE(QDir(QDir(app()).filePath("images/designs")).exists());
}

}  // namespace
