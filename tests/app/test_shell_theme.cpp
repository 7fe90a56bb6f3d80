// A theme change keeps every tab's work: each rebuilt tab shows the state and undo history of the one it
// replaces, with the same previews; the chosen theme comes back at the next start.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/shell/main_application.h"
#include "app/tabs/capcircle/tab_cap_circle.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "app/tabs/stickers/tab_damage_sticker.h"
#include "core/image/image_io.h"
#include "core/settings/stored_values.h"
#include "support/recording_interaction.h"
#include "tank_icon_builder_access.h"

using namespace tarrowind;

namespace {

// Converting to QImage lets == compare pixels instead of pixmap handles. A label without a picture
// gives a null image.
QImage label_picture(const QLabel* label) {
    return label->pixmap().toImage();
}

// What a tab shows: its state, its undo depth (where it has a history) and its previews.
struct Shown {
    MoeCreatorState moe;
    InsigniaBrowserState insignia;
    DamageStickerState stickers;
    CapCircleState cap;
    TankIconBuilderState icons;
    // In the order marks, stickers, cap circle; the test indexes it by these positions.
    std::vector<size_t> undo_depths;
    // Mark canvases first, then the sticker labels, the cap circle, and the premium and
    // non-premium icon canvases. The index in a "preview" failure message counts in this order.
    std::vector<QImage> previews;
};

// Asks the application for its tabs on each call, so a call after a theme change reads the rebuilt
// ones. The result holds values, not pointers into the tabs, and stays usable once those tabs have
// been replaced.
Shown shown(const MainApplication& app) {
    Shown s;
    ImagePreviewGenerator* moe = app.image_preview_generator_instance();
    DamageStickerGenerator* stickers = app.damage_sticker_generator_instance();
    NewCapCircleGenerator* cap = app.cap_circle_generator_instance();
    TankIconBuilderTab* icons = app.tank_icon_builder_instance();
    s.moe = moe->state();
    s.insignia = app.insignia_widget()->state();
    s.stickers = stickers->state();
    s.cap = cap->state();
    s.icons = icons->state();
    s.undo_depths = {moe->undo_history().undo_depth(), stickers->undo_history().undo_depth(),
                     cap->undo_history().undo_depth()};
    for (const QLabel* canvas : moe->_mark_canvases) s.previews.push_back(label_picture(canvas));
    for (const QLabel* canvas : stickers->image_labels) s.previews.push_back(label_picture(canvas));
    s.previews.push_back(label_picture(cap->canvas));
    s.previews.push_back(TibTestAccess::canvas(*icons, true)->picture().toImage());
    s.previews.push_back(TibTestAccess::canvas(*icons, false)->picture().toImage());
    return s;
}

// Records `state` as one user step on top of the tab's history.
template <class Tab>
void record_step(Tab* tab, const typename Tab::State& state) {
    // auto makes a copy of the history; the step is added to the copy, which has to be handed back
    // to take effect.
    auto history = tab->undo_history();
    history.record(state);
    tab->set_undo_history(history);
}

}  // namespace

class TestShellTheme : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test function. The folder override must be in place before a
    // MainApplication is built, because the stored theme is read from there at start; a new folder
    // means that no theme is stored yet.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        set_application_folder_override(dir_->path());
    }
    // The folder override and the theme are global, so both are put back for the next test.
    void cleanup() {
        set_application_folder_override({});
        apply_theme(nullptr, "Dark Gold");
    }

    void theme_change_keeps_every_tab() {
        QDir().mkpath(dir_->filePath("images/extracted"));
        Image icon(160, 128, {90, 140, 200, 255});
        const QString icon_path = dir_->filePath("images/extracted/germany-G16_PzVIB_Tiger_II.png");
        // save_png returns an error text, which is empty on success.
        QVERIFY(save_png(icon, icon_path).isEmpty());

        QMainWindow window;
        MainApplication app(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ImagePreviewGenerator* moe = app.image_preview_generator_instance();
        MoeCreatorState moe_state = moe->state();
        moe_state.marks[2].stripe_height = 300;
        moe_state.marks[0].stripe_color_val = "#00ff00";
        moe_state.active[1] = false;
        moe_state.barrel_mark = 3;
        moe_state.barrel_thickness = 0.8;
        moe->set_state(moe_state);
        moe_state.marks[2].stripe_width = 52;
        // The second set_state builds on the first with one more field changed. The step is then
        // recorded from moe->state(), so the history holds the state as the tab reports it, not
        // the local copy.
        moe->set_state(moe_state);
        record_step(moe, moe->state());

        InsigniaBrowserState insignia_state = app.insignia_widget()->state();
        insignia_state.include_custom_marks = true;
        app.insignia_widget()->set_state(insignia_state);

        DamageStickerGenerator* stickers = app.damage_sticker_generator_instance();
        DamageStickerState sticker_state = stickers->state();
        sticker_state.splat.drips = "Many";
        // Adding to the present seed makes sure that it differs from the starting one, whatever
        // that was.
        sticker_state.splat_seed += 17;
        sticker_state.colors[0] = {10, 200, 30};
        stickers->set_state(sticker_state);
        record_step(stickers, stickers->state());

        NewCapCircleGenerator* cap = app.cap_circle_generator_instance();
        CapCircleState cap_state = cap->state();
        cap_state.settings.tile_count = 4;
        cap_state.settings.color1 = {200, 10, 10};
        cap_state.settings.show_guides = false;
        cap->set_state(cap_state);
        record_step(cap, cap->state());

        TankIconBuilderTab* icons = app.tank_icon_builder_instance();
        TankIconBuilderState icon_state = icons->state();
        icon_state.image_path = icon_path;
        icon_state.premium.strengths.intensity = 77;
        icon_state.scale_mode = "hd";
        icon_state.save_type_format = "carousel";
        icons->set_state(icon_state);
        // The icon preview may be drawn after set_state returns, so the snapshot waits until the
        // canvas has a picture.
        QTRY_VERIFY(!TibTestAccess::canvas(*icons, true)->picture().isNull());

        const Shown before = shown(app);
        // These checks keep the later comparison from passing on nothing: had the edits not been
        // taken, two default states would compare equal as well.
        QCOMPARE(before.moe.barrel_mark, 3);
        QCOMPARE(before.icons.premium.strengths.intensity, 77.0);
        QVERIFY(before.undo_depths[0] > 0 && before.undo_depths[1] > 0 && before.undo_depths[2] > 0);

        app._change_theme("Light Modern");
        QCOMPARE(CURRENT_THEME_NAME, QString("Light Modern"));
        // The old pointers are only compared by address after the change, not read through; the
        // tabs in use have to be fetched from app again.
        QVERIFY(app.image_preview_generator_instance() != moe || app.tank_icon_builder_instance() != icons);
        QTRY_VERIFY(!TibTestAccess::canvas(*app.tank_icon_builder_instance(), true)->picture().isNull());
        const Shown after = shown(app);
        QCOMPARE(after.moe, before.moe);
        QCOMPARE(after.insignia, before.insignia);
        QCOMPARE(after.stickers, before.stickers);
        QCOMPARE(after.cap, before.cap);
        QCOMPARE(after.icons, before.icons);
        QCOMPARE(after.undo_depths, before.undo_depths);
        // Must come before the loop, which indexes after.previews by the size of before.previews.
        // A failed QCOMPARE returns from the test.
        QCOMPARE(after.previews.size(), before.previews.size());
        for (size_t i = 0; i < before.previews.size(); ++i)
            QVERIFY2(after.previews[i] == before.previews[i], qPrintable(QString("preview %1").arg(i)));
        // The rebuilt tabs still undo what the old ones recorded.
        DamageStickerGenerator* new_stickers = app.damage_sticker_generator_instance();
        QVERIFY(new_stickers != stickers);
        QVERIFY(new_stickers->undo_history().undo_depth() > 0);
    }

    void the_theme_comes_back_at_the_next_start() {
        {
            // The inner scope ends the first application before the second starts. app is declared
            // after window and so is destroyed before it.
            QMainWindow window;
            MainApplication app(&window);
            QCOMPARE(app.theme_var, QString("Dark Gold"));  // nothing stored yet
            app._change_theme("Glass Sunset");
        }
        QCOMPARE(load_theme_name(dir_->path()), QString("Glass Sunset"));
        // Takes the global theme away from Glass Sunset, so the second start can only reach it
        // through the stored name.
        apply_theme(nullptr, "Dark Gold");
        {
            QMainWindow window;
            MainApplication app(&window);
            QCOMPARE(app.theme_var, QString("Glass Sunset"));
            QCOMPARE(CURRENT_THEME_NAME, QString("Glass Sunset"));
            QCOMPARE(app.theme_selector->currentText(), QString("Glass Sunset"));
        }
    }

    void an_unknown_stored_theme_starts_in_dark_gold() {
        testing::RecordingInteraction ui;
        // Saving succeeds for a name that is no theme, so the fallback to Dark Gold has to happen
        // when the application starts.
        QVERIFY(save_theme_name(dir_->path(), "No Such Theme", ui));
        QMainWindow window;
        MainApplication app(&window);
        QCOMPARE(app.theme_var, QString("Dark Gold"));
        QCOMPARE(CURRENT_THEME_NAME, QString("Dark Gold"));
    }

  private:
    // Replaced in init(), which also deletes the previous test's folder, as QTemporaryDir removes
    // its folder on destruction.
    std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestShellTheme)
#include "test_shell_theme.moc"
