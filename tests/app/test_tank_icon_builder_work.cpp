// The tank icon builder keeps the user's work: undo and redo over the design, cancelled configuration
// dialogs that change nothing, dropped pictures taken as picked ones.
#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "app/common/qt_image.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_ingame.h"
#include "core/icons/column_recolour.h"
#include "core/icons/icon_ingame_view.h"
#include "core/icons/icon_package.h"
#include "core/icons/image_processor.h"
#include "support/zip_listing.h"
#include "tank_icon_builder_fixture.h"

using namespace tarrowind;
using namespace tarrowind::test;

namespace {

// Delivers the enter and drop events straight to the widget, with no real mouse. sendEvent returns
// only after the handler has run, so the mime data on the stack outlives both events. QVERIFY
// leaves only this helper when the enter event is refused: the failure is recorded, no drop is
// sent, and the calling test goes on.
void drop_file(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// A mouse drag of a slider through several positions, released at the end.
void drag(QSlider* slider, std::initializer_list<int> positions) {
    // The down and up calls emit sliderPressed and sliderReleased around the value changes, which
    // is how a real drag looks to the tab. Without them each setValue would look like a separate
    // change.
    slider->setSliderDown(true);
    for (const int p : positions) slider->setValue(p);
    slider->setSliderDown(false);
}

}  // namespace

// Each slot is one test on a fresh fixture. The tests script the user's answers through ui (names,
// yes, choices) and read back what was asked from its lists of titles, texts and questions. The
// helpers under A reach the tab's own controls. QObject has to stay the first base class, as moc
// requires.
class TestTankIconBuilderWork : public QObject, TankIconBuilderFixture {
    Q_OBJECT
  private slots:
    // Qt Test calls init before every test slot and cleanup after it, also when the test failed,
    // so files and scripted answers are set up anew for each test.
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    // The "In game" view of a column follows its sliders: its picture is the core's view of the column's
    // render of the open icon, beside its neighbours rendered with the same column.
    void ingameViewFollowsTheColumn() {
        // Only alpha and bravo get a row. charlie_tank is left out, so the view also has to cope
        // with a neighbour whose file name is not in the vehicle table.
        set_vehicle_data(build_vehicle_table({{"alpha_tank", false, "ussr", "heavyTank", 8, "Alpha"},
                                              {"bravo_tank", true, "germany", "mediumTank", 9, "Bravo"}}));
        QStringList files;
        uint8_t shade = 90;
        for (const QString name : {"alpha_tank.png", "bravo_tank.png", "charlie_tank.png"}) {
            // The shade is raised before it is used, giving 120, 150 and 180. Three different
            // pictures make a swapped or missing neighbour change the expected image.
            write_icon("images/extracted/" + name, make_icon(76, 60, shade += 30));
            files << app() + "/images/extracted/" + name;
        }
        QWidget page;
        auto tab = make_tab(page);
        page.resize(1280, 960);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        tib::ColumnPanel& premium = A::column(*tab, true);
        // The view is opened before an icon is loaded, so both the load and the slider change
        // below have to reach a view that is already open. The button is found by object name;
        // renaming it makes findChild return null here.
        premium.widget()->findChild<QPushButton*>("ingame_toggle")->click();
        QVERIFY(tab->_load_image(files[1]));
        A::strength_slider(*tab, true, 1)->set(40);

        // The parameters are read from the tab after the slider was moved, so the expected picture
        // uses the column's full settings and not just the 40 set above.
        const RecolourParams params = recolour_params(tab->column_params(true));
        const auto render = [&](const QString& path) { return apply_filter(load_image(path).image, params); };
        // Index 1 is bravo, the open icon. The entries of before and after are used as paths
        // below: cells loads each one and cuts the file name out for the vehicle lookup.
        const IngameNeighbourNames names = ingame_neighbour_names(files, 1);
        const auto cells = [&](const QStringList& paths) {
            std::vector<IngameCell> out;
            for (const QString& path : paths) {
                const QString name = QFileInfo(path).fileName();
                out.push_back(ingame_cell(render(path), get_vehicle_info_by_filename(name), name, false));
            }
            return out;
        };
        // The expected view is built from core functions alone, without a widget. Both sides are
        // converted to ARGB32 because QImage compares the format as well as the pixels.
        const QImage expected =
            to_qimage(render_ingame_view(render(files[1]), get_vehicle_info_by_filename("bravo_tank.png"),
                                         "bravo_tank.png", cells(names.before), cells(names.after), false))
                .convertToFormat(QImage::Format_ARGB32);
        // Polls instead of comparing once, so a view that is redrawn only after control returns to
        // the event loop still passes.
        QTRY_COMPARE(premium.ingame()->picture().convertToFormat(QImage::Format_ARGB32), expected);
    }

    void undoAndRedoStepThroughUserActions() {
        write_icon("icons/a.png", make_icon(76, 61));
        write_icon("icons/b.png", make_icon(76, 61, 90));
        QWidget page;
        auto tab = make_tab(page);
        tab->open_file(app() + "/icons/a.png");
        // Taken after the icon was opened. The next check shows that opening an icon is no undo
        // step, so this is the state that three undos must lead back to, apart from the image
        // path.
        const TankIconBuilderState start = tab->state();
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(0));

        // One drag through many positions is one step; so is a mode choice and a background mode.
        ValueSlider* intensity = A::strength_slider(*tab, true, 0);
        // The slider counts in hundredths: position 4500 is read back as a strength of 45.0. The
        // three positions before it must leave no step of their own.
        drag(intensity, {2000, 3000, 4000, 4500});
        QCOMPARE(tab->column_params(true).strengths.intensity, 45.0);
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(1));
        QComboBox* modes = A::mode_menu(*tab, false);
        // activated is the signal a combo box sends when the user picks an entry. setCurrentIndex
        // does not send it, so the test emits it by hand to count as a user action.
        emit modes->activated(modes->findText("gold"));
        QCOMPARE(tab->column_params(false).mode, QString("gold"));
        A::background_radios(*tab)[1]->click();
        QCOMPARE(tab->state().background_mode, BackgroundMode::Nation);
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(3));
        QCOMPARE(page.toolTip(), QString::fromUtf8("Undo: 3 steps \u00b7 Redo: 0 steps"));

        // Stepping to another icon is no step, and undo keeps the icon being judged.
        tab->next_image();
        // The path is kept because every undo below must leave it alone. after_all then holds all
        // three edits together with b.png, and the redo check further down compares against it.
        const QString judged = tab->state().image_path;
        QVERIFY(judged.endsWith("b.png"));
        const TankIconBuilderState after_all = tab->state();

        // Keyboard focus is only real in an active window, so the page has to be shown and
        // activated before setFocus and the key clicks mean anything.
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QWidget* focus = A::strength_slider(*tab, false, 1);
        focus->setFocus();
        // The key goes to a slider and not to the page, so the shortcut has to work while a
        // control of the tab has the focus. Steps come back in reverse order: background first,
        // then mode, then the drag.
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tab->state().background_mode, BackgroundMode::None);
        QCOMPARE(tab->column_params(false).mode, QString("gold"));
        tab->undo();
        QCOMPARE(tab->column_params(false), start.non_premium);
        QCOMPARE(A::mode_menu(*tab, false)->currentText(), start.non_premium.mode);
        tab->undo();
        QCOMPARE(tab->column_params(true), start.premium);
        // The knob is checked as well as the state, since an undo that restored only the data
        // would leave the slider showing 45.
        QCOMPARE(intensity->position(), start.premium.strengths.intensity);
        QCOMPARE(tab->state().image_path, judged);
        tab->undo();  // nothing more to undo
        QCOMPARE(page.toolTip(), QString::fromUtf8("Undo: 0 steps \u00b7 Redo: 3 steps"));

        // Ctrl+Y and Ctrl+Shift+Z both redo. Three key presses replay the three undone steps, and
        // the full state must then equal after_all, image path included.
        QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(tab->state(), after_all);

        // A new action drops what could be redone; the history survives into a fresh tab with the state.
        tab->undo();
        // The undo just before took back the Nation background and left it ready for redo.
        // Choosing another background is a new action, so that redo has to go.
        A::background_radios(*tab)[2]->click();
        QVERIFY(!tab->undo_history().can_redo());
        QWidget page2;
        auto fresh = make_tab(page2);
        // The state goes in first and the history after it. The undo in the fresh tab takes back
        // the last background choice only, which is why the gold mode is still there afterwards.
        fresh->set_state(tab->state());
        fresh->set_undo_history(tab->undo_history());
        QCOMPARE(fresh->undo_history(), tab->undo_history());
        fresh->undo();
        QCOMPARE(fresh->state().background_mode, BackgroundMode::None);
        QCOMPARE(fresh->column_params(false).mode, QString("gold"));
    }

    void configurationLoadIsOneStep() {
        // First differs from the defaults in mode, contrast and background, so loading it changes
        // three settings at once. The names list supplies the answer to save_config's name
        // question.
        ConfigSettings saved;
        saved.premium.mode = "ruby";
        saved.premium.strengths.contrast = 150;
        saved.background_mode = BackgroundMode::Tier;
        ui->names = {QString("First")};
        save_config(app(), saved, {}, *ui);
        ui->names = {QString("Second")};
        save_config(app(), ConfigSettings{}, {}, *ui);
        QWidget page;
        auto tab = make_tab(page);
        QComboBox* menu = A::config_menu(*tab);
        const TankIconBuilderState before = tab->state();
        // The loaded settings must count as one step, and a single undo must bring back the whole
        // earlier state, not just the premium mode checked here.
        emit menu->activated(menu->findText("First"));
        QCOMPARE(tab->column_params(true).mode, QString("ruby"));
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(1));
        tab->undo();
        QCOMPARE(tab->state(), before);
    }

    // Cancel in the name dialog of Save or Update, or No to Delete, leaves the store and every unsaved
    // edit in both columns as they were.
    void cancelledConfigurationDialogsKeepTheEdits() {
        ConfigSettings stored;
        stored.premium.strengths.intensity = 30;
        ui->names = {QString("Kept")};
        save_config(app(), stored, {}, *ui);
        QWidget page;
        auto tab = make_tab(page);
        // A new tab opens with the stored configuration selected, so Update and Delete have
        // something to act on.
        QCOMPARE(tab->state().config, QString("Kept"));
        QFile file(data_file_path(app()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes of the store are the reference. Comparing bytes also catches a cancelled
        // dialog that rewrites the file with equal settings in another form.
        const QByteArray document = file.readAll();
        file.close();

        A::strength_slider(*tab, true, 0)->set(77);
        A::strength_slider(*tab, false, 2)->set(140);
        const TankIconBuilderState edited = tab->state();
        // Delete comes last because it switches ui->yes to false and leaves it so; the part after
        // the loop has to set it back to true.
        const std::pair<const char*, std::function<void()>> dialogs[] = {
            {"Save", [&] { tab->_save_cfg(); }},
            {"Update", [&] { tab->_update_cfg(); }},
            {"Delete",
             [&] {
                 ui->yes = false;
                 tab->_delete_cfg();
             }},
        };
        for (const auto& [name, run] : dialogs) {
            ui->names.clear();  // the name dialog is cancelled
            run();
            QVERIFY2(tab->state() == edited, name);
            // The file is opened again by path on every round, so the check reads what is on disk
            // now. It must be closed each time, because opening an open QFile fails.
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), document);
            file.close();
        }

        // Yes to Delete does delete it.
        ui->yes = true;
        tab->_delete_cfg();
        // With the only configuration gone, the state's config field holds this marker in place of
        // a name.
        QCOMPARE(tab->state().config, NO_CONFIGS_SAVED);
    }

    void droppedPicturesAreTakenAsPickedOnes() {
        write_icon("icons/a.png", make_icon(76, 61));
        write_icon("icons/b.png", make_icon(76, 61, 90));
        write_icon("icons/c.png", make_icon(76, 61, 60));
        write_icon("backgrounds/custom.png", Image(90, 70, Rgba{30, 160, 90, 255}));
        QWidget page;
        auto tab = make_tab(page);
        // Three widgets take an icon: both canvases and the open button. Each drop uses another
        // file, so an ignored drop would leave the previous path and fail.
        const std::pair<QWidget*, const char*> targets[] = {
            {A::canvas(*tab, true), "icons/a.png"},
            {A::canvas(*tab, false), "icons/b.png"},
            {A::open_button(*tab), "icons/c.png"},
        };
        for (const auto& [target, icon] : targets) {
            drop_file(target, app() + "/" + icon);
            QCOMPARE(tab->state().image_path, app() + "/" + icon);
        }
        QCOMPARE(A::filtered_files(*tab).size(), 3);

        // Something that is no picture is refused while it hovers; a broken picture says why.
        QFile text(app() + "/notes.txt");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(text.fileName())});
        // The event is sent by hand because drop_file expects acceptance. Here the enter event
        // must be refused.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(A::canvas(*tab, true), &enter);
        QVERIFY(!enter.isAccepted());
        QFile broken(app() + "/broken.png");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // The .png name gets this file past the hover check; only loading it can fail. The error
        // must be shown and c.png must stay the open icon.
        drop_file(A::canvas(*tab, true), broken.fileName());
        QCOMPARE(ui->titles.last(), QString("Error"));
        QVERIFY(ui->texts.last().startsWith("Could not open image:"));
        QCOMPARE(tab->state().image_path, app() + "/icons/c.png");

        // On the custom background slot the picture becomes the custom background, one undo step.
        tab->set_background_mode(BackgroundMode::User);
        // The label shows the bare file name while the state keeps the full path. One undo must
        // empty the path again.
        drop_file(A::custom_background_button(*tab), app() + "/backgrounds/custom.png");
        QCOMPARE(tab->state().custom_background_path, app() + "/backgrounds/custom.png");
        QCOMPARE(A::custom_background_label(*tab)->text(), QString("custom.png"));
        tab->undo();
        QCOMPARE(tab->state().custom_background_path, QString());
    }

    // The package road: the success box with its next steps, one replace question (No asks for another
    // name), icons the last batch did not write left out or cleared, and res/ cleared on request.
    void iconPackageAsksBeforeReplacingAndWarnsOfOldIcons() {
        const QString tech = "gui/maps/icons/vehicle/x120x96/";
        write_icon("res/" + tech + "a.png", make_icon(120, 96));
        QWidget page;
        auto tab = make_tab(page);
        const QString pack = app() + "/ICONS-pack.wotmod";
        // A package that cannot be read gives an empty list, so the contains checks fail on it
        // instead of crashing.
        const auto entries = [](const QString& path) {
            return testing::zip_entry_names(path).value_or(QStringList());
        };
        // The titles list is never emptied, so the number passed in is the running total of
        // success boxes: 1 for the first package, 5 for the last. The wait is needed because
        // packing may finish after the click returns.
        const auto create = [&](int expected_successes) {
            A::wotmod_button(*tab)->click();
            QTRY_COMPARE(int(ui->titles.count("Success")), expected_successes);
        };
        ui->names = {QString("pack")};
        create(1);
        QCOMPARE(ui->questions.last(), QString(".wotmod file 'ICONS-pack.wotmod' created successfully."));
        QVERIFY(ui->choice_buttons.last().contains("Open Folder"));
        QVERIFY(entries(pack).contains("res/" + tech + "a.png"));

        // No to replacing keeps the old package and asks for another name; Yes replaces it.
        QFile old_file(pack);
        QVERIFY(old_file.open(QIODevice::ReadOnly));
        const QByteArray old_bytes = old_file.readAll();
        old_file.close();
        write_icon("res/" + tech + "b.png", make_icon(120, 96, 80));
        ui->yes = false;
        // The first name meets the existing package, No is answered, and the second name is taken
        // from the list.
        ui->names = {QString("pack"), QString("other")};
        create(2);
        // Searched in the whole list, because the success box is recorded after the replace
        // question and is the last entry by now.
        QVERIFY(ui->questions.contains("Replace ICONS-pack.wotmod?\nIt is in " +
                                       QDir::toNativeSeparators(app())));
        QVERIFY(entries(app() + "/ICONS-other.wotmod").contains("res/" + tech + "b.png"));
        QVERIFY(old_file.open(QIODevice::ReadOnly));
        QCOMPARE(old_file.readAll(), old_bytes);
        old_file.close();
        ui->yes = true;
        ui->names = {QString("pack")};
        create(3);
        QVERIFY(entries(pack).contains("res/" + tech + "b.png"));
        // Neither zip files nor temp_ entries may be left in the folder after three packages,
        // hidden ones included.
        QCOMPARE(QDir(app()).entryList({"*.zip", "temp_*"}, QDir::AllEntries | QDir::Hidden), QStringList());

        // After a batch that wrote b.png only, a.png is an old icon: left out, cleared, or the road stops.
        tib_last_batch_written() = QStringList{tech + "b.png"};
        // Choices are given by button position: 0 leaves old icons out of the package, 1 deletes
        // them from res/, 2 cancels. Leaving out keeps a.png on disk, as checked below.
        ui->choices = {0};
        ui->names = {QString("fresh")};
        create(4);
        QVERIFY(
            ui->questions.contains("res/ holds 1 icon(s) that the last batch did not write. They would go "
                                   "into the package as well."));
        QCOMPARE(entries(app() + "/ICONS-fresh.wotmod"), QStringList({"res/" + tech + "b.png"}));
        QVERIFY(QFile::exists(app() + "/res/" + tech + "a.png"));
        const int asked = int(ui->questions.size());
        ui->choices = {2};
        // Clicked directly, since create would wait for a success box that must not come. The
        // count is compared at once, so the question has to be asked within the click.
        A::wotmod_button(*tab)->click();
        QCOMPARE(int(ui->questions.size()), asked + 1);  // Cancel: no name asked, nothing made
        ui->choices = {1};
        ui->names = {QString("cleared")};
        create(5);
        QVERIFY(!QFile::exists(app() + "/res/" + tech + "a.png"));
        QVERIFY(!entries(app() + "/ICONS-cleared.wotmod").contains("res/" + tech + "a.png"));

        // Clearing res/ asks first.
        ui->yes = false;
        A::clear_res_button(*tab)->click();
        QVERIFY(QFile::exists(app() + "/res/" + tech + "b.png"));
        // The count is 1 because a.png was cleared by the previous package and only b.png is left.
        QVERIFY(ui->questions.last().startsWith("Delete the res/ folder with its 1 icon(s)?"));
        ui->yes = true;
        A::clear_res_button(*tab)->click();
        QVERIFY(!QDir(app() + "/res").exists());
        // The record of the last batch goes together with the folder; it names files that no
        // longer exist.
        QVERIFY(!tib_last_batch_written());
    }

    // The stored game folder's packages are where the extraction looks first and what it offers.
    void extractionStartsInTheStoredGameFolder() {
        const QString game = app() + "/game";
        // Builds a minimal game folder, with a packages folder and a version file, before it is
        // stored. The tab is made afterwards, so the stored folder is already there.
        QDir().mkpath(game + "/res/packages");
        QFile version(game + "/version.xml");
        QVERIFY(version.open(QIODevice::WriteOnly));
        version.write("<version.xml><version>v.1.24.0.0 #1</version></version.xml>");
        version.close();
        QVERIFY(save_game_folder(app(), game, *ui));
        QWidget page;
        auto tab = make_tab(page);
        tab->_extract_threaded();
        // The whole list is compared, so exactly one folder dialog may open, and in the packages
        // folder. Both checks poll because the extraction may go on after the call returns.
        QTRY_COMPARE(ui->folder_starts, QStringList{QDir::toNativeSeparators(game + "/res/packages")});
        QTRY_COMPARE(A::progress_label(*tab)->text(), QString("Ready"));
    }
};

QTEST_MAIN(TestTankIconBuilderWork)
#include "test_tank_icon_builder_work.moc"
