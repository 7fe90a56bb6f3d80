// Small values of the window in the settings document: the theme, the game folder and the dialog folders,
// kept beside the store's own members without disturbing them.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/settings/file_manager.h"
#include "core/settings/game_folder_setting.h"
#include "core/settings/stored_values.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

using namespace tarrowind;
using tarrowind::testing::read_file;
using tarrowind::testing::RecordingInteraction;
using tarrowind::testing::write_file;

namespace {

class StoredValues : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    RecordingInteraction ui;
    QString app() const { return tmp.path(); }
};

TEST_F(StoredValues, MissingOrOddMembersReadAsNotStored) {
    EXPECT_EQ(load_theme_name(app()), QString());  // no file at all
    const char* odd_documents[] = {
        "{\"theme\": 3, \"dialog_folders\": []}",
        "{\"theme\": null, \"dialog_folders\": {\"shape_pictures\": false}}",
        "not json",
        "[\"theme\"]",
    };
    for (const char* text : odd_documents) {
        write_file(data_file_path(app()), text);
        EXPECT_EQ(load_theme_name(app()), QString()) << text;
        EXPECT_EQ(load_stored_text(app(), "dialog_folders", "shape_pictures"), QString()) << text;
    }
    EXPECT_TRUE(ui.entries.empty());
}

TEST_F(StoredValues, ValuesRoundTripAndLeaveTheOtherMembersAsTheyWere) {
    write_file(data_file_path(app()),
               "{\n    \"configs\": {\n        \"a\": {}\n    },\n    \"x\": [1, 2]\n}");
    ASSERT_TRUE(save_theme_name(app(), QString::fromUtf8("Light Modern"), ui));
    ASSERT_TRUE(save_game_folder(app(), QString::fromUtf8("C:/Игры/World_of_Tanks_EU"), ui));
    ASSERT_TRUE(save_stored_text(app(), "dialog_folders", "shape_pictures", "/p/Shape", ui));
    ASSERT_TRUE(save_stored_text(app(), "dialog_folders", "sticker_pictures", "/p/paint", ui));
    ASSERT_TRUE(save_theme_name(app(), "Dark Gold", ui));  // replaced in place

    EXPECT_EQ(load_theme_name(app()), QString("Dark Gold"));
    EXPECT_EQ(load_game_folder(app()), QString::fromUtf8("C:/Игры/World_of_Tanks_EU"));
    EXPECT_EQ(load_stored_text(app(), "dialog_folders", "shape_pictures"), QString("/p/Shape"));
    EXPECT_EQ(load_stored_text(app(), "dialog_folders", "sticker_pictures"), QString("/p/paint"));
    const QByteArray text = read_file(data_file_path(app()));
    // Member order is kept: the store's own first, the new ones after them in the order they came.
    EXPECT_LT(text.indexOf("\"configs\""), text.indexOf("\"x\""));
    EXPECT_LT(text.indexOf("\"x\""), text.indexOf("\"theme\""));
    EXPECT_LT(text.indexOf("\"theme\""), text.indexOf("\"game_folder\""));
    EXPECT_TRUE(text.contains("\\u0418"));  // non-ASCII as \u escapes, as the store writes
    EXPECT_TRUE(ui.entries.empty());
}

TEST_F(StoredValues, AnUnwritableDocumentIsReported) {
    // A file where the document's folder should be: nothing can be written there, whoever runs the test.
    write_file(QFileInfo(data_file_path(app())).absolutePath(), "not a folder");
    EXPECT_FALSE(save_theme_name(app(), "Dark Gold", ui));
    ASSERT_FALSE(ui.entries.empty());
    EXPECT_EQ(ui.entries.back().kind, QString("error"));
}

}  // namespace
