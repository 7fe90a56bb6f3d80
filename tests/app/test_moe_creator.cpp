/*
 * Drives the marks page as a user would and compares its stored settings, drawn pixels and control
 * states with what is expected. A change to a shared control goes into `controls` and the settings
 * of the active levels, then into their canvases and, after a short delay, into the barrel
 * picture. Levels are numbered 1 to 3 in names and rendering calls, but the page's arrays are
 * indexed from 0. A picture is drawn only when its path is set and its box is ticked. Tests that
 * export or travel between folders redirect the application folder around those actions.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <utility>
#include <vector>

#include "app/common/app_folder.h"
#include "app/common/design_bar.h"
#include "app/common/picture_slot.h"
#include "app/common/theme_engine.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "core/image/image_io.h"
#include "core/marks/barrel_render.h"
#include "core/marks/mark_renderer.h"
#include "dialog_answers.h"
#include "support/converter_files.h"
#include "support/recording_interaction.h"

using namespace tarrowind;
using tarrowind::testing::DialogAnswers;

namespace {

// Answers at once with fixed replies: No to questions, cancel for folders and `name` for texts.
// Only the titles of messages are kept, which lets a test check which messages came and in what
// order.
class AnsweringInteraction : public Interaction {
  public:
    QString name;
    QStringList titles;
    void message(Kind, const QString& title, const QString&) override { titles << title; }
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override { return name; }
};

// Drops `path` on `target` as the window system delivers a drag from a file manager; true when taken.
bool drop_file(QWidget* target, const QString& path) {
    // The events hold only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A window system sends no drop after a refused enter, so the helper stops here too.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Saves a plain 32 x 32 picture and returns its path, or an empty string when saving failed. Its
// colour (20, 160, 60) is 0x14a03c, the value a canvas shows where the picture is drawn.
QString save_picture(const QTemporaryDir& dir, const QString& name) {
    Image img(32, 32, {20, 160, 60, 255});
    const QString path = dir.filePath(name);
    return save_png(img, path).isEmpty() ? path : QString();
}

// A converter that copies the PNG to OUT/<stem>.dds.
bool write_copying_converter(const QString& app_dir) {
    // The script takes the folder after -o and treats any other argument as the source, the last
    // one winning. For gold_1.png it writes gold_1.dds, whose bytes are still those of the PNG, so
    // a test can read it back and compare exact pixels.
    QFile script(QDir(app_dir).filePath(tarrowind::testing::CONVERTER_FILE_NAME));
    if (!script.open(QIODevice::WriteOnly)) return false;
    script.write(
        "#!/bin/sh\n"
        "out=\"\"; src=\"\"\n"
        "while [ $# -gt 0 ]; do case \"$1\" in -o) out=\"$2\"; shift 2;; *) src=\"$1\"; shift;; esac; done\n"
        "cp \"$src\" \"$out/$(basename \"$src\" .png).dds\"\n");
    // Closing writes the buffered text out before the script can be run; a file still open for
    // writing may refuse to execute.
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// `idx` is the level, from 1. Converting to one fixed format keeps comparisons independent of the
// format the pixmap uses.
QImage canvas_image(const ImagePreviewGenerator& tab, int idx) {
    return tab._mark_canvases[idx - 1]->pixmap().toImage().convertToFormat(QImage::Format_RGBA8888);
}

// The mask removes alpha, so opaque white reads 0xffffff and red 0xff0000; transparency itself is
// not compared.
QRgb canvas_pixel(const ImagePreviewGenerator& tab, int idx, int x, int y) {
    return canvas_image(tab, idx).pixel(x, y) & 0xffffff;
}

// Reads the colour from the button's style, giving an empty string when there is no style or no
// background in it.
QString button_colour(const QWidget* button) {
    return style_options(widget_style(button)).value_or(StyleOptions{}).background.value_or("");
}

// What every control of the page shows, one line each.
QStringList shown_controls(const ImagePreviewGenerator& tab) {
    // Reads the widgets and not state(), so a page with the right state but stale controls still
    // differs.
    QStringList shown;
    for (auto [field, slider] : tab.sliders.asKeyValueRange())
        shown << field + QString::number(slider->value());
    for (auto [field, box] : tab.check_boxes.asKeyValueRange())
        shown << field + (box->isChecked() ? "on" : "off");
    for (auto [field, button] : tab.color_buttons.asKeyValueRange())
        shown << field + button_colour(button) + button->text();
    shown << tab.shape_menu->currentText();
    for (const QPushButton* toggle : tab._mark_active_btns) shown << toggle->text();
    for (const QButtonGroup* group : tab._mark_position_groups) shown << QString::number(group->checkedId());
    for (const QAbstractButton* radio : tab._3d_mark_buttons) shown << (radio->isChecked() ? "shown" : "-");
    shown << QString::number(tab._3d_thickness_slider->value());
    return shown;
}

}  // namespace

// Each test builds its own page, so settings do not carry over. The application folder override
// outlives a page, which is why the tests that set it clear it again.
class TestMoeCreator : public QObject {
    Q_OBJECT
  private slots:
    void inactiveMarksKeepTheirSettingsAndPictures();
    void positionOfInactiveMarkStillMoves();
    void resetKeepsActiveFlags();
    void failedRenderStoresSettingsButKeepsPictures();
    void barrelPreviewIsDebounced();
    void exportUsesEachLevelsOwnSettings();
    void stateRoundTripsIntoAFreshTab();
    void pictureSlotsShowWhatTheyHold();
    void picturesDroppedTakeThePicksRoad();
    void slidersShowAndTakeValues();
    void effectTickedAtZeroStartsVisible();
    void undoAndRedoStepThroughUserActions();
    void existingSetIsReplacedOnlyAfterYes();
    void designsTravelWithTheirPictures();
};

// Switches level 2 off, changes shared fields and checks that only levels 1 and 3 follow.
// Switching it on again must not bring it the changes it missed.
void TestMoeCreator::inactiveMarksKeepTheirSettingsAndPictures() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    // By default the stripe of levels 2 and 3 covers column 42, and that of level 1 covers column
    // 128.
    QCOMPARE(canvas_pixel(tab, 2, 42, 100), 0xff0000u);

    tab._mark_active_btns[1]->click();
    QCOMPARE(tab._mark_active[1], false);
    QCOMPARE(tab._mark_active_btns[1]->text(), QString::fromUtf8("\u25cb Set Active"));
    // A pixmap's cache key changes when it is replaced or painted on, so an equal key later shows
    // that level 2 was not redrawn, which equal pixels could not.
    const qint64 level2_picture = tab._mark_canvases[1]->pixmap().cacheKey();

    tab._set_color("stripe_color_val", "#00ff00");
    QCOMPARE(tab._mark_settings[0].stripe_color_val, QString("#00ff00"));
    QCOMPARE(tab._mark_settings[1].stripe_color_val, QString("#FF0000"));
    QCOMPARE(tab._mark_settings[2].stripe_color_val, QString("#00ff00"));
    QCOMPARE(canvas_pixel(tab, 1, 128, 100), 0x00ff00u);
    QCOMPARE(canvas_pixel(tab, 3, 42, 100), 0x00ff00u);
    QCOMPARE(tab._mark_canvases[1]->pixmap().cacheKey(), level2_picture);
    // The button keeps its label; the chosen colour is not written into its text.
    QCOMPARE(tab.color_buttons["stripe_color_val"]->text(), QString("Stripe Color"));

    // A picture chosen without ticking its check box is stored but changes nothing visible.
    tab._set_picture("bg_image_path", "/no/such/background.png");
    // The file does not exist, yet the path is stored and the canvas stays white, because the
    // unticked box keeps the picture out of the drawing.
    QCOMPARE(tab._mark_settings[0].bg_image_path, QString("/no/such/background.png"));
    QCOMPARE(tab._mark_settings[1].bg_image_path, QString());
    QCOMPARE(canvas_pixel(tab, 1, 10, 10), 0xffffffu);

    // Re-activated, level 2 only receives fields changed afterwards.
    tab._mark_active_btns[1]->click();
    QCOMPARE(tab._mark_active_btns[1]->text(), QString::fromUtf8("\u25cf Active"));
    tab.sliders["stripe_width"]->setValue(20);
    QCOMPARE(tab._mark_settings[1].stripe_width, 20);
    // The green set while the level was inactive is not caught up: the new width arrives, the old
    // red stays.
    QCOMPARE(tab._mark_settings[1].stripe_color_val, QString("#FF0000"));
    QCOMPARE(canvas_pixel(tab, 2, 42, 100), 0xff0000u);
    // A stripe of 21 pixels around column 42 ends near column 52, so column 60 shows the
    // background.
    QCOMPARE(canvas_pixel(tab, 2, 60, 100), 0xffffffu);  // 21 pixels wide now
}

// The active flag holds back the shared fields only. A position belongs to one level, so its
// buttons work on an inactive level and redraw it.
void TestMoeCreator::positionOfInactiveMarkStillMoves() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    tab._mark_active_btns[0]->click();
    tab._mark_position_groups[0]->button(0)->click();  // "Left"
    QCOMPARE(tab._mark_settings[0].stripe_position, std::optional<QString>("left"));
    QCOMPARE(canvas_pixel(tab, 1, 42, 100), 0xff0000u);
    // The stripe has left its default column, so it was moved and not drawn twice.
    QCOMPARE(canvas_pixel(tab, 1, 128, 100), 0xffffffu);
    QCOMPARE(tab._mark_settings[1].stripe_position, std::optional<QString>("left_middle"));
}

// A reset returns the settings of all three levels and the controls to their defaults, but leaves
// the choice of active levels alone.
void TestMoeCreator::resetKeepsActiveFlags() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    tab.sliders["stripe_height"]->setValue(100);
    tab.check_boxes["use_transparent_bg"]->setChecked(true);
    tab._set_color("shape_color_val", "#123456");
    tab._mark_position_groups[1]->button(2)->click();
    // Level 3 is switched off only after the changes above, so it holds changed values that the
    // reset has to reach despite the flag.
    tab._mark_active_btns[2]->click();

    tab.reset_to_defaults();
    QCOMPARE(tab._mark_active[2], false);
    // Level 3 equals a default MarkSettings, position included, while levels 1 and 2 are given
    // positions of their own.
    QVERIFY(tab._mark_settings[2] == MarkSettings{});
    QCOMPARE(tab._mark_settings[0].stripe_position, std::optional<QString>("middle"));
    QCOMPARE(tab._mark_settings[1].stripe_position, std::optional<QString>("left_middle"));
    // Button 0 is the default for level 2; the test had chosen button 2.
    QVERIFY(tab._mark_position_groups[1]->button(0)->isChecked());
    QCOMPARE(tab.sliders["stripe_height"]->value(), 260);
    QVERIFY(!tab.check_boxes["use_transparent_bg"]->isChecked());
    QVERIFY(tab.controls == MarkSettings{});
    QCOMPARE(canvas_pixel(tab, 3, 10, 200), 0xffffffu);  // redrawn though inactive
    // With the height back at 260 the stripe reaches row 200.
    QCOMPARE(canvas_pixel(tab, 3, 42, 200), 0xff0000u);
}

// When drawing fails, the new setting is kept in each level, but the canvases keep their last good
// picture and no barrel refresh is scheduled.
void TestMoeCreator::failedRenderStoresSettingsButKeepsPictures() {
    QTemporaryDir dir;
    // The name is that of a PNG but the content is not, so the failure comes from loading the
    // picture.
    QFile bad(dir.filePath("bad.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    // A new page has a refresh pending. Letting it end, here and after the path is set, means that
    // an active timer at the end could only come from the failed drawing.
    QTRY_VERIFY(!tab._3d_refresh_job->isActive());
    tab._set_picture("stripe_image_path", bad.fileName());
    QTRY_VERIFY(!tab._3d_refresh_job->isActive());
    const QImage before = canvas_image(tab, 1);
    // Only now does the drawing need the unreadable file; until here the path was just stored.
    tab.check_boxes["use_stripe_image"]->setChecked(true);
    for (const MarkSettings& s : tab._mark_settings) QVERIFY(s.use_stripe_image);
    QCOMPARE(canvas_image(tab, 1), before);
    QVERIFY(!tab._3d_refresh_job->isActive());
}

// A burst of changes gives one delayed refresh, while choosing another level refreshes without the
// delay.
void TestMoeCreator::barrelPreviewIsDebounced() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    // Building the page schedules the first refresh by itself, which is the one counted here.
    QTRY_COMPARE(tab._3d_refresh_count, 1);
    for (int value : {300, 350, 400, 450, 500}) tab._3d_thickness_slider->setValue(value);
    // No events are handled between the five setValue calls, so the timer cannot have fired and
    // the count is unchanged.
    QCOMPARE(tab._3d_refresh_count, 1);
    QTRY_COMPARE(tab._3d_refresh_count, 2);
    QVERIFY(!tab._3d_refresh_job->isActive());  // one refresh for the whole burst, none pending
    // The slider counts thousandths: its last position, 500, is a thickness of 0.5.
    QCOMPARE(tab._3d_thickness_var, 0.5);

    // Another level refreshes at once, and shows that level's own settings even when inactive.
    tab._mark_active_btns[1]->click();
    // Level 2 is inactive and stays red while levels 1 and 3 turn blue, so the colour in the
    // barrel picture tells which level it shows.
    tab._set_color("stripe_color_val", "#0000ff");
    tab._3d_mark_buttons[1]->click();
    // Compared without waiting: the click itself must raise the count from 2 to 3, before the
    // delayed refresh of the colour change could run.
    QCOMPARE(tab._3d_refresh_count, 3);
    const Image expected = render_barrel(create_image_with_effects(2, tab._mark_settings[1]).image, 0.5);
    QCOMPARE(tab._3d_img_ref, expected);
    const Rgba on_stripe = tab._3d_img_ref.pixel(52 + 29, 80);  // source column 42
    // Bounds instead of exact values leave room for shading on the barrel; red is what level 2
    // kept.
    QVERIFY(on_stripe.r > 100 && on_stripe.b < 30);
}

// Exports a set through the real button with a copying converter and compares each written file
// with a direct rendering of that level's settings.
void TestMoeCreator::exportUsesEachLevelsOwnSettings() {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) QSKIP(tarrowind::testing::NO_SHELL_SCRIPTS);
    QTemporaryDir app;
    QVERIFY(write_copying_converter(app.path()));
    // Set before the page is built, so that both the converter and the output folder are found in
    // the temporary folder.
    set_application_folder_override(app.path());

    QStringList created;
    QWidget page;
    ImagePreviewGenerator tab(&page, [&](const QString& name) { created << name; });
    auto answers = std::make_unique<AnsweringInteraction>();
    answers->name = "gold";
    // The page takes ownership in set_interaction; this plain pointer stays usable as long as the
    // page keeps the object.
    AnsweringInteraction* seen = answers.get();
    tab.set_interaction(std::move(answers));
    // Level 2 is switched off before the colour changes, so the set must mix a red level with two
    // green ones.
    tab._mark_active_btns[1]->click();
    tab._set_color("stripe_color_val", "#00ff00");
    tab.create_dds_button->click();
    set_application_folder_override({});

    QCOMPARE(created, QStringList{"gold"});
    // One message and nothing else: no file of that name existed, so no replace question was
    // needed.
    QCOMPARE(seen->titles, QStringList{"DDS Set Created"});
    for (int level = 1; level <= 3; ++level) {
        const ImageLoadResult written =
            load_image(app.filePath(QString("images/Insignia/gold_%1.dds").arg(level)));
        QVERIFY(written.ok());
        QCOMPARE(written.image, create_image_with_effects(level, tab._mark_settings[level - 1]).image);
        // Level 1 has its stripe at column 128, the other two at column 42. An export that used
        // the shared controls for each file would turn level 2 green.
        QCOMPARE(written.image.pixel(level == 1 ? 128 : 42, 100),
                 (level == 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255}));
    }
}

// Moves the controls away from their defaults one step at a time, hands the state to a new page
// and compares settings, widgets, canvases and barrel pictures of both.
void TestMoeCreator::stateRoundTripsIntoAFreshTab() {
    QTemporaryDir dir;
    int pictures = 0;
    // A picture of its own per field, with a diagonal so that textures show.
    const auto picture = [&] {
        ++pictures;
        // The counter gives each picture its own colour: the first is (40, 90, 170) and the fifth
        // (200, 90, 50). Two fields swapped on the way would therefore show in the drawings.
        Image img(64, 64, {uint8_t(40 * pictures), 90, uint8_t(200 - 30 * pictures), 255});
        for (int i = 0; i < 64; ++i) img.set_pixel(i, i, {0, 0, 0, 255});
        const QString path = dir.filePath(QString("picture%1.png").arg(pictures));
        return save_png(img, path).isEmpty() ? path : QString();
    };
    QWidget page;
    ImagePreviewGenerator tab(&page, {});

    // Every control once, away from its default, as the user sets it. Pictures come before their boxes.
    std::vector<std::pair<QString, std::function<void()>>> steps;
    // `field` is captured by value because the loop variable is gone when the step runs. The
    // picture too is saved only then, so the counter follows the order of the steps.
    for (const QString& field : tab.picture_buttons.keys())
        steps.emplace_back(field, [&, field] { tab._set_picture(field, picture()); });
    for (auto [field, slider] : tab.sliders.asKeyValueRange())
        steps.emplace_back(field, [slider] {
            // Moves on by about a third of the range and wraps inside it, so the value changes
            // even when it starts at an end. For a range of 0 to 100 the span is 101: 0 becomes 34
            // and 80 becomes (80 + 34) % 101 = 13.
            const int lo = slider->minimum(), span = slider->maximum() - lo + 1;
            slider->setValue(lo + (slider->value() - lo + span / 3 + 1) % span);
        });
    // The boxes come after the sliders, so the effect intensities have left 0 and ticking an
    // effect does not set them as well.
    for (auto [field, box] : tab.check_boxes.asKeyValueRange())
        steps.emplace_back(field, [box] { box->click(); });
    steps.emplace_back("shape_type", [&] { tab.shape_menu->setCurrentIndex(3); });
    int colours = 0;
    // The first button gets #10a0b0, the second #20a0b0. Two digits from the counter keep this a
    // valid six-digit colour for up to nine buttons.
    for (const QString& field : tab.color_buttons.keys())
        steps.emplace_back(field,
                           [&, field] { tab._set_color(field, QString("#%1a0b0").arg(10 * ++colours)); });
    // From here on the levels differ: the next colour reaches levels 1 and 3 only, so a state that
    // stored one shared set of settings would not pass.
    steps.emplace_back("level 2 inactive", [&] { tab._mark_active_btns[1]->click(); });
    steps.emplace_back("colour without level 2", [&] { tab._set_color("stripe_color_val", "#123456"); });
    steps.emplace_back("level 1 position", [&] { tab._mark_position_groups[0]->button(2)->click(); });
    steps.emplace_back("level 2 position", [&] { tab._mark_position_groups[1]->button(2)->click(); });
    // Shows the inactive level, so the barrel's choice has to travel apart from the active flags.
    steps.emplace_back("barrel level", [&] { tab._3d_mark_buttons[1]->click(); });
    steps.emplace_back("barrel thickness", [&] { tab._3d_thickness_slider->setValue(850); });
    // Each step must change the state. A control that state() leaves out fails here under its own
    // name, where a comparison of two pages might miss it.
    for (const auto& [name, step] : steps) {
        const MoeCreatorState before = tab.state();
        step();
        QVERIFY2(tab.state() != before, qPrintable(name));
    }
    // Five picture fields ran their step, each saving one file.
    QCOMPARE(pictures, 5);
    const MoeCreatorState state = tab.state();

    QWidget fresh_page;
    ImagePreviewGenerator fresh(&fresh_page, {});
    fresh.set_state(state);
    QVERIFY(fresh.state() == state);
    QCOMPARE(shown_controls(fresh), shown_controls(tab));
    for (int idx = 1; idx <= 3; ++idx) QCOMPARE(canvas_image(fresh, idx), canvas_image(tab, idx));
    // Both pages may still have a delayed refresh pending; before it runs, their barrel pictures
    // could be out of date.
    QTRY_VERIFY(!tab._3d_refresh_job->isActive() && !fresh._3d_refresh_job->isActive());
    QCOMPARE(fresh._3d_img_ref, tab._3d_img_ref);
    // Also compared with a direct rendering, since two pages could agree on a wrong picture.
    // Slider position 850 is the thickness 0.85.
    QCOMPARE(fresh._3d_img_ref, render_barrel(create_image_with_effects(2, state.marks[1]).image, 0.85));
}

// Follows one slot from empty through stored and in use back to empty, checking its label,
// thumbnail and clear button against the drawing.
void TestMoeCreator::pictureSlotsShowWhatTheyHold() {
    QTemporaryDir dir;
    const QString path = save_picture(dir, "green stripe.png");
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    PictureSlot* slot = tab.picture_slots["stripe_image_path"];
    QCOMPARE(tab.picture_slots.size(), 5);
    QCOMPARE(slot->name_label()->text(), QString("No picture"));
    QVERIFY(!slot->clear_button()->isEnabled());

    tab._set_picture("stripe_image_path", path);
    // The second line of the label appears because the path is set while its box is still
    // unticked.
    QCOMPARE(slot->name_label()->text(), QString("green stripe.png\n(not in use yet)"));
    QVERIFY(!slot->thumbnail()->pixmap().isNull());
    QVERIFY(!tab.check_boxes["use_stripe_image"]->isChecked());  // the box stays as the user left it
    tab.check_boxes["use_stripe_image"]->click();
    QCOMPARE(slot->name_label()->text(), QString("green stripe.png"));
    QCOMPARE(canvas_pixel(tab, 1, 128, 100), 0x14a03cu);

    slot->clear_button()->click();
    // The box remains ticked, but without a path the stripe falls back to its plain colour.
    QCOMPARE(tab._mark_settings[0].stripe_image_path, std::nullopt);
    QCOMPARE(slot->name_label()->text(), QString("No picture"));
    QVERIFY(slot->thumbnail()->pixmap().isNull());
    QCOMPARE(canvas_pixel(tab, 1, 128, 100), 0xff0000u);  // back to the plain stripe
    // An empty slot's clear button is disabled, so it is enabled by hand to check that clearing
    // nothing is harmless. The background path is a plain string, so its empty value is "" and not
    // nullopt.
    tab.picture_slots["bg_image_path"]->clear_button()->setEnabled(true);
    tab.picture_slots["bg_image_path"]->clear_button()->click();
    QCOMPARE(tab._mark_settings[0].bg_image_path, QString());
}

// A dropped file passes the same type filter as the slot's dialog and ends in the same settings as
// a picked one.
void TestMoeCreator::picturesDroppedTakeThePicksRoad() {
    QTemporaryDir dir;
    const QString png = save_picture(dir, "shape.png");
    const QString jpg = dir.filePath("photo.jpg");
    // Only the file's type matters here, not what the picture shows.
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(jpg));
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    // Each slot takes what its dialog offers: the shape only PNG, the stripe JPEG too.
    QVERIFY(!drop_file(tab.picture_slots["shape_image_path"], jpg));
    QCOMPARE(tab._mark_settings[0].shape_image_path, std::nullopt);
    // Dropped on the button inside the slot, which must not keep the drop from reaching the slot.
    QVERIFY(drop_file(tab.picture_slots["shape_image_path"]->button(), png));
    QCOMPARE(tab._mark_settings[0].shape_image_path, std::optional<QString>(png));
    QVERIFY(drop_file(tab.picture_slots["stripe_image_path"], jpg));
    QCOMPARE(tab.controls.stripe_image_path, std::optional<QString>(jpg));
    // A picture dropped on a preview is the background picture of every active level.
    tab._mark_active_btns[2]->click();
    // Dropped on the preview of level 2; the picture goes to the active levels and passes by level
    // 3, switched off just above.
    QVERIFY(drop_file(tab._mark_canvases[1], png));
    QCOMPARE(tab._mark_settings[1].bg_image_path, png);
    QCOMPARE(tab._mark_settings[2].bg_image_path, QString());
    QCOMPARE(tab.picture_slots["bg_image_path"]->name_label()->text(),
             QString("shape.png\n(not in use yet)"));
    // The file does not exist; the preview turns it down and the drop is reported as not taken.
    QVERIFY(!drop_file(tab._mark_canvases[0], dir.filePath("notes.txt")));
}

// Each slider is paired with a number box, and a change on either side has to reach the other.
void TestMoeCreator::slidersShowAndTakeValues() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    // Equal keys mean that no slider lacks a box, so the lookups below cannot create empty
    // entries.
    QCOMPARE(tab.value_boxes.keys(), tab.sliders.keys());
    for (auto [field, slider] : tab.sliders.asKeyValueRange()) {
        QCOMPARE(tab.value_boxes[field]->value(), slider->value());
        QCOMPARE(tab.value_boxes[field]->maximum(), slider->maximum());
    }
    tab.sliders["stripe_width"]->setValue(21);
    QCOMPARE(tab.value_boxes["stripe_width"]->value(), 21);
    // A typed number moves the slider and the marks once it is committed.
    QSpinBox* box = tab.value_boxes["stripe_width"];
    // With the old number selected, the typed digits replace it instead of being added to 21.
    box->selectAll();
    QTest::keyClicks(box, "60");
    // Nothing is applied while typing; otherwise the first digit alone would already have set a
    // width of 6.
    QCOMPARE(tab._mark_settings[0].stripe_width, 21);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(tab.sliders["stripe_width"]->value(), 60);
    QCOMPARE(tab._mark_settings[0].stripe_width, 60);
    // Column 110 lies 18 left of the middle column 128: outside a stripe about 21 wide, inside one
    // about 60 wide.
    QCOMPARE(canvas_pixel(tab, 1, 110, 100), 0xff0000u);
    tab._3d_thickness_box->setValue(0.85);
    // The box shows the thickness itself and the slider thousandths of it: 0.85 is 850, and 300 is
    // 0.3.
    QCOMPARE(tab._3d_thickness_slider->value(), 850);
    tab._3d_thickness_slider->setValue(300);
    QCOMPARE(tab._3d_thickness_box->value(), 0.3);
}

// Ticking an effect whose intensity is 0 would show nothing, so the tick raises it to 50. A value
// other than 0 is left alone.
void TestMoeCreator::effectTickedAtZeroStartsVisible() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    const std::pair<const char*, const char*> effects[] = {{"apply_dirt_effect", "dirt_intensity"},
                                                           {"apply_wear_effect_var", "wear_intensity"}};
    for (const auto& [box, intensity] : effects) {
        QCOMPARE(tab.sliders[intensity]->value(), 0);
        tab.check_boxes[box]->click();
        QCOMPARE(tab.sliders[intensity]->value(), 50);
        QCOMPARE(tab.value_boxes[intensity]->value(), 50);
        // The raised intensity must reach each level's settings, not just the slider and its box.
        for (const MarkSettings& s : tab._mark_settings) QCOMPARE(std::get<int>(*s.get(intensity)), 50);
        // An intensity the user chose stays when the box is ticked again.
        tab.check_boxes[box]->click();
        tab.sliders[intensity]->setValue(7);
        tab.check_boxes[box]->click();
        // The intensity was set to 7 while the box was unticked, so this tick finds it above 0 and
        // keeps it.
        QCOMPARE(tab.sliders[intensity]->value(), 7);
    }
}

// Makes four user steps, walks back through them with the keyboard, redoes two and carries the
// history over to a new page.
void TestMoeCreator::undoAndRedoStepThroughUserActions() {
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    page.show();
    page.activateWindow();
    // Key shortcuts work only in an active window, and the keys are sent to the slider focused
    // below.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    tab.sliders["stripe_height"]->setFocus();
    const MoeCreatorState start = tab.state();
    QCOMPARE(tab.undo_history().undo_depth(), size_t(0));

    // One drag is one step, however many positions it passes.
    QSlider* height = tab.sliders["stripe_height"];
    // Holding the slider down marks the drag; the four values passed on the way are closed into
    // one step at release.
    height->setSliderDown(true);
    for (int value : {250, 200, 150, 120}) height->setValue(value);
    height->setSliderDown(false);
    const MoeCreatorState dragged = tab.state();
    tab._set_color("stripe_color_val", "#00ff00");
    tab._mark_active_btns[2]->click();
    tab.check_boxes["apply_dirt_effect"]->click();  // the tick and its intensity are one step
    // The four steps are the drag, the colour, level 3 switched off and the dirt effect.
    QCOMPARE(tab.undo_history().undo_depth(), size_t(4));
    QCOMPARE(page.toolTip(), QString::fromUtf8("Undo: 4 steps \u00b7 Redo: 0 steps"));

    QTest::keyClick(height, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(tab.sliders["dirt_intensity"]->value(), 0);
    QVERIFY(!tab.check_boxes["apply_dirt_effect"]->isChecked());
    QTest::keyClick(height, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(tab._mark_active[2]);
    QTest::keyClick(height, Qt::Key_Z, Qt::ControlModifier);
    // After three undos only the drag is left, so the whole state must equal the one stored right
    // after it.
    QCOMPARE(tab.state(), dragged);
    QCOMPARE(tab.color_buttons["stripe_color_val"]->text(), QString("Stripe Color"));
    QCOMPARE(canvas_pixel(tab, 1, 128, 100), 0xff0000u);
    QTest::keyClick(height, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(tab.state(), start);
    QCOMPARE(height->value(), 260);
    QCOMPARE(page.toolTip(), QString::fromUtf8("Undo: 0 steps \u00b7 Redo: 4 steps"));

    QTest::keyClick(height, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(tab.state(), dragged);
    // Ctrl+Shift+Z is a second key for redo; it brings back the colour, the step after the drag.
    QTest::keyClick(height, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tab.state().controls.stripe_color_val, QString("#00ff00"));
    QCOMPARE(canvas_pixel(tab, 1, 128, 100), 0x00ff00u);

    // A reset is one step; a fresh page given the state and the history goes on where this one stands.
    tab.reset_button->click();
    QCOMPARE(tab.state().controls, MarkSettings{});
    QWidget fresh_page;
    ImagePreviewGenerator fresh(&fresh_page, {});
    fresh.set_state(tab.state());
    fresh.set_undo_history(tab.undo_history());
    // Two redone steps and the reset make three; the reset, as a new action, follows the colour
    // step.
    QCOMPARE(fresh.undo_history().undo_depth(), size_t(3));
    fresh.undo();
    QCOMPARE(fresh.state().controls.stripe_color_val, QString("#00ff00"));
    // Undoing the reset on the new page restores the last position of the drag, 120, although the
    // drag was never made there.
    QCOMPARE(fresh.sliders["stripe_height"]->value(), 120);
}

// One file of a set already there is enough to ask. No leads back to the name prompt, and Yes
// writes over the file.
void TestMoeCreator::existingSetIsReplacedOnlyAfterYes() {
    if (!tarrowind::testing::SHELL_SCRIPT_CONVERTERS) QSKIP(tarrowind::testing::NO_SHELL_SCRIPTS);
    QTemporaryDir app;
    QVERIFY(write_copying_converter(app.path()));
    QVERIFY(QDir().mkpath(app.filePath("images/Insignia")));
    QFile old(app.filePath("images/Insignia/gold_2.dds"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // This text is not a picture, so loading the file at the end succeeds only if it has been
    // replaced.
    old.write("older set");
    old.close();
    set_application_folder_override(app.path());
    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    auto recording = std::make_unique<tarrowind::testing::RecordingInteraction>();
    auto* ui = recording.get();
    tab.set_interaction(std::move(recording));
    // The first click uses up "gold", No and "silver"; the second uses "gold" and Yes. The answers
    // therefore have to stay in this order.
    ui->text_answers = {QString("gold"), QString("silver"), QString("gold")};
    ui->yes_no_answers = {false, true};
    tab.create_dds_button->click();  // No to gold, then silver
    tab.create_dds_button->click();  // Yes to gold
    set_application_folder_override({});

    // The filter leaves out the name prompts, so the list shows just the questions and the closing
    // messages in their order.
    QCOMPARE(
        ui->summary().filter(QRegularExpression("^(yes_no|info)")),
        QStringList({"yes_no|Replace|Replace gold_2.dds?\nIt is in " +
                         QDir::toNativeSeparators(app.filePath("images/Insignia")),
                     QString::fromUtf8("info|DDS Set Created|'silver' created \u2014 it has been selected "
                                       "in the mod panel ready to package."),
                     "yes_no|Replace|Replace gold_2.dds?\nIt is in " +
                         QDir::toNativeSeparators(app.filePath("images/Insignia")),
                     QString::fromUtf8("info|DDS Set Created|'gold' created \u2014 it has been selected "
                                       "in the mod panel ready to package.")}));
    QVERIFY(QFile::exists(app.filePath("images/Insignia/silver_3.dds")));
    QVERIFY(load_image(app.filePath("images/Insignia/gold_2.dds")).ok());  // replaced after Yes
    // The label contains an & that marks its shortcut letter, so it is removed before comparing.
    QCOMPARE(QString(tab.create_dds_button->text()).remove('&'), QString("Create DDS Set"));
    QCOMPARE(QKeySequence::mnemonic(tab.create_dds_button->text()), QKeySequence(Qt::ALT | Qt::Key_C));
    QCOMPARE(QKeySequence::mnemonic(tab.reset_button->text()), QKeySequence(Qt::ALT | Qt::Key_R));
}

// A design saved through the bar loads back as one undo step; exported and imported into another
// application folder it brings the picture from outside images/ along and draws the same marks, and an
// import of impossible settings changes nothing.
void TestMoeCreator::designsTravelWithTheirPictures() {
    // `elsewhere` stands for a place outside both application folders; it holds the background
    // picture and the exported file.
    QTemporaryDir sender, receiver, elsewhere;
    set_application_folder_override(sender.path());
    const QString stripe = QDir(sender.path()).filePath("images/Stripe/gold.png");
    const QString background = QDir(elsewhere.path()).filePath("bg.png");
    QDir().mkpath(QFileInfo(stripe).absolutePath());
    QCOMPARE(save_png(Image(8, 32, {250, 200, 0, 255}), stripe), QString());
    QCOMPARE(save_png(Image(4, 4, {0, 90, 160, 255}), background), QString());
    QDir().mkpath(QDir(receiver.path()).filePath("images/Stripe"));
    // The receiver already has the stripe picture at the same relative path, so the background is
    // the one that must come with the design.
    QFile::copy(stripe, QDir(receiver.path()).filePath("images/Stripe/gold.png"));

    QWidget page;
    ImagePreviewGenerator tab(&page, {});
    tab._set_picture("stripe_image_path", stripe);
    tab._propagate("use_stripe_image", true);
    // Level 1 is switched off between the two groups of changes, so the design holds levels that
    // really differ.
    tab._mark_active_btns[0]->click();
    tab._set_picture("bg_image_path", background);
    tab._propagate("use_bg_image", true);
    tab._set_color("shape_color_val", "#123456");
    tab._propagate("shape_type", QString("Diamond"));
    const std::array<MarkSettings, 3> marks = tab._mark_settings;
    std::vector<QImage> canvases;
    for (const QLabel* canvas : tab._mark_canvases) canvases.push_back(canvas->pixmap().toImage());

    DialogAnswers answers;
    answers.texts = {"Gold rush"};
    const QString file = QDir(elsewhere.path()).filePath("gold.json");
    answers.files = {file};
    tab.design_bar->findChild<QPushButton*>("design_save")->click();
    tab.design_bar->findChild<QPushButton*>("design_export")->click();
    // One box from saving and one from exporting.
    QCOMPARE(answers.boxes.size(), 2);
    QVERIFY2(answers.boxes[1].startsWith("Exported / "), qPrintable(answers.boxes[1]));
    tab.reset_to_defaults();
    const size_t depth = tab.undo_history().undo_depth();
    auto* names = tab.design_bar->findChild<QComboBox*>("design_names");
    names->setCurrentText("Gold rush");
    // Setting the text in code does not emit activated(), which QComboBox sends only for a user's
    // choice, so the test emits it.
    emit names->activated(names->currentIndex());
    QVERIFY(tab._mark_settings == marks);
    // Loading replaces the settings of all levels, yet it must be a single step on top of the
    // reset.
    QCOMPARE(tab.undo_history().undo_depth(), depth + 1);

    set_application_folder_override(receiver.path());
    QWidget other_page;
    ImagePreviewGenerator other(&other_page, {});
    answers.files = {file};
    answers.boxes.clear();
    other.design_bar->findChild<QPushButton*>("design_import")->click();
    QCOMPARE(answers.boxes, QStringList{"Imported / Design 'Gold rush' imported."});
    // Level 2 is read because level 1 was inactive when the background was set and has no such
    // path.
    const QString landed = other._mark_settings[1].bg_image_path;
    QVERIFY2(landed.startsWith(QDir(receiver.path()).filePath("images/designs/")), qPrintable(landed));
    QVERIFY(QFile::exists(landed));
    for (int i = 0; i < 3; ++i) QCOMPARE(other._mark_canvases[i]->pixmap().toImage(), canvases[i]);

    const QString odd = QDir(elsewhere.path()).filePath("odd.json");
    QFile odd_file(odd);
    QVERIFY(odd_file.open(QIODevice::WriteOnly));
    // A well-formed design whose only fault is a height of 999, above the limit of 260; the two
    // empty marks give no values.
    odd_file.write(
        "{\"tarrowind_design\": 1, \"kind\": \"moe\", \"name\": \"Odd\", \"design\": "
        "{\"marks\": [{\"stripe_height\": 999}, {}, {}]}}");
    odd_file.close();
    const std::array<MarkSettings, 3> before = other._mark_settings;
    answers.files = {odd};
    answers.boxes.clear();
    other.design_bar->findChild<QPushButton*>("design_import")->click();
    QCOMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("'stripe_height' of mark 1 must be a whole number from 0 to 260."),
             qPrintable(answers.boxes[0]));
    // The message alone is not enough: the import must be refused as a whole, leaving the settings
    // imported before.
    QVERIFY(other._mark_settings == before);
    set_application_folder_override({});
}

QTEST_MAIN(TestMoeCreator)
#include "test_moe_creator.moc"
