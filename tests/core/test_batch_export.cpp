// The batch export: selection and filters, parameter sets and backgrounds per vehicle, counts, the error
// list, cancelling and the early stops.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/icons/batch_export.h"
#include "core/icons/column_recolour.h"
#include "core/icons/image_processor.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "support/recording_interaction.h"

using namespace tarrowind;
using RecordingInteraction = tarrowind::testing::RecordingInteraction;

namespace {

// Two targets make every rendered icon count twice in `saved`. The folder ends in a slash because
// output() and written() append to it directly. The sizes are a half and a quarter of the 16 x 12
// source.
const BatchTarget SMALL{"gui/maps/icons/vehicle/small/", 8, 6};
const BatchTarget TINY{"gui/maps/icons/vehicle/tiny/", 4, 3};

// A 16 x 12 icon: transparent border around an opaque block of the given colour.
Image icon(Rgba colour) {
    // The block covers columns 4-11 and rows 3-8, so the corner pixel stays transparent unless a
    // background is drawn behind it. Tests below read the alpha of pixel (0, 0) for that reason.
    Image img(16, 12, {0, 0, 0, 0});
    for (int y = 3; y < 9; ++y)
        for (int x = 4; x < 12; ++x) img.set_pixel(x, y, colour);
    return img;
}

void put_png(const Image& img, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    // save_png returns its error text, empty on success. A failed ASSERT leaves just this helper,
    // and the calling test goes on.
    ASSERT_EQ(save_png(img, path).toStdString(), "");
}

void write_text(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The temporary folder plays the application folder: SetUp fills json/ and images/extracted/, and
// the batch writes below res/. A new one for each test keeps the exact file lists and counts
// independent of test order.
class BatchExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The records differ where selection could go wrong: "AT-SPG" and "at-spg" differ in
        // letter case alone, and tiers 10 and 11 separate a vehicle with a tier picture from one
        // without. unknown.png, made below, has no record at all.
        write_text(dir.filePath("json/vehicle.json"), R"({"data": {
            "1": {"tag": "prem_heavy", "is_premium": true, "nation": "germany", "type": "heavyTank", "tier": 10},
            "2": {"tag": "np_td", "is_premium": false, "nation": "ussr", "type": "AT-SPG", "tier": 11},
            "3": {"tag": "np_lower", "is_premium": false, "nation": "ussr", "type": "at-spg", "tier": 10}}})");
        // One name ends in .PNG in capitals, so the search for icons must ignore the case of the
        // extension.
        for (const char* name : {"prem_heavy.png", "np_td.png", "np_lower.PNG", "unknown.png"})
            put_png(icon({200, 120, 40, 255}), extracted(name));
        // A file that is no picture must not show up in the totals or in the error list.
        write_text(extracted("notes.txt"), "not an icon");
    }

    QString extracted(const QString& name) const { return dir.filePath("images/extracted/" + name); }
    QString output(const BatchTarget& target, const QString& name) const {
        return dir.filePath("res/" + target.folder + name);
    }
    QStringList written(const BatchTarget& target) const {
        // Sorted by name, which the expected lists rely on. A missing folder gives an empty list,
        // and on Unix names starting with a dot are left out.
        return QDir(dir.filePath("res/" + target.folder)).entryList(QDir::Files);
    }
    BatchRequest request() const {
        BatchRequest r;
        r.app_dir = dir.path();
        r.targets = {SMALL, TINY};
        // The two sets use different modes so that a mix-up between them changes the rendered
        // pixels.
        r.premium.mode = "gold";
        r.non_premium.mode = "none";
        return r;
    }

    QTemporaryDir dir;
    RecordingInteraction ui;
};

}  // namespace

TEST_F(BatchExport, FiltersSelectByVehicle) {
    // An icon without a record counts as non-premium, so unknown.png passes the `false` filter,
    // but it has no type and drops out once a type is asked for. The type must match in full and
    // in case: "AT-SPG" skips np_lower, and "SPG" selects nothing.
    struct Case {
        std::optional<bool> premium;
        QString type;
        QStringList files;
    } cases[] = {
        {std::nullopt, "", {"np_lower.PNG", "np_td.png", "prem_heavy.png", "unknown.png"}},
        {true, "", {"prem_heavy.png"}},
        {false, "", {"np_lower.PNG", "np_td.png", "unknown.png"}},
        {std::nullopt, "AT-SPG", {"np_td.png"}},
        {std::nullopt, "SPG", {}},
    };
    for (const Case& c : cases) {
        // Output of the case before would otherwise still be there and be listed as written by
        // this one.
        QDir(dir.filePath("res")).removeRecursively();
        ui.clear();
        BatchRequest r = request();
        r.premium_filter = c.premium;
        r.type_filter = c.type;
        std::vector<std::pair<int, int>> progress;
        // Progress counts icons, not files: with four icons and two targets there are 4 calls, the
        // last one (4, 4), while `saved` is 8.
        r.progress = [&](int done, int total, const QString&) { progress.emplace_back(done, total); };
        const BatchResult result = save_all_process(r, ui);
        const int n = static_cast<int>(c.files.size());
        EXPECT_EQ(written(SMALL), c.files) << c.type.toStdString();
        EXPECT_EQ(written(TINY), c.files);
        EXPECT_EQ(result.saved, 2 * n);
        EXPECT_EQ(progress.size(), c.files.size());
        // The "SPG" case selects no icon, and back() must not be called on an empty vector.
        if (!progress.empty()) {
            EXPECT_EQ(progress.back(), std::make_pair(n, n));
        }
        EXPECT_EQ(ui.summary(),
                  QStringList{QString("info|Success|Processed %1 images successfully.").arg(2 * n)});
    }
}

// A picture whose name begins with a dot is an icon like any other.
TEST_F(BatchExport, HiddenIconsAreRenderedToo) {
    put_png(icon({200, 120, 40, 255}), extracted(".hidden.png"));
    const BatchResult result = save_all_process(request(), ui);
    // Four icons from SetUp and the hidden one, each in two sizes: 5 * 2 = 10.
    EXPECT_EQ(result.saved, 10);
    // Asked for by name because written() leaves out dot files on Unix.
    EXPECT_TRUE(QFileInfo::exists(output(SMALL, ".hidden.png")));
}

TEST_F(BatchExport, RendersWithTheVehiclesParameterSetAndBackground) {
    QDir().mkpath(dir.filePath("images/tier/Set A"));
    // The set has a picture for tier 10 alone. It is opaque and as large as the source icon, so it
    // fills the transparent border.
    put_png(Image(16, 12, {0, 255, 0, 255}), dir.filePath("images/tier/Set A/10.png"));
    BatchRequest r = request();
    r.background_mode = BackgroundMode::Tier;
    r.tier_set = "Set A";
    save_all_process(r, ui);

    // The expected image is built from the single steps, without the batch. PNG is lossless, so
    // the comparison with the saved file can be exact.
    const Image source = icon({200, 120, 40, 255});
    const auto background = get_tier_background(10, "Set A", tier_backgrounds_dir(dir.path()));
    ASSERT_TRUE(background);
    // Each vehicle's column, as the filter takes it.
    const RecolourParams premium = recolour_params(r.premium);
    const RecolourParams plain = recolour_params(r.non_premium);
    // The cases hold references and a raw pointer, so `premium`, `plain` and `background` must
    // outlive the loop.
    struct Case {
        const char* file;
        const RecolourParams& params;
        const Image* background;  // tier 11 has no picture in the set; no record, no background
    } cases[] = {
        {"prem_heavy.png", premium, background.get()},
        {"np_lower.PNG", plain, background.get()},
        {"np_td.png", plain, nullptr},
        {"unknown.png", plain, nullptr},
    };
    for (const Case& c : cases) {
        // The order matters: colours and background are applied at full size, and the result is
        // scaled down afterwards.
        const Image expected = resize_lanczos(apply_filter(source, c.params, c.background), 8, 6);
        const ImageLoadResult got = load_image(output(SMALL, c.file));
        ASSERT_TRUE(got.ok()) << c.file;
        EXPECT_EQ(got.image, expected) << c.file;
        EXPECT_EQ(got.image.pixel(0, 0).a, c.background ? 255 : 0) << c.file;
    }
}

TEST_F(BatchExport, CustomBackgroundIsUsedOrDroppedSilently) {
    put_png(Image(16, 12, {0, 0, 255, 255}), dir.filePath("bg.png"));
    // res/ is not cleared between the rounds. The second run writes to the same file name, so a
    // corner alpha of 0 also shows that the first picture was overwritten.
    for (const QString& path : {dir.filePath("bg.png"), dir.filePath("missing.png")}) {
        ui.clear();
        BatchRequest r = request();
        r.background_mode = BackgroundMode::User;
        r.custom_background_path = path;
        r.type_filter = "AT-SPG";
        save_all_process(r, ui);
        // One icon passes the type filter and gives two files. The missing background adds no
        // message of its own.
        EXPECT_EQ(ui.summary(), QStringList{"info|Success|Processed 2 images successfully."});
        const bool used = path.endsWith("bg.png");
        EXPECT_EQ(load_image(output(SMALL, "np_td.png")).image.pixel(0, 0).a, used ? 255 : 0)
            << path.toStdString();
    }
}

TEST_F(BatchExport, FailingIconsAreListedAfterTheirCount) {
    // The names run from bad00.png to bad11.png: a picture extension, but bytes that do not
    // decode.
    for (int i = 0; i < 12; ++i)
        write_text(extracted(QString("bad%1.png").arg(i, 2, 10, QChar('0'))), "broken");
    const BatchResult result = save_all_process(request(), ui);
    ASSERT_EQ(ui.entries.size(), 2u);
    EXPECT_EQ(ui.entries[0].title, "Errors");
    const QStringList lines = ui.entries[0].text.split('\n');
    EXPECT_EQ(lines.first(), "12 image(s) failed:");
    // The heading and ten names: the box cuts the list at ten, while `errors` in the result keeps
    // all twelve.
    EXPECT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[1].startsWith("bad")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(".png: ")) << lines[1].toStdString();
    EXPECT_EQ(result.errors.size(), 12);
    // The four good icons are still rendered in both sizes, so failures do not stop the batch.
    EXPECT_EQ(ui.summary()[1], "info|Success|Processed 8 images successfully.");
}

TEST_F(BatchExport, CancelWithdrawsTasksNotStarted) {
    // Large icons, so that a task takes long enough for the cancel to be noticed well before the end, even
    // when the batch thread waits its turn for a processor behind both workers.
    put_png(resize_lanczos(icon({10, 20, 30, 255}), 1520, 1216), extracted("extra0.png"));
    for (int i = 1; i < 40; ++i)
        ASSERT_TRUE(QFile::copy(extracted("extra0.png"), extracted(QString("extra%1.png").arg(i))));
    BatchRequest r = request();
    // With two workers, few tasks can be under way when the flag is set.
    r.threads = 2;
    r.cancel = std::make_shared<std::atomic<bool>>(false);
    r.progress = [&](int done, int, const QString&) {
        // The flag is set from inside the batch's own progress call, at the third finished icon,
        // so the moment does not depend on a timer.
        if (done == 3) r.cancel->store(true);
    };
    const BatchResult result = save_all_process(r, ui);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.done, 3);
    // Three counted icons in two sizes. Tasks that finish after the cancel are not counted, so
    // more files than these may lie on disk.
    EXPECT_EQ(result.saved, 6);
    EXPECT_EQ(ui.summary(), QStringList{"info|Cancelled|Cancelled after 6 image(s) saved."});
    // Tasks running when the cancel was set finish; the ones not started are never written.
    EXPECT_GE(written(SMALL).size(), 3);
    // There are 44 icons in all. The exact number written depends on timing, hence a range instead
    // of a fixed value.
    EXPECT_LT(written(SMALL).size(), 20);

    // A flag set before the start renders nothing.
    QDir(dir.filePath("res")).removeRecursively();
    ui.clear();
    r.progress = {};
    // The request still carries the flag set by the first run, so this run starts out cancelled.
    const BatchResult early = save_all_process(r, ui);
    EXPECT_EQ(early.saved, 0);
    EXPECT_TRUE(written(SMALL).isEmpty());
    EXPECT_EQ(ui.summary(), QStringList{"info|Cancelled|Cancelled after 0 image(s) saved."});
}

TEST_F(BatchExport, StopsEarlyWithoutDataOrIcons) {
    const QString shown = QDir::toNativeSeparators(dir.filePath("images/extracted"));
    QFile::remove(dir.filePath("json/vehicle.json"));
    EXPECT_FALSE(save_all_process(request(), ui).started);
    // Two boxes: the loader reports the missing file, then the batch says that it stops.
    ASSERT_EQ(ui.entries.size(), 2u);
    EXPECT_EQ(ui.entries[0].title, "Missing File");
    EXPECT_EQ(ui.summary()[1], "error|Error|Vehicle data not available. Aborting save all.");

    // Called again to bring back the vehicle records. The icons are then removed one by one, which
    // leaves the folder with notes.txt in it: present, but without a picture.
    SetUp();
    for (const char* name : {"prem_heavy.png", "np_td.png", "np_lower.PNG", "unknown.png"})
        QFile::remove(extracted(name));
    ui.clear();
    EXPECT_FALSE(save_all_process(request(), ui).started);
    EXPECT_EQ(ui.summary(), QStringList{"warning|Warning|No images found in " + shown + "."});

    // A missing folder has its own message, different from that for a folder without icons.
    QDir(dir.filePath("images/extracted")).removeRecursively();
    ui.clear();
    EXPECT_FALSE(save_all_process(request(), ui).started);
    EXPECT_EQ(ui.summary(), QStringList{"warning|Warning|Extracted images folder does not exist:\n" + shown +
                                        "\n\nPlease run 'Extract PNGs' first."});
    // Nothing in this test creates res/ itself, so a run that stopped early has already made it.
    EXPECT_TRUE(QFileInfo(dir.filePath("res")).isDir());
}

TEST(BatchPool, SizeIsBetweenOneAndEight) {
    // The size may depend on the machine, so the limits are checked and not a value.
    const int n = batch_pool_size();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 8);
}
