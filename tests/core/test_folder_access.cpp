// An application folder that cannot be written: the probe, the one reason, and every writer refusing
// with it before it starts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/icons/batch_export.h"
#include "core/icons/icon_extraction.h"
#include "core/insignia/get_insignia.h"
#include "core/marks/dds_set_export.h"
#include "core/packaging/mod_build.h"
#include "core/packaging/wotmod_packer.h"
#include "core/settings/stored_values.h"
#include "core/support/folder_access.h"
#include "support/recording_interaction.h"

using namespace tarrowind;
using tarrowind::testing::RecordingInteraction;

namespace {

// Answers "not writable" for the one folder under test (and what lies inside it).
class ReadOnlyFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString root = QDir(dir.path()).absolutePath();
        set_folder_probe_override(
            [root](const QString& folder) { return !QDir(folder).absolutePath().startsWith(root); });
    }
    void TearDown() override { set_folder_probe_override({}); }

    QString reason() const { return unwritable_folder_reason(dir.path()); }
    QStringList files() const {
        QStringList all;
        for (const QFileInfo& info :
             QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            all << info.fileName();
        return all;
    }

    QTemporaryDir dir;
    RecordingInteraction ui;
};

}  // namespace

TEST(FolderAccess, ProbeTriesAFileThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(folder_is_writable(dir.path()));
    EXPECT_TRUE(folder_is_writable(dir.filePath("json/not/yet")));  // made when written
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QFile file(dir.filePath("a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(folder_is_writable(file.fileName() + "/json"));  // the writer says what is in the way
#ifdef Q_OS_LINUX
    // A folder nobody may create files in, whatever the user's rights (root's too).
    EXPECT_FALSE(folder_is_writable("/proc"));
    EXPECT_FALSE(write_refusal("/proc/self").isEmpty());
#endif
}

TEST(FolderAccess, ReasonNamesTheFolderAndWhatToDo) {
    const QString reason = unwritable_folder_reason("C:/Program Files/Tarrowind");
    EXPECT_TRUE(reason.contains(QDir::toNativeSeparators("C:/Program Files/Tarrowind")));
    EXPECT_TRUE(reason.contains("Move the Tarrowind folder"));
    EXPECT_TRUE(reason.contains("Tarrowind-Setup-x64.exe"));
}

// Every road that writes refuses at its start with the one reason and leaves the folder as it was.
TEST_F(ReadOnlyFolder, EveryWriterRefusesWithTheOneReason) {
    const QString app = dir.path();
    struct Road {
        const char* name;
        std::function<QString()> run;  // the error the road reports, if not through `ui`
    } roads[] = {
        {"settings", [&] { return save_theme_name(app, "Light Modern", ui) ? "saved" : QString(); }},
        {"dds set", [&] { return create_dds_set(app, {}, ui).success ? "written" : QString(); }},
        {"icon extraction",
         [&] {
             ExtractionRequest request;
             request.app_dir = app;
             return extract_from_pkgs(request, ui) == 0 ? QString() : "extracted";
         }},
        {"batch",
         [&] {
             BatchRequest request;
             request.app_dir = app;
             request.targets = {TECH_TREE_TARGET};
             return save_all_process(request, ui).started ? "started" : QString();
         }},
        {"insignia extraction",
         [&] { return run_extraction(app, QDir(app).filePath("images/Insignia")).error; }},
        {"package", [&] { return pack_res_folder_to_wotmod(app, QDir(app).filePath("x.wotmod")).error; }},
        {"package claim", [&] { return PackageWriteClaim(QDir(app).filePath("x.wotmod")).error(); }},
        {"build folder", [&] { return ModBuildFolder::unique(app, "build_").error(); }},
    };
    for (const Road& road : roads) {
        ui.clear();
        const QString error = road.run();
        if (error.isEmpty()) {
            EXPECT_EQ(ui.summary(), QStringList{"error|Error|" + reason()}) << road.name;
        } else {
            EXPECT_EQ(error, reason()) << road.name;
            EXPECT_TRUE(ui.entries.empty()) << road.name;
        }
        EXPECT_TRUE(files().isEmpty()) << road.name;
    }
}

TEST_F(ReadOnlyFolder, QuietWhileTheWindowBuildsItsTabs) {
    {
        QuietWriteRefusals quiet;
        EXPECT_FALSE(may_write_into(dir.path(), ui));
    }
    EXPECT_TRUE(ui.entries.empty());
    EXPECT_FALSE(may_write_into(dir.path(), ui));
    EXPECT_EQ(ui.entries.size(), 1u);
}
