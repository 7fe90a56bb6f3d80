// The settings store: exact file layout (against documents written by Python's json module), migrations,
// unknown members, the configuration and mode-preset operations with their dialogs, the dropdown rule.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"  // the document and the record functions inside the store
#include "support/recording_interaction.h"
#include "support/test_files.h"

using namespace tarrowind;
using tarrowind::testing::RecordingInteraction;

using tarrowind::testing::read_file;
using tarrowind::testing::write_file;

namespace {

// TARROWIND_TEST_DATA has to be a string literal, because it is joined to the next literal at
// compile time inside QStringLiteral.
QByteArray fixture(const char* name) {
    return read_file(QStringLiteral(TARROWIND_TEST_DATA "/settings/") + name);
}

// Googletest builds a new instance for each test, so every test starts with its own temporary
// folder, no data file and no recorded dialogs. A test queues the answers first, runs an operation
// on app, then checks the file on disk, the dialogs in ui and the names passed to select.
class FileManager : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    QString app;
    QString data;
    // Records dialogs in the order they appear and replies from queued answers. A yes/no question
    // with nothing queued counts as "no", which several tests rely on.
    RecordingInteraction ui;
    // Not reset by ui.clear(); a test that wants only the latest selection clears it separately.
    QStringList selected;
    // Captures this, so the callback is valid only as long as the fixture object.
    SelectConfig select = [this](const QString& name) { selected << name; };

    void SetUp() override {
        app = tmp.path();
        data = data_file_path(app);
    }
    void write_data(const QByteArray& bytes) { write_file(data, bytes); }
    // The ordered type keeps members as they stand in the file, which is what lets the tests check
    // order. Text that is not valid JSON makes parse throw and the test fail.
    OrderedJson document() { return nlohmann::ordered_json::parse(read_file(data).toStdString()); }
    QStringList config_names() {
        QStringList names;
        // The document is kept in a local variable so that the iterators stay valid during the
        // loop. It is const, so "configs" must be present: a const lookup does not create the
        // member.
        const OrderedJson doc = document();
        for (auto it = doc["configs"].begin(); it != doc["configs"].end(); ++it)
            names << QString::fromStdString(it.key());
        return names;
    }
    QStringList preset_names() {
        QStringList names;
        const OrderedJson presets = document()["mode_presets"];
        for (auto it = presets.begin(); it != presets.end(); ++it) names << QString::fromStdString(it.key());
        return names;
    }
    // These values are mirrored in after_save_config.json, so a change here needs the same change
    // there. They include a negative fraction, a non-ASCII folder name and an image path inside
    // the application folder, which is stored as a relative one.
    ConfigSettings sample_settings() {
        ConfigSettings s;
        s.non_premium.strengths = {47, 180, 115, 20, 235};
        s.non_premium.dark = Rgb{1, 2, 3};
        s.background_mode = BackgroundMode::Nation;
        s.background_rotation = -12.5;
        s.background_x_offset = 3;
        s.nation_folder = "Set A";
        s.type_folder = QString::fromUtf8("t\xC3\xBCp");
        s.premium.adjustments = {100, 110, 90, 100};
        s.user_image_path = app + "/images/custom/bg.png";
        return s;
    }
};

TEST_F(FileManager, MigratesLegacyFileAndSavesConfigByteForByte) {
    write_data(fixture("legacy_input.json"));
    const ModePresets presets = load_mode_presets(app, ui);
    EXPECT_EQ(read_file(data), fixture("legacy_migrated.json"));
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(find_mode_preset(presets, "MT"));
    EXPECT_EQ(find_mode_preset(presets, "MT")->dark_rgb, (Rgb{20, 50, 80}));
    ASSERT_TRUE(find_mode_preset(presets, "half"));
    EXPECT_EQ(find_mode_preset(presets, "half")->dark_rgb, (Rgb{1, 2, 3}));  // existing colour kept
    EXPECT_TRUE(ui.entries.empty());

    ui.text_answers.push_back(QString::fromUtf8("gold_silver \xC3\xBC"));
    save_config(app, sample_settings(), select, ui);
    QByteArray saved = fixture("after_save_config.json");
#ifdef Q_OS_WIN
    // The four backslashes in this literal are two in the file, which JSON reads as one separator.
    saved.replace("images/custom/bg.png", "images\\\\custom\\\\bg.png");  // the platform's separator
#endif
    EXPECT_EQ(read_file(data), saved);
    EXPECT_EQ(selected, QStringList{QString::fromUtf8("gold_silver \xC3\xBC")});
    ASSERT_EQ(ui.entries.size(), 2u);
    EXPECT_EQ(ui.entries[0].title, "Save Configuration");
    EXPECT_EQ(ui.entries[0].text, "Enter a name for this configuration:");
    // The extra field holds the proposed name, built from the premium and non-premium modes:
    // "gold" and "silver" give "gold_silver".
    EXPECT_EQ(ui.entries[0].extra, "gold_silver");
    EXPECT_EQ(ui.summary()[1],
              QString::fromUtf8("info|Success|Configuration 'gold_silver \xC3\xBC' saved successfully."));

    // A second migration pass has nothing to do and leaves the file alone.
    const QByteArray before = read_file(data);
    load_mode_presets(app, ui);
    EXPECT_EQ(read_file(data), before);
}

TEST_F(FileManager, FirstStartAndInvalidFilesGiveAFreshDocument) {
    // The whole layout is compared as bytes: CRLF line ends, four spaces of indent, empty
    // containers on one line and no newline after the last brace.
    const QByteArray fresh =
        "{\r\n    \"configs\": {},\r\n    \"mode_presets\": {},\r\n    \"type_creator_presets\": [],\r\n"
        "    \"image_adjustments\": {\r\n        \"gold_adj_brightness\": 100,\r\n"
        "        \"gold_adj_contrast\": 100,\r\n        \"gold_adj_saturation\": 100,\r\n"
        "        \"gold_adj_sharpness\": 100,\r\n        \"silver_adj_brightness\": 100,\r\n"
        "        \"silver_adj_contrast\": 100,\r\n        \"silver_adj_saturation\": 100,\r\n"
        "        \"silver_adj_sharpness\": 100\r\n    }\r\n}";
    // No data file exists yet, so this writes the defaults without showing a dialog, unlike the
    // damaged files below.
    load_mode_presets(app, ui);
    EXPECT_EQ(read_file(data), fresh);
    EXPECT_TRUE(ui.entries.empty());

    // An unreadable file is kept beside the fresh one before anything replaces it, and the warning says
    // where.
    const QByteArray deep = QByteArray("[").repeated(100000) + QByteArray("]").repeated(100000);
    // Three ways to be unreadable: text that breaks off, brackets nested 100000 deep although they
    // balance, and a number above the range of a double, which ends near 1.8e308.
    for (const QByteArray& bad :
         {QByteArray("{\"configs\": {\"mine\": {"), deep, QByteArray("{\"a\": 1e400}")}) {
        ui.clear();
        write_data(bad);
        load_mode_presets(app, ui);
        EXPECT_EQ(read_file(data), fresh) << bad.left(40).toStdString();
        // The same .bad name serves all three passes, so the copy from the previous pass has to be
        // replaced by the current one.
        EXPECT_EQ(read_file(data + ".bad"), bad);
        EXPECT_EQ(ui.summary(),
                  QStringList{"warning|Warning|Tank_Icon_Builder_data.json is invalid. Creating a new file.\n"
                              "The old file was kept as:\n" +
                              QDir::toNativeSeparators(data + ".bad")});
    }
}

// Editors on Windows save UTF-8 with a byte-order mark; the file is read as it is, nothing is lost.
TEST_F(FileManager, ByteOrderMarkIsReadAndDroppedAtTheNextWrite) {
    // The escape \xBF ends at the brace because a brace is not a hex digit. A letter from a to f
    // or a digit there would be taken into the escape.
    write_data("\xEF\xBB\xBF{\"configs\": {\"mine\": {}}, \"web_api\": {\"application_id\": \"abc\"}}");
    load_mode_presets(app, ui);
    EXPECT_TRUE(ui.entries.empty()) << ui.summary().join('\n').toStdString();
    EXPECT_EQ(config_names(), QStringList{"mine"});
    EXPECT_EQ(load_web_api_settings(app).application_id, "abc");
    // Loading has already rewritten the file, so the mark is gone by now, while the configuration
    // and the application id are still there.
    EXPECT_FALSE(read_file(data).startsWith("\xEF"));
    EXPECT_FALSE(QFile::exists(data + ".bad"));
}

// What cannot be read is refused without touching the file: a folder or a device in its place, a file
// above the size limit.
TEST_F(FileManager, FolderInPlaceOfTheDataFileIsRefused) {
    // Creates a folder at the exact path of the data file, so the path exists but cannot be read
    // as a file.
    QDir().mkpath(data);
    EXPECT_TRUE(load_mode_presets(app, ui).empty());
    ASSERT_EQ(ui.entries.size(), 1u);
    EXPECT_TRUE(ui.entries[0].text.startsWith("Failed to read data file:\nCannot read " + data))
        << ui.entries[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(data).isDir());
}

TEST_F(FileManager, FileOfWrongLayoutIsNeverOverwritten) {
    // All three are valid JSON of the wrong shape: an array at the root, an array for configs, a
    // number for a preset. Unlike broken JSON, they are not replaced by a fresh document; each
    // operation has to refuse and leave the bytes alone.
    for (const QByteArray& bad : {QByteArray("[1, 2]"), QByteArray("{\"configs\": []}"),
                                  QByteArray("{\"mode_presets\": {\"x\": 5}}")}) {
        ui.clear();
        write_data(bad);
        EXPECT_TRUE(load_mode_presets(app, ui).empty());
        EXPECT_FALSE(save_mode_preset(app, "x", {}, ui));
        // A usable name is queued so that an empty name cannot be the reason why nothing is saved.
        ui.text_answers.push_back(QStringLiteral("name"));
        save_config(app, {}, select, ui);
        EXPECT_EQ(read_file(data), bad);
        EXPECT_TRUE(selected.isEmpty());
        ASSERT_FALSE(ui.entries.empty());
        // The first entry comes from load_mode_presets; the two save calls may add more after it.
        EXPECT_EQ(ui.entries.front().kind, "error");
        EXPECT_TRUE(ui.entries.front().text.startsWith("Failed to read data file:\n")) << bad.toStdString();
    }
}

TEST_F(FileManager, FailedWriteReportsAndSkipsSuccess) {
    // The data file lives in a folder called json below app. A plain file of that name keeps the
    // folder from being made, so the write fails.
    write_file(app + "/json", "a file where the folder should be");
    ui.text_answers.push_back(QStringLiteral("cfg"));
    save_config(app, {}, select, ui);
    EXPECT_TRUE(selected.isEmpty());
    // Only the name question and the error: a success message would be a third entry.
    ASSERT_EQ(ui.entries.size(), 2u);
    EXPECT_EQ(ui.entries[1].kind, "error");
    EXPECT_TRUE(ui.entries[1].text.startsWith("Failed to save data file:\n"));
    EXPECT_FALSE(save_mode_preset(app, "m", {}, ui));
}

TEST_F(FileManager, SaveConfigValidatesNames) {
    // No value stands for a cancelled dialog and an empty QString for an empty name that was
    // confirmed. Both must end in the same warning.
    const struct {
        std::optional<QString> answer;
        const char* expected;
    } cases[] = {
        {std::nullopt, "warning|Warning|Configuration name cannot be empty. Save cancelled."},
        {QString(), "warning|Warning|Configuration name cannot be empty. Save cancelled."},
        {QStringLiteral("a/b"),
         "warning|Invalid Name|Configuration name cannot contain: < > : \" / \\ | ? *"},
        {QStringLiteral("x*"), "warning|Invalid Name|Configuration name cannot contain: < > : \" / \\ | ? *"},
    };
    for (const auto& c : cases) {
        ui.clear();
        ui.text_answers.push_back(c.answer);
        save_config(app, {}, select, ui);
        // Entry 0 is the name question, so the warning is entry 1. value() gives an empty string
        // when the entry is absent, which turns a missing warning into a plain failure.
        EXPECT_EQ(ui.summary().value(1), c.expected);
    }
    // None of the refused names may have led to a write, not even of an empty document.
    EXPECT_FALSE(QFile::exists(data));

    // Proposed name falls back to placeholders for empty mode names.
    ConfigSettings s;
    s.premium.mode.clear();
    s.non_premium.mode.clear();
    ui.clear();
    // No answer is queued, as only the name proposed in the question matters here.
    save_config(app, s, select, ui);
    EXPECT_EQ(ui.entries[0].extra, "premium_non_premium");
}

TEST_F(FileManager, SaveReplacesInPlaceUpdateAsksAndMovesToEnd) {
    for (const char* name : {"a", "b", "c"}) {
        ui.text_answers.push_back(QString::fromLatin1(name));
        save_config(app, {}, select, ui);
    }
    ConfigSettings changed;
    changed.premium.mode = "chrome";
    ui.text_answers.push_back(QStringLiteral("a"));
    save_config(app, changed, select, ui);
    // Saving over "a" leaves it first. The updates further down behave differently and put the
    // record at the end.
    EXPECT_EQ(config_names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(document()["configs"]["a"]["premium_mode"], "chrome");

    // Renaming onto another existing name asks; "no" changes nothing.
    ui.clear();
    ui.text_answers.push_back(QStringLiteral("c"));
    ui.yes_no_answers.push_back(false);
    update_config(app, "a", {}, select, ui);
    EXPECT_EQ(ui.summary().value(1),
              "yes_no|Overwrite Existing Config?|A configuration named 'c' already exists. Overwrite it?");
    EXPECT_EQ(config_names(), (QStringList{"a", "b", "c"}));

    ui.text_answers.push_back(QStringLiteral("c"));
    ui.yes_no_answers.push_back(true);
    // The earlier saves have filled the list, so it is emptied to see just the name this update
    // selects.
    selected.clear();
    update_config(app, "a", {}, select, ui);
    // The old "a" is removed and "c" is overwritten, so two of the three records remain.
    EXPECT_EQ(config_names(), (QStringList{"b", "c"}));
    // The record is written from the settings passed in, here the defaults with "gold". The
    // "chrome" saved under "a" is not carried over to the new name.
    EXPECT_EQ(document()["configs"]["c"]["premium_mode"], "gold");
    EXPECT_EQ(selected, QStringList{"c"});
    EXPECT_EQ(ui.summary().last(), "info|Success|Configuration 'c' updated successfully.");

    // Same name: no question, moves to the end; forbidden characters are accepted here.
    ui.clear();
    ui.text_answers.push_back(QStringLiteral("b"));
    update_config(app, "b", {}, select, ui);
    EXPECT_EQ(config_names(), (QStringList{"c", "b"}));
    // save_config refuses the same name because of the slash.
    ui.text_answers.push_back(QStringLiteral("a/b"));
    update_config(app, "b", {}, select, ui);
    EXPECT_EQ(config_names(), (QStringList{"c", "a/b"}));

    ui.clear();
    // The dropdown's placeholder is not a configuration, so the warning comes before any name is
    // asked for. The second call has a real name and does ask, then stops at the empty answer.
    update_config(app, NO_CONFIGS_SAVED, {}, select, ui);
    ui.text_answers.push_back(QString());
    update_config(app, "c", {}, select, ui);
    EXPECT_EQ(ui.summary(),
              (QStringList{"warning|Warning|No configuration is currently selected to update.",
                           "text|Update Configuration|Enter a new name for the configuration:",
                           "warning|Warning|Update cancelled. Configuration name cannot be empty."}));
}

TEST_F(FileManager, DeleteConfigAsksAndReports) {
    ui.text_answers.push_back(QStringLiteral("keep"));
    save_config(app, {}, select, ui);
    ui.clear();
    delete_config(app, "", ui);
    delete_config(app, NO_CONFIGS_SAVED, ui);
    delete_config(app, "ghost", ui);
    delete_config(app, "keep", ui);  // answered "no"
    ui.yes_no_answers.push_back(true);
    delete_config(app, "keep", ui);
    // The first three calls stop without a question. "keep" is asked about twice, and only the
    // second time, with a queued yes, is the success message added.
    EXPECT_EQ(ui.summary(), (QStringList{"warning|Warning|No configuration selected to delete.",
                                         "warning|Warning|No configuration selected to delete.",
                                         "warning|Warning|Configuration 'ghost' not found.",
                                         "yes_no|Confirm Delete|Are you sure you want to delete 'keep'?",
                                         "yes_no|Confirm Delete|Are you sure you want to delete 'keep'?",
                                         "info|Success|Configuration 'keep' deleted successfully."}));
    EXPECT_TRUE(config_names().isEmpty());
}

TEST_F(FileManager, DropdownSelectionRule) {
    // The current name wins if it is stored. Otherwise a name that reads "default" in any letter
    // case is taken, as "DEFAULT" in the fourth case. Failing that, it is the first one in the
    // file, not in the list: "zeta" is selected although "alpha" heads the sorted names. With
    // nothing stored, the placeholder is both list and selection.
    const struct {
        QStringList configs;
        QString current;
        QStringList names;
        QString selection;
    } cases[] = {
        {{"zeta", "Default", "alpha"}, "", {"Default", "alpha", "zeta"}, "Default"},
        {{"zeta", "alpha"}, "", {"alpha", "zeta"}, "zeta"},
        {{"zeta", "alpha"}, "alpha", {"alpha", "zeta"}, "alpha"},
        {{"b", "DEFAULT", "default"}, "gone", {"DEFAULT", "b", "default"}, "DEFAULT"},
        {{}, "gone", {NO_CONFIGS_SAVED}, NO_CONFIGS_SAVED},
    };
    for (const auto& c : cases) {
        OrderedJson doc = {{"configs", OrderedJson::object()}};
        // Records are added in the order of the case, and the ordered document keeps it. The rule
        // for the first stored name depends on that.
        for (const QString& name : c.configs) doc["configs"][name.toStdString()] = OrderedJson::object();
        write_data(QByteArray::fromStdString(doc.dump()));
        const ConfigDropdown d = update_config_dropdown(app, c.current, ui);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.names, c.names);
        EXPECT_EQ(d.selection, c.selection);
    }
    // An array at the root is a wrong layout, so ok is false and the error is shown through ui.
    write_data("[]");
    ui.clear();
    EXPECT_FALSE(update_config_dropdown(app, "", ui).ok);
    EXPECT_TRUE(ui.summary().value(0).startsWith("error|Error|Failed to update config dropdown:\n"));
}

TEST_F(FileManager, ModePresetOrderAndDialogs) {
    ColumnParams v = PREMIUM_COLUMN_DEFAULTS;
    EXPECT_TRUE(save_mode_preset(app, "one", v, ui));
    EXPECT_TRUE(save_mode_preset(app, "two", v, ui));
    v.strengths.intensity = 12.5;
    v.dark = Rgb{9, 8, 7};
    EXPECT_TRUE(save_mode_preset(app, "one", v, ui));  // replaced in place
    EXPECT_EQ(preset_names(), (QStringList{"one", "two"}));
    const OrderedJson one = document()["mode_presets"]["one"];
    // The text pins down member order and number kinds: strengths are written as doubles (200.0),
    // adjustments as integers (100), and intensity unscaled (12.5).
    EXPECT_EQ(one.dump(),
              "{\"intensity\":12.5,\"brightness\":200.0,\"contrast\":110.0,\"saturation\":123.0,"
              "\"sharpness\":200.0,\"adj_brightness\":100,\"adj_contrast\":100,\"adj_saturation\":100,"
              "\"adj_sharpness\":100,\"dark_rgb\":[9,8,7],\"light_rgb\":[255,215,0]}");

    // save_mode_preset keeps the place of an existing name, whereas an update moves it to the end
    // even when the name does not change. No question is asked for the preset's own name.
    EXPECT_TRUE(update_mode_preset(app, "one", "one", v, ui));  // renaming to itself moves it last
    EXPECT_EQ(preset_names(), (QStringList{"two", "one"}));
    EXPECT_TRUE(update_mode_preset(app, "steel", "steel", v, ui));  // creates a preset
    EXPECT_EQ(preset_names(), (QStringList{"two", "one", "steel"}));

    ui.clear();
    EXPECT_FALSE(update_mode_preset(app, "one", "two", v, ui));  // answered "no"
    EXPECT_FALSE(save_mode_preset(app, "", v, ui));
    EXPECT_FALSE(update_mode_preset(app, "one", "", v, ui));
    EXPECT_FALSE(delete_mode_preset(app, "", ui));
    EXPECT_FALSE(delete_mode_preset(app, "gold", ui));
    EXPECT_FALSE(delete_mode_preset(app, "two", ui));  // answered "no"
    ui.yes_no_answers.push_back(true);
    EXPECT_TRUE(delete_mode_preset(app, "two", ui));
    // Seven calls give eight entries, because the confirmed delete adds a question and a success
    // message. The refused calls show one each.
    EXPECT_EQ(ui.summary(),
              (QStringList{
                  "yes_no|Overwrite?|A preset named 'two' already exists. Overwrite it?",
                  "warning|Warning|Mode name cannot be empty.", "warning|Warning|Mode name cannot be empty.",
                  "warning|Warning|No mode preset selected.", "warning|Warning|Mode preset 'gold' not found.",
                  "yes_no|Confirm Delete|Delete the mode preset 'two'?",
                  "yes_no|Confirm Delete|Delete the mode preset 'two'?",
                  "info|Success|Mode preset 'two' deleted."}));
    EXPECT_EQ(preset_names(), (QStringList{"one", "steel"}));
}

TEST_F(FileManager, UnknownMembersSurviveEveryOperation) {
    // Members the store does not know sit at three levels: in the root, in a configuration and in
    // web_api. A save that rebuilt the file from known members alone would lose them.
    write_data(R"({"configs": {"c": {"premium_mode": "gold", "mine": 1}}, "extra": {"k": [1, 2.5]},
                   "web_api": {"host": "h", "application_id": "id", "note": "x"}})");
    ImageAdjustments adj;
    adj.silver.sharpness = 150;
    EXPECT_TRUE(save_image_adjustments(app, adj, ui));
    EXPECT_EQ(load_image_adjustments(app, ui), adj);
    TypeCreatorPresets type_presets;
    type_presets.put("p", {Rgb{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(save_type_creator_presets(app, type_presets, ui));
    EXPECT_EQ(load_type_creator_presets(app, ui).colours("p"),
              (TypeCreatorColours{Rgb{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    // Unset colours are written as null, so the list keeps five places and the position of each
    // colour stays meaningful.
    EXPECT_EQ(document()["type_creator_presets"][0]["colors"].dump(), "[[1,2,3],null,null,null,null]");
    EXPECT_TRUE(save_mode_preset(app, "m", {}, ui));
    // Replaces host and application_id inside the existing object; the note beside them is checked
    // below.
    EXPECT_TRUE(save_web_api_settings(app, {"api.example", "abc"}, ui));
    EXPECT_EQ(load_web_api_settings(app), (WebApiSettings{"api.example", "abc"}));
    const OrderedJson doc = document();
    EXPECT_EQ(doc["extra"]["k"][1], 2.5);
    EXPECT_EQ(doc["configs"]["c"]["mine"], 1);
    EXPECT_EQ(doc["web_api"]["note"], "x");
}

TEST_F(FileManager, AdjustmentsAndWebApiDefaults) {
    EXPECT_EQ(load_web_api_settings(app), (WebApiSettings{"api.worldoftanks.eu", ""}));
    // A partly filled object takes defaults for the rest, so the other seven adjustments stay at
    // 100. A web_api that is not an object counts as absent.
    write_data(R"({"image_adjustments": {"gold_adj_contrast": 130}, "web_api": 7})");
    ImageAdjustments expected;
    expected.gold.contrast = 130;
    EXPECT_EQ(load_image_adjustments(app, ui), expected);
    EXPECT_EQ(load_web_api_settings(app), WebApiSettings{});
}

// Hand-edited adjustments beyond the range of an int are held at the bounds the configurations use;
// fractions are cut off.
TEST_F(FileManager, AdjustmentsBeyondAWholeNumberAreHeldAtItsBounds) {
    // The bounds are plus and minus 1000000000. Converting a double such as 1e300 straight to int
    // is undefined in C++, so the limit has to apply before the conversion. The value true is not
    // a number and leaves sharpness at its default, without a message.
    write_data(R"({"image_adjustments": {"gold_adj_brightness": 1e300, "gold_adj_contrast": -8888888888888888,
                   "gold_adj_saturation": 150.9, "gold_adj_sharpness": true,
                   "silver_adj_brightness": 18446744073709551615, "silver_adj_contrast": -1e9}})");
    ImageAdjustments expected;
    expected.gold.brightness = 1000000000;
    expected.gold.contrast = -1000000000;
    expected.gold.saturation = 150;
    expected.silver.brightness = 1000000000;
    expected.silver.contrast = -1000000000;
    EXPECT_EQ(load_image_adjustments(app, ui), expected);
    EXPECT_TRUE(ui.entries.empty());
}

TEST_F(FileManager, UserImagePathRelativeInsideApplicationFolder) {
#ifdef Q_OS_WIN
    const std::string inside = "images\\custom\\bg.png";  // written with the platform's separator
#else
    const std::string inside = "images/custom/bg.png";
#endif
    ConfigSettings s;
    s.user_image_path = app + "/images/custom/bg.png";
    EXPECT_EQ(_build_config_dict(app, s)["user_image_path"], inside);
    // Outside the application folder the text is stored exactly as given; even the ".." is not
    // resolved.
    s.user_image_path = "/elsewhere/../bg.png";
    EXPECT_EQ(_build_config_dict(app, s)["user_image_path"], "/elsewhere/../bg.png");
    s.user_image_path.reset();
    // An unset path is left out rather than written as null, so the record then has 32 members.
    EXPECT_FALSE(_build_config_dict(app, s).contains("user_image_path"));
    EXPECT_EQ(_build_config_dict(app, s).size(), 32u);

    // Read back with either separator, whichever system wrote it.
    for (const char* stored : {"images\\custom\\bg.png", "images/custom/bg.png", "images\\custom/bg.png"})
        EXPECT_EQ(resolve_user_image_path("/moved/app", stored), "/moved/app/images/custom/bg.png") << stored;
    EXPECT_EQ(resolve_user_image_path("/moved/app", "/abs/bg.png"), "/abs/bg.png");
#ifdef Q_OS_WIN
    // Drive letters, and the application folder matched without regard to letter case.
    EXPECT_EQ(resolve_user_image_path("C:/Games/Tarrowind", "D:\\Pictures\\bg.png"), "D:/Pictures/bg.png");
    // Only the letter case and separators differ from the real folder, so the path must still
    // count as inside it and be stored as relative.
    s.user_image_path = app.toUpper() + "\\images\\custom\\bg.png";
    EXPECT_EQ(_build_config_dict(app, s)["user_image_path"], inside);
#endif
}

TEST_F(FileManager, SubfoldersSortedByCodePoint) {
    EXPECT_EQ(get_subfolders(app + "/missing"), QStringList{NO_FOLDERS_FOUND});
    write_file(app + "/sets/file.png", "x");
    // The folder now exists but holds just a file, which gives the same placeholder as a missing
    // folder.
    EXPECT_EQ(get_subfolders(app + "/sets"), QStringList{NO_FOLDERS_FOUND});
    // Names that differ in more than letter case, so they are three folders on Windows too.
    // U+E000 comes before U+1F600 by code point, after it by UTF-16 code unit (a surrogate pair).
    const QString private_use = QString(QChar(0xE000)), emoji = QString::fromUtf8("\U0001F600");
    for (const QString& name : {QString("b"), QString("C"), QString("a"), emoji, private_use})
        QDir().mkpath(app + "/sets/" + name);
    // "C" (67) comes before "a" (97). The emoji is stored as the units D83D DE00, and D83D is
    // below E000, so a comparison by unit would wrongly put it before the private-use name.
    EXPECT_EQ(get_subfolders(app + "/sets"), (QStringList{"C", "a", "b", private_use, emoji}));
}

}  // namespace

TEST_F(FileManager, ConfigRecordReadsBackWithTableDefaults) {
    ConfigSettings s;
    s.premium.mode = "chrome";
    s.premium.strengths = {45, 205, 145, 12, 230};
    s.non_premium.strengths.sharpness = 150;
    s.premium.dark = Rgb{1, 2, 3};
    s.background_mode = BackgroundMode::Nation;
    s.background_rotation = -12.5;
    s.nation_folder = "Flags";
    s.non_premium.adjustments.contrast = 140;
    s.user_image_path = app + "/images/custom/bg.png";
    const ConfigRead back = config_settings_from_record(app, _build_config_dict(app, s));
    ASSERT_TRUE(back.settings) << back.error.toStdString();
    // The two are compared as records; the image path, which comes back in cleaned form, has its
    // own check below.
    EXPECT_EQ(_build_config_dict(app, *back.settings), _build_config_dict(app, s));
    EXPECT_EQ(back.settings->user_image_path, QDir::cleanPath(app + "/images/custom/bg.png"));

    // Missing or null members take the table's defaults, which are the tab's fresh state.
    const ConfigRead partial = config_settings_from_record(
        app,
        OrderedJson{{"premium_intensity", 0.6}, {"np_dark_rgb", nullptr}, {"p_light_rgb", {300, -4, 7.9}}});
    ASSERT_TRUE(partial.settings);
    ConfigSettings expected;
    // A configuration stores intensity as a fraction, so 0.6 reads as 60. The mode presets above
    // write the same setting without scaling.
    expected.premium.strengths.intensity = 60;
    // 300 is held at 255, -4 at 0, and 7.9 loses its fraction.
    expected.premium.light = Rgb{255, 0, 7};  // clamped
    EXPECT_EQ(*partial.settings, expected);
    // Ties the settings structure to the column tables: if a default changes in one place only, a
    // missing member would no longer read as the tab's fresh state.
    EXPECT_EQ(ConfigSettings{}.premium, PREMIUM_COLUMN_DEFAULTS);
    EXPECT_EQ(ConfigSettings{}.non_premium, NON_PREMIUM_COLUMN_DEFAULTS);
    EXPECT_EQ(NON_PREMIUM_COLUMN_DEFAULTS.strengths, PREMIUM_COLUMN_DEFAULTS.strengths);

    // A member of the wrong kind makes the configuration unusable, and the error names it.
    const struct {
        // An initializer list made up of pairs that start with a string becomes a JSON object,
        // while {1, 2} becomes an array. That is why the records below need no explicit object
        // type.
        OrderedJson record;
        const char* error;
    } wrong[] = {
        {{{"premium_mode", 5}}, "premium_mode is not a text"},
        {{{"non_premium_brightness", "2.0"}}, "non_premium_brightness is not a number"},
        {{{"np_dark_rgb", {1, 2}}}, "np_dark_rgb is not a colour of three numbers"},
        {{{"p_light_rgb", {1, "2", 3}}}, "p_light_rgb is not a colour of three numbers"},
        {{{"gold_adj_contrast", true}}, "gold_adj_contrast is not a number"},
        {{{"user_image_path", 1}, {"tier_folder", 2}}, "tier_folder is not a text"},  // the first one read
    };
    for (const auto& c : wrong) {
        const ConfigRead read = config_settings_from_record(app, c.record);
        EXPECT_FALSE(read.settings) << c.error;
        // Members are checked in the reader's own order, not the record's: in the last case
        // tier_folder is reported although user_image_path stands before it. This reader also
        // rejects true for an adjustment, where load_image_adjustments just keeps the default.
        EXPECT_EQ(read.error.toStdString(), c.error);
    }
}

TEST_F(FileManager, ReadConfigFindsTheNamedOneOrSaysWhyNot) {
    write_data(R"({"configs": {"good": {"premium_mode": "chrome"}, "empty": {},
                               "bad": {"background_scale": "big"}}})");
    const ConfigRead good = read_config(app, "good", ui);
    ASSERT_TRUE(good.settings);
    EXPECT_EQ(good.settings->premium.mode, "chrome");
    EXPECT_EQ(good.settings->non_premium, NON_PREMIUM_COLUMN_DEFAULTS);
    // An empty record is treated like a missing one: no settings and no error text. A caller has
    // to look at both fields to tell "nothing there" from "unusable".
    for (const char* nothing : {"empty", "ghost"}) {
        const ConfigRead read = read_config(app, nothing, ui);
        EXPECT_FALSE(read.settings) << nothing;
        EXPECT_TRUE(read.error.isEmpty()) << nothing;
    }
    EXPECT_EQ(read_config(app, "bad", ui).error, "background_scale is not a number");
    write_data("[]");
    EXPECT_TRUE(read_config(app, "good", ui)
                    .error.startsWith("Tank_Icon_Builder_data.json has an unexpected layout"));
    EXPECT_TRUE(ui.entries.empty());  // the reader shows nothing itself
}

TEST_F(FileManager, TypeCreatorPresetsKeepWhatTheWindowDoesNotUse) {
    // The list holds two entries with the same name, one without a name, and a "Y" whose colours
    // are too short, not a list, out of range and partly text.
    write_data(R"({"type_creator_presets": [
        {"name": "X", "colors": [null, [1, 2, 3]], "note": "kept"},
        {"colors": []},
        {"name": "X", "colors": [[9, 9, 9]]},
        {"name": "Y", "colors": [[1, 2], "red", [300, -5, 7.9], [1, "2", 3]]}]})");
    TypeCreatorPresets presets = load_type_creator_presets(app, ui);
    EXPECT_EQ(presets.names(), (QStringList{"X", "X", "Y"}));
    // The nameless entry is missing from names() but counts here, so size() may be larger than the
    // list of names.
    EXPECT_EQ(presets.size(), 4);
    // The first "X" answers for the name. Its list has two places, and the three that are missing
    // read as unset.
    EXPECT_EQ(presets.colours("X"),
              (TypeCreatorColours{std::nullopt, Rgb{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt}));
    // An unusable colour becomes unset and the others keep their positions; only the third
    // survives, limited to 255, 0 and 7. In a configuration record the same mistake is an error.
    EXPECT_EQ(presets.colours("Y"),
              (TypeCreatorColours{std::nullopt, std::nullopt, Rgb{255, 0, 7}, std::nullopt, std::nullopt}));
    EXPECT_FALSE(presets.colours("Z"));

    // Black in the last place shows that a colour of zeros is kept apart from no colour, which is
    // written as null.
    const TypeCreatorColours mine{Rgb{4, 5, 6}, std::nullopt, std::nullopt, std::nullopt, Rgb{0, 0, 0}};
    EXPECT_TRUE(presets.set_colours("X", mine));  // the first X only, its other members kept
    EXPECT_FALSE(presets.set_colours("Z", mine));
    // Taken after the colours were set but before the removal, so the check on copy.names() shows
    // that later changes do not reach a copy.
    const TypeCreatorPresets copy = presets;
    presets.remove("Y");
    presets.put("Z", mine);
    EXPECT_EQ(copy.names(), (QStringList{"X", "X", "Y"}));
    ASSERT_TRUE(save_type_creator_presets(app, presets, ui));
    // Untouched entries are written back as they were read: the second "X" keeps its list of one
    // colour instead of being filled up to five. "Y" is gone and "Z" stands at the end.
    EXPECT_EQ(document()["type_creator_presets"].dump(),
              R"([{"name":"X","colors":[[4,5,6],null,null,null,[0,0,0]],"note":"kept"},{"colors":[]},)"
              R"({"name":"X","colors":[[9,9,9]]},{"name":"Z","colors":[[4,5,6],null,null,null,[0,0,0]]}])");
    // remove takes out both entries named "X", while set_colours above changed only the first.
    presets.remove("X");
    EXPECT_EQ(presets.names(), QStringList{"Z"});
    EXPECT_EQ(presets.size(), 2);  // the nameless entry stays

    // A value that is not a list at all gives five unset colours instead of an error.
    EXPECT_EQ(type_colours_from_json(OrderedJson("x")), TypeCreatorColours{});
    EXPECT_EQ(type_colours_to_json(mine).dump(), "[[4,5,6],null,null,null,[0,0,0]]");
    EXPECT_EQ(type_colours_from_json(type_colours_to_json(mine)), mine);
}
