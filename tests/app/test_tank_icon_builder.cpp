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
};

void TestTankIconBuilder::startsWithConstructionDefaults() {
    QWidget page;
    auto tab = make_tab(page);
    QCOMPARE(tab->p_mode_menu->currentText(), QString("gold"));
    QCOMPARE(tab->np_mode_menu->currentText(), QString("silver"));
    QCOMPARE(tab->p_mode_menu->count(), 40);
    const std::array<double, 5> defaults{48, 200, 110, 123, 200};
    QCOMPARE(column_sliders(*tab, true), defaults);
    QCOMPARE(column_sliders(*tab, false), defaults);
    QCOMPARE(tab->np_dark_hex_lbl->text(), QString("#64646e"));
    QCOMPARE(tab->np_light_hex_lbl->text(), QString("#dcdce6"));
    QCOMPARE(tab->p_intensity_label->text(), QString("Intensity - 48"));
    QCOMPARE(tab->config_menu->currentText(), NO_CONFIGS_SAVED);
    QCOMPARE(tab->info_tank_label->text(), QString("Tank:\n—"));
    // No icon: the arrow keys do nothing.
    tab->handle_key(Qt::Key_Right);
    QCOMPARE(tab->current_index, -1);
}

void TestTankIconBuilder::builtinModeAndUserPresetOverIt() {
    QWidget page;
    auto tab = make_tab(page);
    tab->set_p_mode_var("silver");
    QCOMPARE(column_sliders(*tab, true), (std::array<double, 5>{48, 180, 115, 20, 200}));
    QCOMPARE(tab->p_dark_color, (Rgb{80, 80, 90}));
    QCOMPARE(tab->p_light_color, (Rgb{210, 215, 225}));
    QCOMPARE(tab->p_dark_row.r->text(), QString("80"));

    // Save the premium column as a user override of "gold".
    tab->set_p_mode_var("gold");
    tab->p_intensity_slider->set(77.5);
    tab->_set_adj(tab->gold_adj_contrast, 130);
    ui->names = {QString("  gold  ")};
    tab->_save_p_mode_preset();
    QCOMPARE(tab->p_mode_var, QString("gold"));
    QCOMPARE(tab->p_mode_menu->count(), 40);  // a built-in name is not listed twice
    tab->p_intensity_slider->set(10);
    tab->set_p_mode_var("gold");
    QCOMPARE(tab->p_intensity_slider->position(), 77.5);
    QCOMPARE(tab->gold_adj_contrast, 130);
    QCOMPARE(tab->adj_controls[1].label->text(), QString("Contrast - 130"));

    // A new name is the 41st entry of both menus.
    ui->names = {QString("My Mode")};
    tab->_save_np_mode_preset();
    QCOMPARE(tab->np_mode_menu->count(), 41);
    QCOMPARE(tab->p_mode_menu->itemText(40), QString("My Mode"));
    QCOMPARE(tab->np_mode_var, QString("My Mode"));

    // Deleting the override brings the built-in values back.
    tab->_delete_p_mode_preset();
    QCOMPARE(tab->p_mode_var, QString("gold"));
    QCOMPARE(column_sliders(*tab, true), (std::array<double, 5>{48, 200, 110, 123, 200}));
    QCOMPARE(tab->gold_adj_contrast, 100);

    // A cancelled or blank name does nothing; deleting a built-in without override is refused by the store.
    ui->names = {std::nullopt, QString("   ")};
    tab->_save_p_mode_preset();
    tab->_save_p_mode_preset();
    tab->_delete_p_mode_preset();
    QCOMPARE(tab->p_mode_menu->count(), 41);
    QCOMPARE(tab->p_mode_var, QString("gold"));
}

void TestTankIconBuilder::deletingPresetSelectedInBothColumns() {
    QWidget page;
    auto tab = make_tab(page);
    ui->names = {QString("Shared")};
    tab->_save_p_mode_preset();
    tab->set_np_mode_var("Shared");
    tab->_delete_np_mode_preset();
    QCOMPARE(tab->np_mode_var, QString("silver"));
    QCOMPARE(tab->p_mode_var, QString("none"));  // its mode vanished from the menu
    QCOMPARE(column_sliders(*tab, true), (std::array<double, 5>{50, 100, 100, 100, 100}));
    QCOMPARE(tab->p_dark_color, (Rgb{60, 40, 0}));
    QCOMPARE(tab->p_light_color, (Rgb{255, 215, 0}));
    QCOMPARE(tab->p_mode_menu->count(), 40);
}

void TestTankIconBuilder::updateOfBuiltinKeepsItsPlace() {
    QWidget page;
    auto tab = make_tab(page);
    tab->set_np_mode_var("steel");
    tab->np_contrast_slider->set(321.25);
    tab->_update_np_mode_preset();
    const ModePresets presets = load_mode_presets(app(), *ui);
    const ModePreset* steel = find_mode_preset(presets, "steel");
    QVERIFY(steel);
    QCOMPARE(steel->contrast, std::optional<double>(321.25));
    const QStringList modes = tab->_all_modes();
    QCOMPARE(modes.count("steel"), 1);
    QCOMPARE(modes.indexOf("steel"), 8);
    QCOMPARE(tab->np_mode_var, QString("steel"));
}

void TestTankIconBuilder::colourRowsTakeTypedAndPickedColours() {
    QWidget page;
    auto tab = make_tab(page);
    auto& row = tab->p_dark_row;
    struct Case {
        QString r, g, b;
        Rgb expected;
        QString hex;
    };
    const Case cases[] = {
        {"300", " 7 ", "0", {255, 7, 0}, "#ff0700"},  // clamped, blanks allowed; entry keeps 300
        {"12.5", "1", "1", {255, 7, 0}, "#ff0700"},   // not a whole number: ignored
        {"", "1", "1", {255, 7, 0}, "#ff0700"},
        {"-4", "16", "171", {0, 16, 171}, "#0010ab"},
    };
    for (const Case& c : cases) {
        row.r->setText(c.r);
        row.g->setText(c.g);
        row.b->setText(c.b);
        tab->_on_rgb_entry(row);
        QCOMPARE(tab->p_dark_color, c.expected);
        QCOMPARE(tab->p_dark_hex_lbl->text(), c.hex);
    }
    row.r->setText("300");
    tab->_on_rgb_entry(row);
    QCOMPARE(row.r->text(), QString("300"));

    QString title;
    tab->dialogs.pick_colour = [&](const QColor& initial, const QString& t) -> std::optional<QColor> {
        title = t;
        if (initial == QColor(220, 220, 230)) return QColor(1, 2, 3);
        return std::nullopt;
    };
    tab->_pick_np_light();
    QCOMPARE(title, QString("Pick Non-Premium Light Color"));
    QCOMPARE(tab->np_light_color, (Rgb{1, 2, 3}));
    QCOMPARE(tab->np_light_row.b->text(), QString("3"));
    tab->_pick_np_light();  // cancelled now
    QCOMPARE(tab->np_light_color, (Rgb{1, 2, 3}));
    QCOMPARE(TankIconBuilderTab::_rgb_hex(255, 0, 10), QString("#ff000a"));
}

void TestTankIconBuilder::configurationRoundTripThroughTheFile() {
    QWidget page;
    auto tab = make_tab(page);
    tab->set_p_mode_var("chrome");
    tab->set_np_mode_var("ruby");
    tab->p_brightness_slider->set(187.3);
    tab->np_sharpness_slider->set(12);
    tab->set_background_mode("nation");
    tab->bg_rotate_slider->set(-45.7);
    QCOMPARE(tab->bg_rotate_label->text(), QString("Rotate: -45"));
    tab->bg_x_slider->set(999);  // clamped
    tab->_set_adj(tab->silver_adj_saturation, 140);
    tab->np_dark_color = {9, 8, 7};
    ui->names = {QString("mine")};
    tab->_save_cfg();
    QCOMPARE(tab->current_config_var, QString("mine"));
    QCOMPARE(tab->config_menu->currentText(), QString("mine"));
    QVERIFY(QFile::exists(data_file_path(app())));

    // Change everything, then load the configuration back.
    tab->set_p_mode_var("gold");
    tab->set_np_mode_var("silver");
    tab->set_background_mode("none");
    tab->bg_rotate_slider->set(0);
    tab->bg_x_slider->set(0);
    tab->set_current_config_var("mine");
    QCOMPARE(tab->p_mode_var, QString("chrome"));
    QCOMPARE(tab->np_mode_var, QString("ruby"));
    QVERIFY(qAbs(tab->p_brightness_slider->position() - 187.3) < 1e-9);
    QCOMPARE(tab->np_sharpness_slider->position(), 12.0);
    QCOMPARE(tab->background_mode_var, QString("nation"));
    QVERIFY(tab->nation_menu->isVisibleTo(&page));
    QCOMPARE(tab->bg_rotate_slider->position(), -45.7);
    QCOMPARE(tab->bg_x_slider->position(), 380.0);
    QCOMPARE(tab->silver_adj_saturation, 140);
    QCOMPARE(tab->np_dark_color, (Rgb{9, 8, 7}));
    QCOMPARE(tab->np_dark_hex_lbl->text(), QString("#090807"));

    // The placeholder loads nothing; deleting leaves the placeholder.
    tab->set_current_config_var(NO_CONFIGS_SAVED);
    QCOMPARE(tab->p_mode_var, QString("chrome"));
    tab->set_current_config_var("mine");
    tab->_delete_cfg();
    QCOMPARE(tab->config_menu->count(), 1);
    QCOMPARE(tab->config_menu->currentText(), NO_CONFIGS_SAVED);
}

// A configuration names a mode preset or a background set that no longer exists: after loading it (at
// start and from the menu) every menu reads exactly the value that the previews, batch and package use.
void TestTankIconBuilder::menusShowTheValuesInForce_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nation");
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
    settings.background_mode = "nation";
    settings.nation_folder = nation;
    settings.tier_folder = "";  // none chosen: the menu reads empty
    settings.type_folder = "Types";
    ui->names = {QString("Saved")};
    save_config(app(), settings, {}, *ui);

    QWidget page;
    auto tab = make_tab(page);
    const auto menus_show_the_values = [&] {
        const std::pair<QComboBox*, QString> menus[] = {
            {tab->config_menu, tab->current_config_var},
            {tab->p_mode_menu, tab->p_mode_var},
            {tab->np_mode_menu, tab->np_mode_var},
            {tab->nation_menu, tab->selected_nation_folder_var},
            {tab->tier_menu, tab->selected_tier_folder_var},
            {tab->type_menu, tab->selected_type_folder_var},
        };
        for (const auto& [menu, value] : menus) QCOMPARE(menu->currentText(), value);
    };
    // At start the configuration is loaded, then the folder menus select their first set.
    QCOMPARE(tab->current_config_var, QString("Saved"));
    QCOMPARE(tab->p_mode_var, mode);
    QCOMPARE(tab->selected_nation_folder_var, QString("Demo"));
    menus_show_the_values();

    // Loading it from the menu: the configuration's values are the ones in force, and shown.
    tab->set_p_mode_var("gold");
    tab->set_current_config_var("Saved");
    QCOMPARE(tab->p_mode_var, mode);
    QCOMPARE(tab->np_mode_var, QString("ruby"));
    QCOMPARE(tab->selected_nation_folder_var, nation);
    QCOMPARE(tab->selected_tier_folder_var, QString());
    QCOMPARE(tab->selected_type_folder_var, QString("Types"));
    menus_show_the_values();
    QCOMPARE(tab->p_mode_menu->count(), mode == "Vanished" ? 41 : 40);
    QCOMPARE(tab->nation_menu->count(), nation == "Gone" ? 2 : 1);

    // Choosing a listed value takes the extra entry away again.
    tab->set_p_mode_var("gold");
    QCOMPARE(tab->p_mode_menu->count(), 40);
    QCOMPARE(tab->p_mode_menu->currentText(), QString("gold"));
    tab->_rebuild_folder_menus();
    QCOMPARE(tab->nation_menu->count(), 1);
    menus_show_the_values();
}

void TestTankIconBuilder::unusableConfigurationSaysWhyAndChangesNothing() {
    QWidget page;
    auto tab = make_tab(page);
    QFile data(data_file_path(app()));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(R"({"configs": {"Bad": {"premium_mode": "chrome", "p_dark_rgb": [1, 2]}},
                   "mode_presets": {}, "type_creator_presets": []})");
    data.close();
    tab->set_current_config_var("Bad");
    QCOMPARE(ui->titles, QStringList{"Error"});
    QCOMPARE(ui->texts, QStringList{"Failed to load config:\np_dark_rgb is not a colour of three numbers"});
    QCOMPARE(tab->p_mode_var, QString("gold"));
    QCOMPARE(tab->p_mode_menu->currentText(), QString("gold"));
    QVERIFY(tab->column_params(true) == PREMIUM_COLUMN_DEFAULTS);
    QVERIFY(tab->column_params(false) == NON_PREMIUM_COLUMN_DEFAULTS);
}

void TestTankIconBuilder::startupSelectsConfigThenFoldersAndGlobalAdjustments() {
    QDir().mkpath(app() + "/images/nation/flat");
    QDir().mkpath(app() + "/images/nation/shaded");
    ConfigSettings settings;
    settings.premium.mode = "copper";
    settings.nation_folder = "shaded";
    settings.background_mode = "tier";
    settings.premium.adjustments.brightness = 80;
    ui->names = {QString("Default"), QString("zeta")};
    save_config(app(), settings, {}, *ui);
    save_config(app(), settings, {}, *ui);
    ImageAdjustments global;
    global.gold.brightness = 150;
    global.silver.sharpness = 60;
    QVERIFY(save_image_adjustments(app(), global, *ui));
    write_icon("images/extracted/b_tank.png", make_icon(76, 61));
    write_icon("images/extracted/a_tank.png", make_icon(76, 61));

    QWidget page;
    auto tab = make_tab(page);
    QCOMPARE(tab->current_config_var, QString("Default"));  // "default" in any case wins over the last
    QCOMPARE(tab->p_mode_var, QString("copper"));
    QCOMPARE(tab->background_mode_var, QString("tier"));
    QCOMPARE(tab->selected_nation_folder_var, QString("flat"));
    QCOMPARE(tab->nation_menu->count(), 2);
    QCOMPARE(tab->tier_menu->currentText(), NO_FOLDERS_FOUND);
    QCOMPARE(tab->gold_adj_brightness, 150);
    QCOMPARE(tab->silver_adj_sharpness, 60);
    QCOMPARE(tab->adj_controls[0].label->text(), QString("Brightness - 150"));
    QVERIFY(tab->_preview_file_path.endsWith("a_tank.png"));
    QVERIFY(!canvas_image(tab->p_preview_canvas).isNull());

    // Extracted icons exist, vehicle.json does not: only the download button flashes.
    QTRY_VERIFY_WITH_TIMEOUT(tab->flashing(tab->_btn_vehicle), 2000);
    QVERIFY(!tab->flashing(tab->_btn_extract));
}

void TestTankIconBuilder::sliderDragIsThrottledAndFinalPositionRendered() {
    write_icon("icons/one.png", make_icon(76, 61));
    QWidget page;
    auto tab = make_tab(page);
    QVERIFY(tab->_load_image(app() + "/icons/one.png"));
    const int loaded = tab->preview_renders;
    QTRY_COMPARE(tab->preview_renders, loaded + 1);  // the render 80 ms after the load
    const int before = tab->preview_renders;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i <= 40; ++i) {
        tab->p_intensity_slider->set(i * 5);
        QTest::qWait(2);
    }
    const qint64 dragged_ms = clock.elapsed();
    const int during = tab->preview_renders - before;
    QVERIFY2(during <= dragged_ms / 60 + 1,
             qPrintable(QString("%1 renders in %2 ms").arg(during).arg(dragged_ms)));
    QTRY_VERIFY_WITH_TIMEOUT(!tab->_preview_after_id->isActive(), 500);
    const QImage shown = canvas_image(tab->p_preview_canvas);
    tab->update_preview();
    QCOMPARE(canvas_image(tab->p_preview_canvas), shown);  // the last render used the final position
    QCOMPARE(tab->p_intensity_slider->position(), 200.0);
}

void TestTankIconBuilder::previewsShowTheDirectRenderAfterEveryKindOfChange() {
    // Whatever a change leaves out of the next render (the other column, an unchanged background), both
    // canvases show exactly the filter's result, thumbnailed onto the canvas colour.
    write_icon("icons/one.png", make_icon(152, 122));
    write_icon("backgrounds/custom.png", Image(120, 90, Rgba{200, 40, 40, 255}));
    QWidget page;
    page.resize(1200, 800);
    auto tab = make_tab(page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(tab->_load_image(app() + "/icons/one.png"));
    tab->custom_background_path = app() + "/backgrounds/custom.png";
    const auto expect_direct_pictures = [&](const char* step) {
        for (const bool premium : {true, false}) {
            PreviewCanvas* canvas = premium ? tab->p_preview_canvas : tab->np_preview_canvas;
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
    const std::vector<Change> changes = {
        {"premium slider", [&] { tab->p_intensity_slider->set(131.5); }},
        {"non-premium slider", [&] { tab->np_saturation_slider->set(20); }},
        {"premium adjustment",
         [&] {
             tab->_set_adj(tab->gold_adj_contrast, 140);  // as a configuration load writes it
             tab->update_preview();
         }},
        {"premium mode", [&] { tab->set_p_mode_var("plastic"); }},
        {"custom background", [&] { tab->set_background_mode("user"); }},
        {"background placement", [&] { tab->bg_rotate_slider->set(30); }},
        {"background file rewritten",
         [&] {
             write_icon("backgrounds/custom.png", Image(100, 80, Rgba{20, 200, 40, 255}));
             tab->update_preview();
         }},
        {"background file gone",
         [&] {
             QFile::remove(app() + "/backgrounds/custom.png");
             tab->update_preview();
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->_preview_after_id->isActive(), 1000);
        expect_direct_pictures(change.name);
    }
}

void TestTankIconBuilder::navigationWrapsAroundTheFolder() {
    write_icon("nav/B.PNG", make_icon(40, 32, 60));
    write_icon("nav/a.png", make_icon(40, 32, 90));
    write_icon("nav/c.png", make_icon(40, 32, 150));
    QVERIFY(QFile::copy(app() + "/nav/c.png", app() + "/nav/d.jpg.tmp"));
    QVERIFY(save_png(make_icon(40, 32), app() + "/nav/x.bmp").isEmpty());  // not a PNG
    QWidget page;
    auto tab = make_tab(page);
    tab->open_file(app() + "/nav/c.png");
    const QStringList names = [&] {
        QStringList n;
        for (const QString& f : tab->filtered_files) n << QFileInfo(f).fileName();
        return n;
    }();
    QCOMPARE(names, (QStringList{"a.png", "B.PNG", "c.png"}));
    QCOMPARE(tab->current_index, 2);
    tab->handle_key(Qt::Key_Right);
    QVERIFY(tab->_preview_file_path.endsWith("a.png"));
    tab->handle_key(Qt::Key_Left);
    QVERIFY(tab->_preview_file_path.endsWith("c.png"));
    tab->handle_key(Qt::Key_Up);
    QVERIFY(tab->_preview_file_path.endsWith("c.png"));

    // A file outside the list counts as position 0: Next gives the second PNG, Prev the last.
    tab->open_file(app() + "/nav/x.bmp");
    QCOMPARE(tab->current_index, 0);
    tab->next_image();
    QVERIFY(tab->_preview_file_path.endsWith("B.PNG"));
    tab->open_file(app() + "/nav/x.bmp");
    tab->prev_image();
    QVERIFY(tab->_preview_file_path.endsWith("c.png"));

    // An undecodable file keeps the icon and its list.
    QFile broken(app() + "/nav/broken.png");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QVERIFY(!tab->_load_image(app() + "/nav/broken.png"));
    QCOMPARE(ui->titles.last(), QString("Error"));
    QVERIFY(ui->texts.last().startsWith("Could not open image:\n"));
    QVERIFY(tab->_preview_file_path.endsWith("c.png"));
    QCOMPARE(tab->filtered_files.size(), 3);
}

// One step of Prev / Next (Left / Right) from the opened file: the loaded file, its index and the vehicle
// shown for it. The step loads a path taken from the list that the load replaces.
void TestTankIconBuilder::navigationSteps_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("index");
    const QStringList folder{"a.png", "b.png", "c.png", "x.bmp"};
    QTest::newRow("last to first") << folder << "c.png" << int(Qt::Key_Right) << "a.png" << 0;
    QTest::newRow("first to last") << folder << "a.png" << int(Qt::Key_Left) << "c.png" << 2;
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
        vehicles.push_back({stem, false, "germany", "lightTank", 1, stem.toUpper()});
    }
    set_vehicle_data(build_vehicle_table(vehicles));
    QWidget page;
    auto tab = make_tab(page);
    tab->open_file(app() + "/steps/" + opened);
    tab->handle_key(key);
    QCOMPARE(QFileInfo(tab->_preview_file_path).fileName(), expected);
    QCOMPARE(tab->current_index, index);
    QCOMPARE(tab->info_tank_label->text(), "Tank:\n" + QFileInfo(expected).completeBaseName().toUpper());
    QVERIFY(tab->_observer);
}

void TestTankIconBuilder::saveImageWritesPremiumWithoutBackground() {
    QWidget page;
    auto tab = make_tab(page);
    tab->save_file();
    QCOMPARE(ui->texts.last(), QString("No image loaded."));

    QDir().mkpath(app() + "/images/nation/flat");
    QVERIFY(
        save_png(Image(80, 64, Rgba{200, 0, 0, 255}), app() + "/images/nation/flat/germany.png").isEmpty());
    set_vehicle_data(
        build_vehicle_table({{"germany-G04_PzVI_Tiger_I", false, "germany", "heavyTank", 7, "Tiger"}}));
    write_icon("icons/germany-G04_PzVI_Tiger_I.png", make_icon(80, 64));
    tab->_rebuild_folder_menus();
    tab->set_background_mode("nation");
    QVERIFY(tab->_load_image(app() + "/icons/germany-G04_PzVI_Tiger_I.png"));
    QCOMPARE(tab->info_tank_label->text(), QString("Tank:\nTiger"));
    QCOMPARE(tab->info_prem_label->text(), QString("Premium:\nNo"));
    // Not laid out yet: the carousel size is assumed; once shown, the canvas's own size is used.
    QCOMPARE(tab->p_preview_canvas->picture().size(), QSize(380, 304));
    page.resize(1200, 900);
    page.show();
    QTRY_COMPARE(tab->np_preview_canvas->picture().size(), tab->np_preview_canvas->size());
    QCOMPARE(tab->p_preview_canvas->height(), 260);
    // The preview has the red background in its transparent corner.
    const QImage shown = canvas_image(tab->p_preview_canvas);
    QVERIFY(qRed(shown.pixel(shown.width() / 2 - 30, shown.height() / 2 - 25)) > 150);

    const QString target = app() + "/saved.png";
    tab->dialogs.save_file = [&](const QString&, const QString&) { return target; };
    tab->save_file();
    QCOMPARE(ui->titles.last(), QString("Saved"));
    QCOMPARE(ui->texts.last(), "Image saved to:\n" + target);
    const ImageLoadResult saved = load_image(target);
    QVERIFY(saved.ok());
    QCOMPARE(saved.image.pixel(0, 0).a, uint8_t(0));  // no background
}

void TestTankIconBuilder::backgroundModeShowsItsControls() {
    QWidget page;
    auto tab = make_tab(page);
    QVERIFY(!tab->_bg_right_frame->isVisibleTo(&page));
    tab->set_background_mode("user");
    QVERIFY(tab->_bg_right_frame->isVisibleTo(&page));
    QVERIFY(tab->custom_bg_button->isVisibleTo(&page));
    QCOMPARE(tab->custom_bg_label->text(), QString("None"));
    tab->set_background_mode("nation");
    QVERIFY(tab->nation_menu->isVisibleTo(&page));
    tab->set_background_mode("tier");
    QVERIFY(!tab->nation_menu->isVisibleTo(&page));
    QVERIFY(!tab->nation_label->isVisibleTo(&page));
    QVERIFY(tab->tier_menu->isVisibleTo(&page));
    int opened = 0;
    tab->dialogs.open_type_creator = [&] { ++opened; };
    tab->btn_type_creator->click();
    tab->btn_type_creator->click();
    QCOMPARE(opened, 2);
}

QTEST_MAIN(TestTankIconBuilder)
#include "test_tank_icon_builder.moc"
