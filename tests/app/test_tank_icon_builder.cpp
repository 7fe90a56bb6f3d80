/*
 * Drives the tank icon builder tab through its widgets and methods and checks what comes out:
 * slider positions, labels, menus, stored presets and configurations, and rendered pixels. Each
 * test builds a page and a tab on it through make_tab, after placing the files or settings that
 * the tab should find at start. Answers to name prompts are queued in ui->names, and messages are
 * read back from ui->titles and ui->texts. Private widgets are reached through A. Previews may be
 * rendered with a delay, so tests that compare pictures first wait until none is pending.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/common/qt_image.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/icons/colour_modes.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "tank_icon_builder_fixture.h"

using namespace tarrowind;
using namespace tarrowind::test;

// QObject has to stay the first base class, as moc requires. The fixture supplies ui, app() and
// make_tab; set_up and tear_down run around each test function and, for data-driven tests, around
// each row, so no row sees the files of another.
class TestTankIconBuilder : public QObject, TankIconBuilderFixture {
    Q_OBJECT
  private slots:
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void startsWithConstructionDefaults();
    void builtinModeAndUserPresetOverIt();
    void deletingPresetSelectedInBothColumns();
    void updateOfBuiltinKeepsItsPlace();
    void colourRowsTakeTypedAndPickedColours();
    void configurationRoundTripThroughTheFile();
    // Qt Test pairs a slot with its _data slot by name: the _data slot fills the table, then the
    // test runs once per row. Renaming one without the other breaks the pair.
    void menusShowTheValuesInForce_data();
    void menusShowTheValuesInForce();
    void unusableConfigurationSaysWhyAndChangesNothing();
    void startupSelectsConfigThenFoldersAndGlobalAdjustments();
    void sliderDragIsThrottledAndFinalPositionRendered();
    void previewsShowTheDirectRenderAfterEveryKindOfChange();
    void navigationWrapsAroundTheFolder();
    void navigationSteps_data();
    void navigationSteps();
    void saveImageWritesPremiumWithoutBackground();
    void backgroundModeShowsItsControls();
    void stateRoundTripsIntoAFreshTab();
};

void TestTankIconBuilder::startsWithConstructionDefaults() {
    QWidget page;
    auto tab = make_tab(page);
    QCOMPARE(A::mode_menu(*tab, true)->currentText(), QString("gold"));
    QCOMPARE(A::mode_menu(*tab, false)->currentText(), QString("silver"));
    // The 40 built-in modes, with no user preset saved. Later tests count from this number.
    QCOMPARE(A::mode_menu(*tab, true)->count(), 40);
    // The five strength sliders in index order; 0 is the intensity and 2 the contrast. Both
    // columns start with the same strengths although their modes differ.
    const std::array<double, 5> defaults{48, 200, 110, 123, 200};
    QCOMPARE(column_sliders(*tab, true), defaults);
    QCOMPARE(column_sliders(*tab, false), defaults);
    // The hex text is the colour's three numbers in two digits each: 100, 100, 110 gives #64646e,
    // and 220, 220, 230 gives #dcdce6.
    QCOMPARE(A::hex_label(*tab, false, true)->text(), QString("#64646e"));
    QCOMPARE(A::hex_label(*tab, false, false)->text(), QString("#dcdce6"));
    QCOMPARE(A::strength_label(*tab, true, 0)->text(), QString("Intensity - 48"));
    QCOMPARE(A::config_menu(*tab)->currentText(), NO_CONFIGS_SAVED);
    QCOMPARE(A::info_label(*tab, 0)->text(), QString("Tank:\n—"));
    // No icon: the arrow keys do nothing.
    tab->handle_key(Qt::Key_Right);
    // -1 stands for no icon in the list, and the key press must leave it so.
    QCOMPARE(tab->state().current_index, -1);
}

void TestTankIconBuilder::builtinModeAndUserPresetOverIt() {
    QWidget page;
    auto tab = make_tab(page);
    // Choosing a mode writes its stored strengths and both colours into the column, so the sliders
    // and the colour fields follow.
    tab->set_p_mode_var("silver");
    QCOMPARE(column_sliders(*tab, true), (std::array<double, 5>{48, 180, 115, 20, 200}));
    QCOMPARE(tab->column_params(true).dark, (Rgb{80, 80, 90}));
    QCOMPARE(tab->column_params(true).light, (Rgb{210, 215, 225}));
    QCOMPARE(A::colour_entries(*tab, true, true)[0]->text(), QString("80"));

    // Save the premium column as a user override of "gold".
    tab->set_p_mode_var("gold");
    A::strength_slider(*tab, true, 0)->set(77.5);
    A::adjustment_slider(*tab, true, 1)->setValue(130);
    // Each name prompt takes the next entry of this queue. The spaces around the name are dropped,
    // so this saves under "gold" and not as a new mode.
    ui->names = {QString("  gold  ")};
    tab->_save_p_mode_preset();
    QCOMPARE(tab->column_params(true).mode, QString("gold"));
    QCOMPARE(A::mode_menu(*tab, true)->count(), 40);  // a built-in name is not listed twice
    // Moves the slider off the saved value first; otherwise 77.5 after choosing "gold" again would
    // not show that the override was loaded.
    A::strength_slider(*tab, true, 0)->set(10);
    tab->set_p_mode_var("gold");
    QCOMPARE(A::strength_slider(*tab, true, 0)->position(), 77.5);
    QCOMPARE(tab->column_params(true).adjustments.contrast, 130);
    QCOMPARE(A::adjustment_label(*tab, true, 1)->text(), QString("Contrast - 130"));

    // A new name is the 41st entry of both menus.
    ui->names = {QString("My Mode")};
    // Saved from the non-premium column but listed in both menus, since the columns share one set
    // of presets. Index 40 is the first place after the built-ins at 0 to 39.
    tab->_save_np_mode_preset();
    QCOMPARE(A::mode_menu(*tab, false)->count(), 41);
    QCOMPARE(A::mode_menu(*tab, true)->itemText(40), QString("My Mode"));
    QCOMPARE(tab->column_params(false).mode, QString("My Mode"));

    // Deleting the override brings the built-in values back.
    tab->_delete_p_mode_preset();
    QCOMPARE(tab->column_params(true).mode, QString("gold"));
    QCOMPARE(column_sliders(*tab, true), (std::array<double, 5>{48, 200, 110, 123, 200}));
    QCOMPARE(tab->column_params(true).adjustments.contrast, 100);

    // A cancelled or blank name does nothing; deleting a built-in without override is refused by the store.
    ui->names = {std::nullopt, QString("   ")};
    tab->_save_p_mode_preset();
    tab->_save_p_mode_preset();
    tab->_delete_p_mode_preset();
    QCOMPARE(A::mode_menu(*tab, true)->count(), 41);
    QCOMPARE(tab->column_params(true).mode, QString("gold"));
}

void TestTankIconBuilder::deletingPresetSelectedInBothColumns() {
    QWidget page;
    auto tab = make_tab(page);
    ui->names = {QString("Shared")};
    // Saving selects the new preset in the premium column; the next line selects it in the other
    // one as well, so a single deletion removes the mode from under both.
    tab->_save_p_mode_preset();
    tab->set_np_mode_var("Shared");
    tab->_delete_np_mode_preset();
    // The column that deletes falls back to its own default mode, while the other one, whose
    // selection has vanished, goes to "none" and takes over that mode's strengths and colours.
    QCOMPARE(tab->column_params(false).mode, QString("silver"));
    QCOMPARE(tab->column_params(true).mode, QString("none"));  // its mode vanished from the menu
    QCOMPARE(column_sliders(*tab, true), (std::array<double, 5>{50, 100, 100, 100, 100}));
    QCOMPARE(tab->column_params(true).dark, (Rgb{60, 40, 0}));
    QCOMPARE(tab->column_params(true).light, (Rgb{255, 215, 0}));
    QCOMPARE(A::mode_menu(*tab, true)->count(), 40);
}

void TestTankIconBuilder::updateOfBuiltinKeepsItsPlace() {
    QWidget page;
    auto tab = make_tab(page);
    tab->set_np_mode_var("steel");
    A::strength_slider(*tab, false, 2)->set(321.25);
    // Stores the column's present values under the selected mode without asking for a name. The
    // presets are then loaded again from the application folder, so the check covers what was
    // written and not just the widgets.
    tab->_update_np_mode_preset();
    const ModePresets presets = load_mode_presets(app(), *ui);
    const ModePreset* steel = find_mode_preset(presets, "steel");
    QVERIFY(steel);
    // Slider 2 is stored as the preset's contrast, and the fraction survives the trip through the
    // file.
    QCOMPARE(steel->contrast, std::optional<double>(321.25));
    const QStringList modes = tab->_all_modes();
    // The override takes the place of the built-in entry, index 8 counted from 0, instead of being
    // added at the end as a second "steel".
    QCOMPARE(modes.count("steel"), 1);
    QCOMPARE(modes.indexOf("steel"), 8);
    QCOMPARE(tab->column_params(false).mode, QString("steel"));
}

void TestTankIconBuilder::colourRowsTakeTypedAndPickedColours() {
    QWidget page;
    auto tab = make_tab(page);
    const std::array<QLineEdit*, 3> row = A::colour_entries(*tab, true, true);
    struct Case {
        QString r, g, b;
        Rgb expected;
        QString hex;
    };
    // The order of the rows matters: the second and third are rejected and expect the colour left
    // by the first. In the last one, -4 is raised to 0, 16 is hex 10 and 171 is hex ab, which
    // gives #0010ab.
    const Case cases[] = {
        {"300", " 7 ", "0", {255, 7, 0}, "#ff0700"},  // clamped, blanks allowed; entry keeps 300
        {"12.5", "1", "1", {255, 7, 0}, "#ff0700"},   // not a whole number: ignored
        {"", "1", "1", {255, 7, 0}, "#ff0700"},
        {"-4", "16", "171", {0, 16, 171}, "#0010ab"},
    };
    for (const Case& c : cases) {
        row[0]->setText(c.r);
        row[1]->setText(c.g);
        row[2]->setText(c.b);
        // setText() does not emit editingFinished, so the signal is sent by hand. One signal, from
        // whichever field, applies all three numbers of the row.
        emit row[2]->editingFinished();
        QCOMPARE(tab->column_params(true).dark, c.expected);
        QCOMPARE(A::hex_label(*tab, true, true)->text(), c.hex);
    }
    row[0]->setText("300");
    emit row[0]->editingFinished();
    QCOMPARE(row[0]->text(), QString("300"));

    QString title;
    tab->dialogs.pick_colour = [&](const QColor& initial, const QString& t) -> std::optional<QColor> {
        title = t;
        if (initial == QColor(220, 220, 230)) return QColor(1, 2, 3);
        return std::nullopt;
    };
    tab->_pick_np_light();
    QCOMPARE(title, QString("Pick Non-Premium Light Color"));
    QCOMPARE(tab->column_params(false).light, (Rgb{1, 2, 3}));
    QCOMPARE(A::colour_entries(*tab, false, false)[2]->text(), QString("3"));
    tab->_pick_np_light();  // cancelled now
    QCOMPARE(tab->column_params(false).light, (Rgb{1, 2, 3}));
    QCOMPARE(TankIconBuilderTab::_rgb_hex(255, 0, 10), QString("#ff000a"));
}

void TestTankIconBuilder::configurationRoundTripThroughTheFile() {
    QWidget page;
    auto tab = make_tab(page);
    tab->set_p_mode_var("chrome");
    tab->set_np_mode_var("ruby");
    A::strength_slider(*tab, true, 1)->set(187.3);
    A::strength_slider(*tab, false, 4)->set(12);
    tab->set_background_mode(BackgroundMode::Nation);
    A::placement_slider(*tab, 1)->set(-45.7);
    // The label drops the fraction without rounding, so -45.7 reads -45, while the slider keeps
    // -45.7 and that value is what gets saved.
    QCOMPARE(A::placement_label(*tab, 1)->text(), QString("Rotate: -45"));
    // 999 is beyond the slider's range; after loading, the position is the upper limit, 380.
    A::placement_slider(*tab, 2)->set(999);  // clamped
    A::adjustment_slider(*tab, false, 2)->setValue(140);
    const std::array<QLineEdit*, 3> np_dark = A::colour_entries(*tab, false, true);
    // Gives the colour 9, 8, 7. Three different numbers would show a mix-up of the channels after
    // loading.
    for (int i = 0; i < 3; ++i) np_dark[i]->setText(QString::number(9 - i));
    emit np_dark[0]->editingFinished();
    ui->names = {QString("mine")};
    tab->_save_cfg();
    QCOMPARE(tab->state().config, QString("mine"));
    QCOMPARE(A::config_menu(*tab)->currentText(), QString("mine"));
    QVERIFY(QFile::exists(data_file_path(app())));

    // Change everything, then load the configuration back.
    tab->set_p_mode_var("gold");
    tab->set_np_mode_var("silver");
    tab->set_background_mode(BackgroundMode::None);
    A::placement_slider(*tab, 1)->set(0);
    A::placement_slider(*tab, 2)->set(0);
    tab->set_current_config_var("mine");
    QCOMPARE(tab->column_params(true).mode, QString("chrome"));
    QCOMPARE(tab->column_params(false).mode, QString("ruby"));
    // Compared with a small tolerance, unlike the positions further down, which are expected to
    // come back exactly.
    QVERIFY(qAbs(A::strength_slider(*tab, true, 1)->position() - 187.3) < 1e-9);
    QCOMPARE(A::strength_slider(*tab, false, 4)->position(), 12.0);
    QCOMPARE(tab->state().background_mode, BackgroundMode::Nation);
    QVERIFY(A::set_menu(*tab, SetKind::Nation)->isVisibleTo(&page));
    QCOMPARE(A::placement_slider(*tab, 1)->position(), -45.7);
    QCOMPARE(A::placement_slider(*tab, 2)->position(), 380.0);
    QCOMPARE(tab->column_params(false).adjustments.saturation, 140);
    QCOMPARE(tab->column_params(false).dark, (Rgb{9, 8, 7}));
    QCOMPARE(A::hex_label(*tab, false, true)->text(), QString("#090807"));

    // The placeholder loads nothing; deleting leaves the placeholder.
    tab->set_current_config_var(NO_CONFIGS_SAVED);
    QCOMPARE(tab->column_params(true).mode, QString("chrome"));
    tab->set_current_config_var("mine");
    tab->_delete_cfg();
    // The one remaining entry is the placeholder itself.
    QCOMPARE(A::config_menu(*tab)->count(), 1);
    QCOMPARE(A::config_menu(*tab)->currentText(), NO_CONFIGS_SAVED);
}

// A configuration names a mode preset or a background set that no longer exists: after loading it (at
// start and from the menu) every menu reads exactly the value that the previews, batch and package use.
void TestTankIconBuilder::menusShowTheValuesInForce_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nation");
    // Only the set folder "Demo" is created and no preset is saved, so "Vanished" and "Gone" are
    // the names that cannot be found, while "chrome" is built in.
    QTest::newRow("missing preset") << "Vanished"
                                    << "Demo";
    QTest::newRow("missing set folder") << "chrome"
                                        << "Gone";
    QTest::newRow("both") << "Vanished"
                          << "Gone";
}

void TestTankIconBuilder::menusShowTheValuesInForce() {
    QFETCH(QString, mode);
    QFETCH(QString, nation);
    QDir().mkpath(app() + "/images/nation/Demo");
    QDir().mkpath(app() + "/images/tier/Tiers");
    ConfigSettings settings;
    settings.premium.mode = mode;
    settings.non_premium.mode = "ruby";
    settings.background_mode = BackgroundMode::Nation;
    settings.nation_folder = nation;
    settings.tier_folder = "";  // none chosen: the menu reads empty
    // No folder for this set is created in any row, so the type menu always has to show a name
    // that is missing on disk.
    settings.type_folder = "Types";
    ui->names = {QString("Saved")};
    // The configuration takes its name, "Saved", from the queue above. It has to be stored before
    // the tab is built, so that the tab finds it at start.
    save_config(app(), settings, {}, *ui);

    QWidget page;
    auto tab = make_tab(page);
    const auto menus_show_the_values = [&] {
        // Pairs each menu with the value that the tab works with. The list is built anew on each
        // call, so it compares the present values and not those from the start.
        const std::pair<QComboBox*, QString> menus[] = {
            {A::config_menu(*tab), tab->state().config},
            {A::mode_menu(*tab, true), tab->column_params(true).mode},
            {A::mode_menu(*tab, false), tab->column_params(false).mode},
            {A::set_menu(*tab, SetKind::Nation), tab->state().nation_set},
            {A::set_menu(*tab, SetKind::Tier), tab->state().tier_set},
            {A::set_menu(*tab, SetKind::Type), tab->state().type_set},
        };
        for (const auto& [menu, value] : menus) QCOMPARE(menu->currentText(), value);
    };
    // At start the configuration is loaded, then the folder menus select their first set.
    QCOMPARE(tab->state().config, QString("Saved"));
    QCOMPARE(tab->column_params(true).mode, mode);
    // The first set found replaces the configuration's nation set at start, so this reads "Demo"
    // even in the rows that stored "Gone".
    QCOMPARE(tab->state().nation_set, QString("Demo"));
    menus_show_the_values();

    // Loading it from the menu: the configuration's values are the ones in force, and shown.
    tab->set_p_mode_var("gold");
    tab->set_current_config_var("Saved");
    QCOMPARE(tab->column_params(true).mode, mode);
    QCOMPARE(tab->column_params(false).mode, QString("ruby"));
    QCOMPARE(tab->state().nation_set, nation);
    QCOMPARE(tab->state().tier_set, QString());
    QCOMPARE(tab->state().type_set, QString("Types"));
    menus_show_the_values();
    // A value that is not listed gets an extra entry so that the menu can show it: 40 modes plus
    // "Vanished" make 41, and "Demo" plus "Gone" make 2 sets.
    QCOMPARE(A::mode_menu(*tab, true)->count(), mode == "Vanished" ? 41 : 40);
    QCOMPARE(A::set_menu(*tab, SetKind::Nation)->count(), nation == "Gone" ? 2 : 1);

    // Choosing a listed value takes the extra entry away again.
    tab->set_p_mode_var("gold");
    QCOMPARE(A::mode_menu(*tab, true)->count(), 40);
    QCOMPARE(A::mode_menu(*tab, true)->currentText(), QString("gold"));
    // Lists the folders on disk again. "Demo" is the only nation folder, so an entry for "Gone"
    // has to disappear and the selection with it.
    tab->_rebuild_folder_menus();
    QCOMPARE(A::set_menu(*tab, SetKind::Nation)->count(), 1);
    menus_show_the_values();
}

void TestTankIconBuilder::unusableConfigurationSaysWhyAndChangesNothing() {
    QWidget page;
    auto tab = make_tab(page);
    // Written after the tab was built, so the faulty configuration plays no part at start and is
    // met only when it is chosen.
    QFile data(data_file_path(app()));
    QVERIFY(data.open(QIODevice::WriteOnly));
    // premium_mode is usable and p_dark_rgb, with two numbers instead of three, is not. Loading
    // must therefore check the whole configuration before it applies a part of it, or the mode
    // would already have become "chrome".
    data.write(R"({"configs": {"Bad": {"premium_mode": "chrome", "p_dark_rgb": [1, 2]}},
                   "mode_presets": {}, "type_creator_presets": []})");
    data.close();
    tab->set_current_config_var("Bad");
    QCOMPARE(ui->titles, QStringList{"Error"});
    QCOMPARE(ui->texts, QStringList{"Failed to load config:\np_dark_rgb is not a colour of three numbers"});
    QCOMPARE(tab->column_params(true).mode, QString("gold"));
    QCOMPARE(A::mode_menu(*tab, true)->currentText(), QString("gold"));
    QVERIFY(tab->column_params(true) == PREMIUM_COLUMN_DEFAULTS);
    QVERIFY(tab->column_params(false) == NON_PREMIUM_COLUMN_DEFAULTS);
}

void TestTankIconBuilder::startupSelectsConfigThenFoldersAndGlobalAdjustments() {
    QDir().mkpath(app() + "/images/nation/flat");
    QDir().mkpath(app() + "/images/nation/shaded");
    ConfigSettings settings;
    settings.premium.mode = "copper";
    settings.nation_folder = "shaded";
    settings.background_mode = BackgroundMode::Tier;
    settings.premium.adjustments.brightness = 80;
    // Two saves take these names in turn. Both hold the same settings, so only the configuration's
    // name can tell which one was loaded.
    ui->names = {QString("Default"), QString("zeta")};
    save_config(app(), settings, {}, *ui);
    save_config(app(), settings, {}, *ui);
    ImageAdjustments global;
    // Differs from the 80 stored in the configurations, to show that the global adjustments are
    // applied after the configuration and win.
    global.gold.brightness = 150;
    global.silver.sharpness = 60;
    QVERIFY(save_image_adjustments(app(), global, *ui));
    // b_tank.png is written first, so loading a_tank.png shows that the icon is chosen by name and
    // not by order of creation.
    write_icon("images/extracted/b_tank.png", make_icon(76, 61));
    write_icon("images/extracted/a_tank.png", make_icon(76, 61));

    QWidget page;
    auto tab = make_tab(page);
    QCOMPARE(tab->state().config, QString("Default"));  // "default" in any case wins over the last
    QCOMPARE(tab->column_params(true).mode, QString("copper"));
    QCOMPARE(tab->state().background_mode, BackgroundMode::Tier);
    // The configuration names "shaded", but the folder menus are filled after it is loaded and
    // select their first set.
    QCOMPARE(tab->state().nation_set, QString("flat"));
    QCOMPARE(A::set_menu(*tab, SetKind::Nation)->count(), 2);
    QCOMPARE(A::set_menu(*tab, SetKind::Tier)->currentText(), NO_FOLDERS_FOUND);
    // The gold adjustments go to the premium column and the silver ones to the non-premium column.
    QCOMPARE(tab->column_params(true).adjustments.brightness, 150);
    QCOMPARE(tab->column_params(false).adjustments.sharpness, 60);
    QCOMPARE(A::adjustment_label(*tab, true, 0)->text(), QString("Brightness - 150"));
    QVERIFY(tab->state().image_path.endsWith("a_tank.png"));
    QVERIFY(!canvas_image(A::canvas(*tab, true)).isNull());

    // Extracted icons exist, vehicle.json does not: only the download button flashes.
    QTRY_VERIFY_WITH_TIMEOUT(A::flashing(*tab, A::vehicle_button(*tab)), 2000);
    QVERIFY(!A::flashing(*tab, A::extract_button(*tab)));
}

void TestTankIconBuilder::sliderDragIsThrottledAndFinalPositionRendered() {
    write_icon("icons/one.png", make_icon(76, 61));
    QWidget page;
    auto tab = make_tab(page);
    QVERIFY(tab->_load_image(app() + "/icons/one.png"));
    // Read straight after the load, before the event loop has run, so the delayed render is not
    // yet counted. It has to be over before the drag starts, or it would be counted as one of the
    // drag's renders.
    const int loaded = A::preview_renders(*tab);
    QTRY_COMPARE(A::preview_renders(*tab), loaded + 1);  // the render 80 ms after the load
    const int before = A::preview_renders(*tab);
    QElapsedTimer clock;
    clock.start();
    // 41 positions from 0 to 200 in steps of 5. The short waits let the event loop run, so renders
    // can happen during the drag.
    for (int i = 0; i <= 40; ++i) {
        A::strength_slider(*tab, true, 0)->set(i * 5);
        QTest::qWait(2);
    }
    const qint64 dragged_ms = clock.elapsed();
    const int during = A::preview_renders(*tab) - before;
    // Measured against the time that really passed, so a slow machine does not fail the test: a
    // drag of 120 ms allows 120 / 60 + 1 = 3 renders, far fewer than the 41 slider moves.
    QVERIFY2(during <= dragged_ms / 60 + 1,
             qPrintable(QString("%1 renders in %2 ms").arg(during).arg(dragged_ms)));
    QTRY_VERIFY_WITH_TIMEOUT(!A::preview_pending(*tab), 500);
    const QImage shown = canvas_image(A::canvas(*tab, true));
    // Renders at once from the present values. If the throttled picture had used an earlier slider
    // position, this one would differ from it.
    tab->update_preview();
    QCOMPARE(canvas_image(A::canvas(*tab, true)), shown);  // the last render used the final position
    QCOMPARE(A::strength_slider(*tab, true, 0)->position(), 200.0);
}

void TestTankIconBuilder::previewsShowTheDirectRenderAfterEveryKindOfChange() {
    // Whatever a change leaves out of the next render (the other column, an unchanged background), both
    // canvases show exactly the filter's result, thumbnailed onto the canvas colour.
    write_icon("icons/one.png", make_icon(152, 122));
    write_icon("backgrounds/custom.png", Image(120, 90, Rgba{200, 40, 40, 255}));
    QWidget page;
    page.resize(1200, 800);
    auto tab = make_tab(page);
    // The page is shown so that the canvases have their real sizes, which the expected pictures
    // below are built from.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(tab->_load_image(app() + "/icons/one.png"));
    tab->dialogs.open_file = [&](const QString&, const QString&) {
        return app() + "/backgrounds/custom.png";
    };
    tab->_choose_custom_background();
    // Builds the expected picture without the tab's preview path: it renders the variant in full,
    // scales it to the canvas and pastes it centred through its own alpha. A thumbnail 300 wide on
    // a canvas 380 wide starts at x = 40. The match must be exact, since any tolerance could hide
    // a stale column or background.
    const auto expect_direct_pictures = [&](const char* step) {
        for (const bool premium : {true, false}) {
            PreviewCanvas* canvas = premium ? A::canvas(*tab, true) : A::canvas(*tab, false);
            const int cw = canvas->width(), ch = canvas->height();
            const Image thumb = thumbnail(tab->render_variant(premium, true), cw, ch);
            Image frame(cw, ch, Rgba{61, 61, 61, 255});
            paste(frame, thumb, (cw - thumb.width()) / 2, (ch - thumb.height()) / 2, alpha_channel(thumb));
            QVERIFY2(canvas_image(canvas) == to_pixmap(frame).toImage(),
                     qPrintable(QString("%1, %2 column").arg(step, premium ? "premium" : "non-premium")));
        }
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up and their order counts: the custom background has to be switched on
    // before its placement, its rewriting and its removal can show in the picture.
    const std::vector<Change> changes = {
        {"premium slider", [&] { A::strength_slider(*tab, true, 0)->set(131.5); }},
        {"non-premium slider", [&] { A::strength_slider(*tab, false, 3)->set(20); }},
        {"premium adjustment",
         [&] {
             ColumnParams values = tab->column_params(true);
             values.adjustments.contrast = 140;
             // Followed by an explicit update_preview(), so this step checks that a render notices
             // values that did not come in through the sliders.
             tab->set_column_values(true, values);  // as a configuration load writes it
             tab->update_preview();
         }},
        {"premium mode", [&] { tab->set_p_mode_var("plastic"); }},
        {"custom background", [&] { tab->set_background_mode(BackgroundMode::User); }},
        {"background placement", [&] { A::placement_slider(*tab, 1)->set(30); }},
        {"background file rewritten",
         [&] {
             // The path stays the same while size and colour change, so a background kept by path
             // alone would show the old picture.
             write_icon("backgrounds/custom.png", Image(100, 80, Rgba{20, 200, 40, 255}));
             tab->update_preview();
         }},
        {"background file gone",
         [&] {
             // The mode still asks for the custom image. The preview must match the direct render
             // with the file missing, not go on showing the last picture that was read.
             QFile::remove(app() + "/backgrounds/custom.png");
             tab->update_preview();
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        QTRY_VERIFY_WITH_TIMEOUT(!A::preview_pending(*tab), 1000);
        expect_direct_pictures(change.name);
    }
}

void TestTankIconBuilder::navigationWrapsAroundTheFolder() {
    write_icon("nav/B.PNG", make_icon(40, 32, 60));
    write_icon("nav/a.png", make_icon(40, 32, 90));
    write_icon("nav/c.png", make_icon(40, 32, 150));
    // Holds PNG data, but its name ends in .tmp, so it must not appear in the list.
    QVERIFY(QFile::copy(app() + "/nav/c.png", app() + "/nav/d.jpg.tmp"));
    QVERIFY(save_png(make_icon(40, 32), app() + "/nav/x.bmp").isEmpty());  // not a PNG
    QWidget page;
    auto tab = make_tab(page);
    tab->open_file(app() + "/nav/c.png");
    const QStringList names = [&] {
        QStringList n;
        for (const QString& f : A::filtered_files(*tab)) n << QFileInfo(f).fileName();
        return n;
    }();
    // Sorted without regard to case, as capitals first would put "B.PNG" before "a.png". The
    // extension is matched in either case as well.
    QCOMPARE(names, (QStringList{"a.png", "B.PNG", "c.png"}));
    QCOMPARE(tab->state().current_index, 2);
    // Right goes from index 2, the last, round to 0; Left then goes from 0 back to 2. Up has no
    // meaning here and leaves the icon alone.
    tab->handle_key(Qt::Key_Right);
    QVERIFY(tab->state().image_path.endsWith("a.png"));
    tab->handle_key(Qt::Key_Left);
    QVERIFY(tab->state().image_path.endsWith("c.png"));
    tab->handle_key(Qt::Key_Up);
    QVERIFY(tab->state().image_path.endsWith("c.png"));

    // A file outside the list counts as position 0: Next gives the second PNG, Prev the last.
    tab->open_file(app() + "/nav/x.bmp");
    QCOMPARE(tab->state().current_index, 0);
    // From position 0, Next goes to index 1, "B.PNG", and Prev wraps round to index 2, "c.png".
    // The file is opened again in between because Next has moved on to a listed one.
    tab->next_image();
    QVERIFY(tab->state().image_path.endsWith("B.PNG"));
    tab->open_file(app() + "/nav/x.bmp");
    tab->prev_image();
    QVERIFY(tab->state().image_path.endsWith("c.png"));

    // An undecodable file keeps the icon and its list.
    QFile broken(app() + "/nav/broken.png");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // The load must fail before it touches the state. The list still has 3 files although
    // broken.png now lies in the same folder, so it was not read again.
    QVERIFY(!tab->_load_image(app() + "/nav/broken.png"));
    QCOMPARE(ui->titles.last(), QString("Error"));
    QVERIFY(ui->texts.last().startsWith("Could not open image:\n"));
    QVERIFY(tab->state().image_path.endsWith("c.png"));
    QCOMPARE(A::filtered_files(*tab).size(), 3);
}

// One step of Prev / Next (Left / Right) from the opened file: the loaded file, its index and the vehicle
// shown for it. The step loads a path taken from the list that the load replaces.
void TestTankIconBuilder::navigationSteps_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("index");
    // The listed PNGs have the indexes 0 to 2 and x.bmp is left out. Right from c.png is 2 to 0;
    // from x.bmp, which counts as 0, Right gives 1 and Left gives 2.
    const QStringList folder{"a.png", "b.png", "c.png", "x.bmp"};
    QTest::newRow("last to first") << folder << "c.png" << int(Qt::Key_Right) << "a.png" << 0;
    QTest::newRow("first to last") << folder << "a.png" << int(Qt::Key_Left) << "c.png" << 2;
    // With a single file both directions wrap onto the file itself, which is then loaded again
    // from the same path.
    const QStringList one{"only.png"};
    QTest::newRow("one file, next") << one << "only.png" << int(Qt::Key_Right) << "only.png" << 0;
    QTest::newRow("one file, previous") << one << "only.png" << int(Qt::Key_Left) << "only.png" << 0;
    QTest::newRow("not a PNG, next") << folder << "x.bmp" << int(Qt::Key_Right) << "b.png" << 1;
    QTest::newRow("not a PNG, previous") << folder << "x.bmp" << int(Qt::Key_Left) << "c.png" << 2;
}

void TestTankIconBuilder::navigationSteps() {
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(int, index);
    std::vector<VehicleRecord> vehicles;
    for (const QString& name : files) {
        write_icon("steps/" + name, make_icon(40, 32));  // PNG data, also under the .bmp name
        const QString stem = QFileInfo(name).completeBaseName();
        // The vehicle is named after its file in capitals, so "a.png" gives "A" on the info label.
        // That ties the label to the icon loaded last.
        vehicles.push_back({stem, false, "germany", "lightTank", 1, stem.toUpper()});
    }
    set_vehicle_data(build_vehicle_table(vehicles));
    QWidget page;
    auto tab = make_tab(page);
    tab->open_file(app() + "/steps/" + opened);
    tab->handle_key(key);
    QCOMPARE(QFileInfo(tab->state().image_path).fileName(), expected);
    QCOMPARE(tab->state().current_index, index);
    QCOMPARE(A::info_label(*tab, 0)->text(), "Tank:\n" + QFileInfo(expected).completeBaseName().toUpper());
    // The folder watch must be in place after the step too, also where the file was loaded again.
    QVERIFY(A::watching(*tab));
}

void TestTankIconBuilder::saveImageWritesPremiumWithoutBackground() {
    QWidget page;
    auto tab = make_tab(page);
    tab->save_file();
    QCOMPARE(ui->texts.last(), QString("No image loaded."));

    QDir().mkpath(app() + "/images/nation/flat");
    // The background file is named after the nation given to the vehicle below, "germany", which
    // is how the nation set finds a picture for this icon.
    QVERIFY(
        save_png(Image(80, 64, Rgba{200, 0, 0, 255}), app() + "/images/nation/flat/germany.png").isEmpty());
    set_vehicle_data(
        build_vehicle_table({{"germany-G04_PzVI_Tiger_I", false, "germany", "heavyTank", 7, "Tiger"}}));
    write_icon("icons/germany-G04_PzVI_Tiger_I.png", make_icon(80, 64));
    // The set folder was created after the tab, so the menu has to read the disk again before
    // "flat" can be used.
    tab->_rebuild_folder_menus();
    tab->set_background_mode(BackgroundMode::Nation);
    QVERIFY(tab->_load_image(app() + "/icons/germany-G04_PzVI_Tiger_I.png"));
    QCOMPARE(A::info_label(*tab, 0)->text(), QString("Tank:\nTiger"));
    QCOMPARE(A::info_label(*tab, 4)->text(), QString("Premium:\nNo"));
    // Not laid out yet: the carousel size is assumed; once shown, the canvas's own size is used.
    QCOMPARE(A::canvas(*tab, true)->picture().size(), QSize(380, 304));
    page.resize(1200, 900);
    page.show();
    // Waits for the preview to be drawn again at the size that the layout gives the canvas.
    QTRY_COMPARE(A::canvas(*tab, false)->picture().size(), A::canvas(*tab, false)->size());
    QCOMPARE(A::canvas(*tab, true)->height(), 260);
    // The preview has the red background in its transparent corner.
    const QImage shown = canvas_image(A::canvas(*tab, true));
    // Measured from the middle, because the picture is centred and the canvas width depends on the
    // layout. The limit of 150 lies well under the background's red of 200, and above the 61 of
    // the canvas colour.
    QVERIFY(qRed(shown.pixel(shown.width() / 2 - 30, shown.height() / 2 - 25)) > 150);

    const QString target = app() + "/saved.png";
    tab->dialogs.save_file = [&](const QString&, const QString&) { return target; };
    tab->save_file();
    QCOMPARE(ui->titles.last(), QString("Saved"));
    QCOMPARE(ui->texts.last(), "Image saved to:\n" + target);
    const ImageLoadResult saved = load_image(target);
    QVERIFY(saved.ok());
    // The nation background is still switched on and shows in the preview, so a transparent corner
    // in the saved file proves that saving leaves it out.
    QCOMPARE(saved.image.pixel(0, 0).a, uint8_t(0));  // no background
}

void TestTankIconBuilder::backgroundModeShowsItsControls() {
    QWidget page;
    auto tab = make_tab(page);
    // The page is never shown, so isVisible() would be false for all its widgets.
    // isVisibleTo(&page) tells whether a widget would appear if the page did.
    QVERIFY(!A::placement_sliders(*tab)->isVisibleTo(&page));
    tab->set_background_mode(BackgroundMode::User);
    QVERIFY(A::placement_sliders(*tab)->isVisibleTo(&page));
    QVERIFY(A::custom_background_button(*tab)->isVisibleTo(&page));
    QCOMPARE(A::custom_background_label(*tab)->text(), QString("None"));
    tab->set_background_mode(BackgroundMode::Nation);
    QVERIFY(A::set_menu(*tab, SetKind::Nation)->isVisibleTo(&page));
    tab->set_background_mode(BackgroundMode::Tier);
    QVERIFY(!A::set_menu(*tab, SetKind::Nation)->isVisibleTo(&page));
    QVERIFY(!A::set_label(*tab, SetKind::Nation)->isVisibleTo(&page));
    QVERIFY(A::set_menu(*tab, SetKind::Tier)->isVisibleTo(&page));

    // Every radio button stands for one row of the mode table, and each row has its button.
    QSet<QString> offered;
    for (QAbstractButton* radio : A::background_radios(*tab)) {
        // A click goes the way a user's choice does. The button's "value" property holds the name
        // under which the mode is stored, so name, mode and button are checked against each other.
        radio->click();
        const BackgroundMode mode = tab->state().background_mode;
        QCOMPARE(background_mode_name(mode), radio->property("value").toString());
        QCOMPARE(background_mode_from_name(background_mode_name(mode)), mode);
        offered << background_mode_name(mode);
    }
    // Equal sizes together with the loop below make the match complete: a table row without a
    // button fails here, and so does a button that repeats another's mode.
    QCOMPARE(offered.size(), int(BACKGROUND_MODES.size()));
    for (const BackgroundModeRow& row : BACKGROUND_MODES) QVERIFY(offered.contains(row.name));

    // A stored mode the table does not know reads as no background; the known names are read as stored.
    ConfigSettings stored;
    stored.background_mode = BackgroundMode::Type;
    ui->names = {QString("Odd")};
    save_config(app(), stored, {}, *ui);
    QFile file(data_file_path(app()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Makes sure that the text to be replaced is there. Without it, replace() would change nothing
    // and the unknown mode would not be tested.
    QVERIFY(text.contains(R"("background_mode": "type")"));
    // Written from the start with the old content cut off, so nothing of the first version remains
    // behind the new text.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.replace(R"("background_mode": "type")", R"("background_mode": "sepia")"));
    file.close();
    const ConfigRead read = read_config(app(), "Odd", *ui);
    // The unknown mode must not make the configuration unreadable: settings are still returned,
    // and only the background mode falls back.
    QVERIFY(read.settings);
    QCOMPARE(read.settings->background_mode, BackgroundMode::None);

    int opened = 0;
    tab->dialogs.open_type_creator = [&] { ++opened; };
    A::type_creator_button(*tab)->click();
    A::type_creator_button(*tab)->click();
    QCOMPARE(opened, 2);
}

// Every control set away from its start through the page's own widgets and operations; the state taken
// then, given to a tab built afresh, gives the same state, the same menus and the same previews.
void TestTankIconBuilder::stateRoundTripsIntoAFreshTab() {
    // Two sets of each kind, because the first one is selected by default; choosing "Second" is
    // then a real change.
    for (const char* set : {"images/nation/First", "images/nation/Second", "images/tier/First",
                            "images/tier/Second", "images/type/First", "images/type/Second"})
        QDir().mkpath(app() + "/" + set);
    for (const char* name : {"icons/a.png", "icons/b.png", "icons/c.png"})
        write_icon(name, make_icon(76, 61));
    write_icon("backgrounds/custom.png", Image(90, 70, Rgba{30, 160, 90, 255}));
    QWidget page;
    auto tab = make_tab(page);
    const auto choose = [&](QComboBox* menu, const QString& text) {
        const int index = menu->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // activated is the signal that a user's choice sends; setting the index from code would
        // not emit it.
        emit menu->activated(index);
    };
    const auto click_radio = [&](const QString& caption) {
        for (QRadioButton* radio : page.findChildren<QRadioButton*>())
            if (radio->text() == caption) return radio->click();
        QFAIL(qPrintable(caption));
    };
    struct Step {
        QString control;
        std::function<void()> act;
    };
    // The configuration is saved first, while the controls are still at their start values. The
    // fresh tab later loads it at start, so values that differ from it can only come from the
    // state.
    std::vector<Step> steps = {
        {"configuration",
         [&] {
             ui->names = {QString("mine")};
             tab->_save_cfg();
         }},
        {"icon", [&] { tab->open_file(app() + "/icons/a.png"); }},
        {"navigation", [&] { tab->handle_key(Qt::Key_Right); }},
        {"background mode", [&] { click_radio("Custom Image"); }},
        {"custom background",
         [&] {
             tab->dialogs.open_file = [&](const QString&, const QString&) {
                 return app() + "/backgrounds/custom.png";
             };
             tab->_choose_custom_background();
         }},
        {"nation set", [&] { choose(A::set_menu(*tab, SetKind::Nation), "Second"); }},
        {"tier set", [&] { choose(A::set_menu(*tab, SetKind::Tier), "Second"); }},
        {"type set", [&] { choose(A::set_menu(*tab, SetKind::Type), "Second"); }},
        {"scale mode", [&] { click_radio("HD (2x)"); }},
        {"save type format", [&] { click_radio("Techtree"); }},
    };
    for (int i = 0; i < 4; ++i)
        steps.push_back(
            {QString("placement %1").arg(i), [&, i] { A::placement_slider(*tab, i)->set(17.5 + i); }});
    for (const bool premium : {true, false}) {
        const QString column = premium ? "premium " : "non-premium ";
        steps.push_back({column + "mode", [&, premium] { choose(A::mode_menu(*tab, premium), "copper"); }});
        for (int i = 0; i < 5; ++i)
            steps.push_back({column + QString("strength %1").arg(i),
                             [&, premium, i] { A::strength_slider(*tab, premium, i)->set(61.25 + 7 * i); }});
        for (int i = 0; i < 4; ++i)
            steps.push_back({column + QString("adjustment %1").arg(i),
                             [&, premium, i] { A::adjustment_slider(*tab, premium, i)->setValue(120 + i); }});
        for (const bool dark : {true, false})
            steps.push_back({column + (dark ? "dark" : "light"), [&, premium, dark] {
                                 const std::array<QLineEdit*, 3> entries =
                                     A::colour_entries(*tab, premium, dark);
                                 for (int i = 0; i < 3; ++i)
                                     entries[i]->setText(QString::number(dark ? 11 + i : 201 - i));
                                 emit entries[0]->editingFinished();
                             }});
    }
    for (const Step& step : steps) {
        const TankIconBuilderState before = tab->state();
        step.act();
        // Each step alone must change the state, or a control left out of it would go unnoticed in
        // the round trip. A step added here therefore needs a value that differs from the one in
        // force.
        QVERIFY2(tab->state() != before, qPrintable(step.control + " is not part of the state"));
    }
    // The previews of this tab are compared further down, so its last delayed render has to be
    // done first.
    QTRY_VERIFY(!A::preview_pending(*tab));
    const TankIconBuilderState taken = tab->state();
    QCOMPARE(taken.config, QString("mine"));
    QVERIFY(taken.image_path.endsWith("b.png"));
    QCOMPARE(taken.current_index, 1);

    // The fresh tab starts with the saved configuration and the first extracted icon (none); the state wins.
    QWidget fresh_page;
    auto fresh = make_tab(fresh_page);
    // Guards the round trip: if the fresh tab already had this state, set_state could do nothing
    // and the checks would still pass.
    QVERIFY(fresh->state() != taken);
    fresh->set_state(taken);
    QVERIFY(fresh->state() == taken);
    for (const bool premium : {true, false}) {
        // Neither page is shown, so both tabs draw at the size assumed before layout and the
        // pictures can be compared pixel by pixel.
        QCOMPARE(A::canvas(*fresh, premium)->picture().toImage(),
                 A::canvas(*tab, premium)->picture().toImage());
        // Compares the full renders as well, where a difference could otherwise be lost in scaling
        // down to the canvas.
        QVERIFY(fresh->render_variant(premium, true) == tab->render_variant(premium, true));
        QCOMPARE(A::mode_menu(*fresh, premium)->currentText(), QString("copper"));
    }
    for (const SetKind kind : {SetKind::Nation, SetKind::Tier, SetKind::Type})
        QCOMPARE(A::set_menu(*fresh, kind)->currentText(), QString("Second"));
    QCOMPARE(A::config_menu(*fresh)->currentText(), QString("mine"));
    QCOMPARE(A::custom_background_label(*fresh)->text(), QString("custom.png"));
    QCOMPARE(A::info_label(*fresh, 0)->text(), A::info_label(*tab, 0)->text());

    // And back to the start: no icon, nothing on the canvases.
    fresh->set_state(TankIconBuilderState{});
    QVERIFY(fresh->state() == TankIconBuilderState{});
    QVERIFY(A::canvas(*fresh, true)->picture().isNull());
    QVERIFY(!A::watching(*fresh));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestTankIconBuilder)
#include "test_tank_icon_builder.moc"
