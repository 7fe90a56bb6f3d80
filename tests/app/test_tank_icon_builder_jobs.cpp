#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "app/common/job_runner.h"
#include "app/common/qt_image.h"
#include "app/shell/main_application.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/icons/colour_modes.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "support/zip_fixture.h"
#include "tank_icon_builder_fixture.h"

using namespace tarrowind;
using namespace tarrowind::test;

class TestTankIconBuilderJobs : public QObject, TankIconBuilderFixture {
    Q_OBJECT
  private slots:
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void cliBatchRendersWhatTheFreshTabRenders();
    void progressReachesTheRebuiltTab();
    void lateTimersSkipADestroyedTab();
    void watcherReloadsOnlyTheShownFile();
    void batchWritesTheChosenSizesAndReportsDone();
    void extractionWithoutIconsReturnsToReady();
    void downloadWithoutApplicationIdAsksForIt();
    void cancelStopsADownloadThatGetsNoAnswer();
    void extractionOffersTheIconsTheLastPackageMisses();
    void themeChangeHandsJobsToTheNewTab();
    void rebuiltTabCancelsTheRunningBatch();
};

// `tarrowind-cli batch` without a configuration writes, for each icon, exactly the tab's full-size render
// of it in the tab's fresh state, in the column of its vehicle.
void TestTankIconBuilderJobs::cliBatchRendersWhatTheFreshTabRenders() {
    QDir().mkpath(app() + "/json");
    QFile vehicles(app() + "/json/vehicle.json");
    QVERIFY(vehicles.open(QIODevice::WriteOnly));
    vehicles.write(R"({"data": {
        "1": {"tag": "prem_tank", "is_premium": true, "nation": "germany", "type": "heavyTank", "tier": 8},
        "2": {"tag": "plain_tank", "is_premium": false, "nation": "ussr", "type": "mediumTank", "tier": 10}}})");
    vehicles.close();
    // The extracted icons' own size, which the HD carousel keeps, so the batch writes the render unscaled.
    write_icon("images/extracted/prem_tank.png", make_icon(760, 608, 110));
    write_icon("images/extracted/plain_tank.png", make_icon(760, 608, 140));
    // The global adjustments that the tab restores at start count as part of its fresh state.
    ImageAdjustments global;
    global.gold.contrast = 120;
    global.silver.saturation = 80;
    QVERIFY(save_image_adjustments(app(), global, *ui));

    QProcess cli;
    cli.start(QString(TARROWIND_APP_DIR) + "/tarrowind-cli",
              {"batch", "--app-dir", app(), "--sizes", "carousel", "--hd"});
    QVERIFY(cli.waitForFinished(120000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

    QWidget page;
    auto tab = make_tab(page);
    QCOMPARE(tab->column_params(true).adjustments.contrast, 120);
    for (const auto& [name, premium] :
         {std::pair{QString("prem_tank.png"), true}, {"plain_tank.png", false}}) {
        QVERIFY(tab->_load_image(app() + "/images/extracted/" + name));
        const Image expected = tab->render_variant(premium, true);
        const ImageLoadResult written = load_image(app() + "/res/gui/maps/icons/vehicle/x760x608/" + name);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QVERIFY2(written.image == expected, qPrintable(name));
        // The other column renders it differently, so the comparison tells the columns apart.
        QVERIFY(written.image != tab->render_variant(!premium, true));
    }
}

void TestTankIconBuilderJobs::progressReachesTheRebuiltTab() {
    auto page1 = std::make_unique<QWidget>();
    auto old_tab = make_tab(*page1);
    const IconProgressCallback progress = old_tab->_make_progress_callback();
    old_tab.reset();
    page1.reset();
    QWidget page2;
    auto tab = make_tab(page2);
    QCOMPARE(TankIconBuilderTab::_current_tib_instance(), tab.get());
    std::thread worker([&] {
        progress(0, 4, "first.png");
        progress(3, 4, "a_rather_long_icon_file_name.png");
    });
    worker.join();
    QTRY_COMPARE(A::progress_bar(*tab)->value(), 75);
    QVERIFY(A::progress_label(*tab)->text().startsWith("3/4  •  ETA "));
    QCOMPARE(A::file_label(*tab)->text(), QString("a_rather_lo…_file_name.png"));
}

void TestTankIconBuilderJobs::lateTimersSkipADestroyedTab() {
    write_icon("late/one.png", make_icon(40, 32));
    auto page = std::make_unique<QWidget>();
    auto tab = make_tab(*page);
    QVERIFY(tab->_load_image(app() + "/late/one.png"));  // schedules a render 80 ms later
    A::strength_slider(*tab, true, 0)->set(1);
    A::strength_slider(*tab, true, 0)->set(2);  // and a catch-up render
    const QPointer<QTimer> catch_up = A::preview_timer(*tab);
    QVERIFY(catch_up->isActive());
    tab->_stop_watchdog();
    tab.reset();
    QCOMPARE(TankIconBuilderTab::_current_tib_instance(), nullptr);
    QVERIFY(catch_up.isNull());
    // Timers come due in order: once this one has, so would the render 80 ms after the load have.
    bool due = false;
    QTimer::singleShot(80, [&] { due = true; });
    QTRY_VERIFY(due);
    page.reset();
}

void TestTankIconBuilderJobs::watcherReloadsOnlyTheShownFile() {
    write_icon("watch/shown.png", make_icon(40, 32, 100));
    write_icon("watch/other.png", make_icon(40, 32, 100));
    QWidget page;
    auto tab = make_tab(page);
    QVERIFY(tab->_load_image(app() + "/watch/shown.png"));
    QVERIFY(A::watching(*tab));  // started, so every change from here on is reported
    // Written in place, as an image editor saves; then another icon of the folder changes too.
    QFile shown(app() + "/watch/shown.png");
    QVERIFY(shown.open(QIODevice::WriteOnly | QIODevice::Truncate));
    shown.write(encode_png(make_icon(40, 32, 30)));
    shown.close();
    write_icon("watch/other.png", make_icon(40, 32, 60));
    QTRY_COMPARE_WITH_TIMEOUT(A::preview_image(*tab)->pixel(20, 20), make_icon(40, 32, 30).pixel(20, 20),
                              3000);
    // The other icon's change is reported after the shown one's, so a reload it caused would come due
    // before a timer started now.
    bool due = false;
    QTimer::singleShot(150, [&] { due = true; });
    QTRY_VERIFY(due);
    QCOMPARE(A::preview_image(*tab)->pixel(20, 20), make_icon(40, 32, 30).pixel(20, 20));
    // Saved through a temporary file renamed over the icon, as many editors do.
    QVERIFY(save_png(make_icon(40, 32, 170), app() + "/watch/shown.tmp").isEmpty());
    QVERIFY(QFile::remove(app() + "/watch/shown.png"));
    QVERIFY(QFile::rename(app() + "/watch/shown.tmp", app() + "/watch/shown.png"));
    QTRY_COMPARE_WITH_TIMEOUT(A::preview_image(*tab)->pixel(20, 20), make_icon(40, 32, 170).pixel(20, 20),
                              3000);
}

void TestTankIconBuilderJobs::batchWritesTheChosenSizesAndReportsDone() {
    QDir().mkpath(app() + "/json");
    QFile vehicles(app() + "/json/vehicle.json");
    QVERIFY(vehicles.open(QIODevice::WriteOnly));
    vehicles.write(R"({"data": {
        "1": {"tag": "germany-G04_PzVI_Tiger_I", "is_premium": false, "nation": "germany", "type": "heavyTank",
              "tier": 7, "short_name": "Tiger"},
        "2": {"tag": "ussr-R01_IS", "is_premium": true, "nation": "ussr", "type": "heavyTank", "tier": 7}}})");
    vehicles.close();
    write_icon("images/extracted/germany-G04_PzVI_Tiger_I.png", make_icon(760, 608));
    write_icon("images/extracted/ussr-R01_IS.png", make_icon(760, 608));
    QWidget page;
    auto tab = make_tab(page);
    edit_state(*tab, [](TankIconBuilderState& s) {
        s.scale_mode = "hd";
        s.save_type_format = "carousel";
    });
    A::batch_button(*tab, "Save All")->click();
    QVERIFY(A::cancel_button(*tab)->isEnabled());
    QCOMPARE(A::progress_label(*tab)->text(), QString("Saving icons…"));
    A::batch_button(*tab, "Premium")->click();  // refused while the first one runs
    QVERIFY2(ui->titles.last() == "Batch Running", qPrintable(ui->texts.join(" | ")));
    QTRY_COMPARE_WITH_TIMEOUT(A::progress_label(*tab)->text(), QString("Done"), 20000);
    QVERIFY(!A::cancel_button(*tab)->isEnabled());
    QCOMPARE(A::cancel_button(*tab)->text(), QString("Cancel"));
    const QString res = app() + "/res/gui/maps/icons/vehicle/";
    QVERIFY(QFile::exists(res + "x760x608/ussr-R01_IS.png"));
    QVERIFY(!QDir(res + "x240x192").exists());
    QCOMPARE(load_image(res + "x760x608/germany-G04_PzVI_Tiger_I.png").image.width(), 760);

    // Tech Tree ignores "Both Sizes"/"Carousel" and writes its own folder only.
    A::batch_button(*tab, "Tech Tree")->click();
    QTRY_COMPARE_WITH_TIMEOUT(A::progress_label(*tab)->text(), QString("Done"), 20000);
    QVERIFY(QFile::exists(res + "x240x192/ussr-R01_IS.png"));
    QVERIFY(!QDir(res + "x380x304").exists());
}

void TestTankIconBuilderJobs::extractionWithoutIconsReturnsToReady() {
    QWidget page;
    auto tab = make_tab(page);
    tab->_extract_threaded();  // no packages at the default folder, and the folder question is cancelled
    QCOMPARE(A::progress_label(*tab)->text(), QString("Extracting PNGs…"));
    QCOMPARE(A::progress_bar(*tab)->maximum(), 0);  // busy
    QTRY_COMPARE_WITH_TIMEOUT(A::progress_label(*tab)->text(), QString("Ready"), 5000);
    QCOMPARE(A::progress_bar(*tab)->maximum(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(A::flashing(*tab, A::extract_button(*tab)),
                             2000);  // a failed job leaves it flashing
}

void TestTankIconBuilderJobs::downloadWithoutApplicationIdAsksForIt() {
    QWidget page;
    auto tab = make_tab(page);
    int asked = 0;
    tab->dialogs.edit_web_api = [&](const WebApiSettings& current) -> std::optional<WebApiSettings> {
        ++asked;
        if (asked == 1) return std::nullopt;  // cancelled: no download starts
        WebApiSettings edited = current;
        edited.host = "http://127.0.0.1:1";
        edited.application_id = "abc123";
        return edited;
    };
    tab->_download_vehicle_json_threaded();
    QCOMPARE(asked, 1);
    QCOMPARE(load_web_api_settings(app()), WebApiSettings{});
    A::web_api_button(*tab)->click();
    QCOMPARE(asked, 2);
    QCOMPARE(load_web_api_settings(app()).application_id, QString("abc123"));
    QCOMPARE(load_web_api_settings(app()).host, QString("http://127.0.0.1:1"));
}

// A web API that takes the connection and never answers: Cancel beside the progress ends the download,
// which writes nothing and shows no box; the label tells the outcome.
void TestTankIconBuilderJobs::cancelStopsADownloadThatGetsNoAnswer() {
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    QVERIFY(save_web_api_settings(app(), {QString("http://127.0.0.1:%1").arg(silent.serverPort()), "abc123"},
                                  *ui));
    QWidget page;
    auto tab = make_tab(page);
    QPushButton* cancel = A::cancel_button(*tab);
    QVERIFY(!cancel->isEnabled());
    tab->_download_vehicle_json_threaded();
    QVERIFY(cancel->isEnabled());
    QCOMPARE(A::progress_label(*tab)->text(), QString("Downloading vehicle.json…"));
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 10000);
    cancel->click();
    QCOMPARE(cancel->text(), QString("Cancelling…"));
    QTRY_COMPARE_WITH_TIMEOUT(A::progress_label(*tab)->text(), QString("Cancelled"), 10000);
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(cancel->text(), QString("Cancel"));
    QVERIFY2(ui->titles.isEmpty(), qPrintable(ui->titles.join(", ")));
    QVERIFY(!QFileInfo::exists(vehicle_json_path(app())));
}

// After an extraction the newest icon package is checked against the extracted icons: the icons it lacks
// in any of its size folders are offered, and the batch then renders only those. A package that holds
// them all asks nothing; one that cannot be read says so.
void TestTankIconBuilderJobs::extractionOffersTheIconsTheLastPackageMisses() {
    QDir().mkpath(app() + "/json");
    QFile vehicles(app() + "/json/vehicle.json");
    QVERIFY(vehicles.open(QIODevice::WriteOnly));
    vehicles.write(
        R"({"data": {"1": {"tag": "alpha_tank"}, "2": {"tag": "bravo_tank"}, "3": {"tag": "charlie_tank"}}})");
    vehicles.close();
    QStringList extracted;
    for (const QString name : {"alpha_tank.png", "bravo_tank.png", "charlie_tank.png"}) {
        write_icon("images/extracted/" + name, make_icon(40, 32));
        extracted << app() + "/images/extracted/" + name;
    }
    const auto write_package = [&](const QString& name, const std::vector<QByteArray>& entries) {
        std::vector<testing::RawZipMember> members;
        for (const QByteArray& entry : entries)
            members.push_back(testing::honest_member("res/gui/maps/icons/vehicle/" + entry, "x"));
        QFile file(app() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(testing::build_zip(members));
    };
    const auto written = [&] {
        QStringList files;
        for (const QString folder : {"x120x96", "x380x304"})
            for (const QString& name :
                 QDir(app() + "/res/gui/maps/icons/vehicle/" + folder).entryList(QDir::Files))
                files << folder + "/" + name;
        return files;
    };
    QWidget page;
    auto tab = make_tab(page);

    // An older package beside a newer one that lacks bravo's carousel icon and all of charlie's.
    write_package("ICONS-older.wotmod", {});
    QFile older(app() + "/ICONS-older.wotmod");
    QVERIFY(older.open(QIODevice::ReadWrite));
    QVERIFY(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    older.close();
    write_package("ICONS-last.wotmod",
                  {"x120x96/alpha_tank.png", "x380x304/alpha_tank.png", "x120x96/bravo_tank.png"});
    ui->choices = {1};  // "Not Now": nothing is rendered
    A::extraction_done(*tab, extracted);
    QCOMPARE(ui->questions.size(), 1);
    QCOMPARE(ui->questions[0],
             QString("ICONS-last.wotmod does not hold 2 of the 3 extracted icon(s), for example "
                     "those of vehicles a game update added.\nRender only those 2 icon(s) now?"));
    QCOMPARE(ui->choice_buttons[0], QStringList({"Render Missing Icons", "Not Now"}));
    QVERIFY(!tab->batch_running());
    A::extraction_done(*tab, extracted);  // the first button: render them
    QVERIFY(tab->batch_running());
    QTRY_VERIFY_WITH_TIMEOUT(!tab->batch_running(), 30000);
    QCOMPARE(written(), QStringList({"x120x96/bravo_tank.png", "x120x96/charlie_tank.png",
                                     "x380x304/bravo_tank.png", "x380x304/charlie_tank.png"}));
    QVERIFY(ui->texts.contains("Processed 4 images successfully."));

    // A package that holds every extracted icon asks nothing.
    write_package("ICONS-last.wotmod",
                  {"x120x96/alpha_tank.png", "x120x96/bravo_tank.png", "x120x96/charlie_tank.png"});
    ui->questions.clear();
    A::extraction_done(*tab, extracted);
    QVERIFY(ui->questions.isEmpty());

    // A broken one is named in a warning, and nothing starts.
    QFile broken(app() + "/ICONS-last.wotmod");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a package");
    broken.close();
    ui->titles.clear();
    A::extraction_done(*tab, extracted);
    QVERIFY(ui->questions.isEmpty());
    QCOMPARE(ui->titles, QStringList({"Missing Icons"}));
    QVERIFY(ui->texts.last().startsWith("ICONS-last.wotmod cannot be read"));
    QVERIFY(!tab->batch_running());
}

void TestTankIconBuilderJobs::themeChangeHandsJobsToTheNewTab() {
    write_icon("images/extracted/one.png", make_icon(40, 32));
    QMainWindow window;
    MainApplication shell(&window);
    TankIconBuilderTab* old_tab = shell.tank_icon_builder_instance();
    QVERIFY(A::watching(*old_tab));
    const IconProgressCallback progress = old_tab->_make_progress_callback();
    A::strength_slider(*old_tab, true, 0)->set(3);
    A::strength_slider(*old_tab, true, 0)->set(4);  // a catch-up render is pending
    shell._change_theme("Light Modern");
    TankIconBuilderTab* tab = shell.tank_icon_builder_instance();
    QCOMPARE(TankIconBuilderTab::_current_tib_instance(), tab);
    QVERIFY(tab->state().image_path.endsWith("one.png"));  // rebuilt from the start-up data
    progress(1, 2, "one.png");
    QTRY_COMPARE(A::progress_bar(*tab)->value(), 50);
    // Timers come due in order: once this one has, so would the old tab's catch-up render have.
    bool due = false;
    QTimer::singleShot(60, [&] { due = true; });
    QTRY_VERIFY(due);
}

// A batch started before a theme change: the rebuilt tab starts idle, takes up the batch with its first
// progress and can cancel it.
void TestTankIconBuilderJobs::rebuiltTabCancelsTheRunningBatch() {
    QMainWindow window;
    MainApplication shell(&window);
    const IconProgressCallback progress = shell.tank_icon_builder_instance()->_make_progress_callback();
    const JobRunner::CancelFlag flag =
        shell.jobs().start_batch(ui, [](Interaction&, const JobRunner::CancelFlag& cancel) {
            while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    QVERIFY(flag);
    shell._change_theme("Light Modern");
    TankIconBuilderTab* tab = shell.tank_icon_builder_instance();
    tab->set_interaction(ui);
    QVERIFY(!A::cancel_button(*tab)->isEnabled());
    QCOMPARE(A::progress_label(*tab)->text(), QString("Ready"));
    A::batch_button(*tab, "Save All")->click();  // a second batch is refused
    QCOMPARE(ui->titles.last(), QString("Batch Running"));

    progress(1, 10, "one.png");
    QTRY_VERIFY(A::cancel_button(*tab)->isEnabled());
    QCOMPARE(A::cancel_button(*tab)->text(), QString("Cancel"));
    A::cancel_button(*tab)->click();
    QCOMPARE(A::cancel_button(*tab)->text(), QString("Cancelling…"));
    QVERIFY(flag->load());
    QTRY_COMPARE(A::progress_label(*tab)->text(), QString("Cancelled"));
    QVERIFY(!A::cancel_button(*tab)->isEnabled());
    QCOMPARE(A::cancel_button(*tab)->text(), QString("Cancel"));
    QVERIFY(!shell.jobs().batch_cancel_flag());
}

QTEST_MAIN(TestTankIconBuilderJobs)
#include "test_tank_icon_builder_jobs.moc"
