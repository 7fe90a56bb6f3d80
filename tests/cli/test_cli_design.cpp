// tarrowind-cli design export|import and view: designs between application folders, and the views as PNG.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "cli_run.h"
#include "core/capcircle/cap_circle_design.h"
#include "core/image/image_io.h"
#include "core/marks/mark_design.h"
#include "core/settings/design_store.h"
#include "core/settings/file_manager.h"
#include "core/stickers/sticker_design.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

using namespace tarrowind;
using tarrowind::testing::cli;
using tarrowind::testing::CliRun;
using tarrowind::testing::read_file;
using tarrowind::testing::RecordingInteraction;
using tarrowind::testing::write_file;

namespace {

// One design of each kind that differs from the tab's defaults.
nlohmann::ordered_json sample_design(DesignKind kind) {
    switch (kind) {
        case DesignKind::Moe: {
            MarkSet marks;
            // One changed colour is enough to tell this design from the defaults, so an import
            // that stored only defaults would be noticed.
            marks[1].stripe_color_val = "#123456";
            return moe_design_to_json({}, marks);
        }
        case DesignKind::CapCircle: {
            cap_circle::Settings settings;
            settings.pattern = "Bricks";
            return cap_circle::design_to_json(settings, {});
        }
        case DesignKind::Stickers:
            return sticker_design_to_json({}, {{}, 42, DEFAULT_STICKER_COLORS, {}});
    }
    // Reached only for a value outside the three kinds, and yields a null JSON value.
    return {};
}

// Two temporary application folders act as sender and receiver. For each kind a design is stored
// in the first, exported to a file by the program and imported into the second, where it must come
// out equal. The exported files stay in place for the failing imports further down, so the loop
// has to run first.
TEST(CliDesign, ExportThenImportIntoAnotherApplicationFolder) {
    QTemporaryDir sender, receiver, files;
    RecordingInteraction ui;
    for (const DesignKind kind : {DesignKind::Moe, DesignKind::CapCircle, DesignKind::Stickers}) {
        const QString key = design_kind_key(kind);
        const nlohmann::ordered_json design = sample_design(kind);
        ASSERT_TRUE(store_design(sender.path(), kind, "Shared " + key, design, true, ui));
        const QString file = QDir(files.path()).filePath(key + ".json");

        const CliRun exported =
            cli({"design", "export", key, "Shared " + key, file, "--app-dir", sender.path()});
        EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
        const CliRun imported = cli({"design", "import", key, file, "--app-dir", receiver.path()});
        EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
        // Read back through the library and not the program, so the comparison does not depend on
        // the program's own output.
        EXPECT_EQ(load_design(receiver.path(), kind, "Shared " + key, ui), design);

        // A second import of the same name is refused unless --replace says yes.
        EXPECT_EQ(cli({"design", "import", key, file, "--app-dir", receiver.path()}).code, 1);
        EXPECT_EQ(cli({"design", "import", key, file, "--app-dir", receiver.path(), "--replace"}).code, 0);
    }
    // The wrong kind, a broken file and a design that does not exist fail without touching the document.
    const QByteArray before = read_file(data_file_path(receiver.path()));
    const QString broken = QDir(files.path()).filePath("broken.json");
    // The closing brace is missing, so the text cannot be parsed although the kind it names is
    // right.
    write_file(broken, "{\"tarrowind_design\": 1, \"kind\": \"moe\"");
    // The file is the sound export from the loop, and --replace rules out a clash of names, which
    // leaves the kind as the only reason to refuse.
    const CliRun wrong_kind = cli({"design", "import", "stickers", QDir(files.path()).filePath("moe.json"),
                                   "--app-dir", receiver.path(), "--replace"});
    EXPECT_EQ(wrong_kind.code, 1);
    // Both outputs are searched together, so the test does not fix which of them carries the
    // message.
    EXPECT_TRUE((wrong_kind.out + wrong_kind.err).contains("another kind"));
    EXPECT_EQ(cli({"design", "import", "moe", broken, "--app-dir", receiver.path()}).code, 1);
    // A sound file whose design the kind cannot use: every kind checks its own.
    for (const DesignKind kind : {DesignKind::Moe, DesignKind::CapCircle, DesignKind::Stickers}) {
        const QString key = design_kind_key(kind);
        const QString odd = QDir(files.path()).filePath(key + "_odd.json");
        // Starts from a good export and changes two things. The name is new to the receiver, so
        // the refusal cannot come from an existing design, and the added 'hat' is the one thing
        // left to object to.
        nlohmann::ordered_json file = nlohmann::ordered_json::parse(
            read_file(QDir(files.path()).filePath(key + ".json")).toStdString());
        file["name"] = "Odd";
        file["design"]["hat"] = "bowler";
        write_file(odd, QByteArray::fromStdString(file.dump()));
        const CliRun refused = cli({"design", "import", key, odd, "--app-dir", receiver.path()});
        EXPECT_EQ(refused.code, 1) << key.toStdString();
        EXPECT_TRUE((refused.out + refused.err).contains("'hat' is not a setting"))
            << refused.err.toStdString();
    }
    // The receiver holds no design called "nothing", so the command is understood but fails with
    // 1.
    EXPECT_EQ(cli({"design", "export", "moe", "nothing", broken, "--app-dir", receiver.path()}).code, 1);
    // An unknown kind is a mistake in the arguments, which gives 2 and not 1.
    EXPECT_EQ(cli({"design", "import", "hats", broken}).code, 2);
    // Compares the bytes with the copy taken after the good imports, so one check covers every
    // refused command above.
    EXPECT_EQ(read_file(data_file_path(receiver.path())), before);
}

TEST(CliDesign, ViewsRenderAtTheirSizes) {
    QTemporaryDir tmp;
    const QString icon = tmp.filePath("icons/ussr-R04_T-34.png");
    QDir().mkpath(tmp.filePath("icons"));
    // The views below read these pictures, so the test stops here if one cannot be written.
    ASSERT_EQ(save_png(Image(760, 608, {90, 120, 60, 255}), icon), "");
    ASSERT_EQ(save_png(Image(256, 256, {255, 255, 255, 255}), tmp.filePath("splat.png")), "");
    // The arguments of one run and the size its picture must have.
    struct Case {
        QStringList args;
        int width, height;
    };
    const Case cases[] = {
        {{"view", "ring", tmp.filePath("ring.png"), "--angle", "20"}, 480, 320},
        {{"view", "plate", tmp.filePath("splat.png"), tmp.filePath("plate.png"), "--paint", "dunkelgelb"},
         600,
         300},
        {{"view", "ingame", icon, tmp.filePath("ingame.png"), "--app-dir", tmp.path()}, 696, 516},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        // Without a successful run there would be no picture to measure, so the test stops at the
        // first failure.
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // The ring takes no input picture, so its output path is argument 2. The other views name
        // their input there and the output after it: for the plate, splat.png is argument 2 and
        // plate.png argument 3.
        const Image out = load_image(c.args[c.args[1] == "ring" ? 2 : 3]).image;
        EXPECT_EQ(out.width(), c.width) << c.args[1].toStdString();
        EXPECT_EQ(out.height(), c.height);
    }
    // A paint the program does not know counts as a wrong argument, like the unknown kind in the
    // test above.
    EXPECT_EQ(
        cli({"view", "plate", tmp.filePath("splat.png"), tmp.filePath("p.png"), "--paint", "pink"}).code, 2);
}

}  // namespace
