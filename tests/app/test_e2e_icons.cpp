// The tank icon road through the real window: extract the icons from the demo packages, with the demo
// vehicle list in place pick a mode and the nation backgrounds, save the tech tree icons, pack them, and
// read the package back with independent tools.

#include <QComboBox>
#include <QLabel>
#include <QMutex>
#include <QtTest>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "tank_icon_builder_access.h"
#include "test_e2e_support.h"

namespace {

// The tab's jobs talk to the person from worker threads, so the script keeps its log under a lock.
class ScriptedPerson : public tarrowind::Interaction {
  public:
    QString folder;
    QString name;

    void message(Kind, const QString& title, const QString& text) override {
        QMutexLocker lock(&mutex_);
        log_ << title + ": " + text;
    }
    bool ask_yes_no(const QString&, const QString&) override { return true; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return folder; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override { return name; }

    QStringList log() const {
        QMutexLocker lock(&mutex_);
        return log_;
    }
    bool saw(const QString& title) const {
        return !log().filter(QRegularExpression("^" + title + ":")).isEmpty();
    }

  private:
    mutable QMutex mutex_;
    QStringList log_;
};

}  // namespace

class TestE2eIcons : public QObject {
    Q_OBJECT
  private slots:
    void demoPackagesBecomeAnIconMod();
};

void TestE2eIcons::demoPackagesBecomeAnIconMod() {
    e2e::AppFolder app;
    QVERIFY(app.ok);
    QVERIFY(QDir().mkpath(app.file("json")));
    QVERIFY(QFile::copy(app.file("demo/vehicle.json"), app.file("json/vehicle.json")));
    e2e::Window window;
    auto person = std::make_shared<ScriptedPerson>();
    person->folder = app.file("demo");
    person->name = "E2E";
    tarrowind::TankIconBuilderTab* tab = window.app.tank_icon_builder_instance();
    tab->set_interaction(person);
    QWidget* page = window.app.tab_tib;
    window.app.notebook->setCurrentWidget(page);

    // No game in the default folder: the person points at the demo packages.
    QVERIFY(e2e::click(page, "Extract PNGs"));
    QTRY_VERIFY2_WITH_TIMEOUT(person->saw("Done"), qPrintable(person->log().join(" | ")), 15000);
    // The tab takes up the new icons on the UI thread after the job has reported; wait for it to settle.
    QTRY_COMPARE(tarrowind::TibTestAccess::progress_label(*tab)->text(), QString("Ready"));
    QCOMPARE(QDir(app.file("images/extracted")).entryList({"*.png"}, QDir::Files).size(), 33);
    QVERIFY(person->saw("Missing Files"));  // two of the four packages exist

    QComboBox* mode = tarrowind::TibTestAccess::mode_menu(*tab, false);
    const int steel = mode->findText("steel");
    QVERIFY(steel >= 0);
    mode->setCurrentIndex(steel);
    emit mode->activated(steel);
    QCOMPARE(tab->state().non_premium.mode, QString("steel"));
    QVERIFY(e2e::click(page, "Nation"));
    QCOMPARE(tab->state().nation_set, QString("Demo"));
    QCOMPARE(tarrowind::TibTestAccess::set_menu(*tab, tarrowind::tib::SetKind::Nation)->currentText(),
             QString("Demo"));

    QVERIFY(e2e::click(page, "Tech Tree"));
    QTRY_VERIFY2_WITH_TIMEOUT(person->saw("Success"), qPrintable(person->log().join(" | ")), 20000);
    QCOMPARE(QDir(app.file("res/gui/maps/icons/vehicle/x120x96")).entryList({"*.png"}, QDir::Files).size(),
             33);

    QVERIFY(e2e::click(page, "Create .wotmod"));
    const QString package = app.file("ICONS-E2E.wotmod");
    QTRY_VERIFY2_WITH_TIMEOUT(person->log().filter("created successfully").size() == 1,
                              qPrintable(person->log().join(" | ")), 15000);
    QVERIFY2(QFile::exists(package), qPrintable(person->log().join(" | ")));

    const std::optional<QStringList> entries = e2e::archive_entries(package);
    QVERIFY2(entries, "the package does not open");
    const QStringList files = entries->filter(QRegularExpression("[^/]$"));
    QCOMPARE(files.size(), 33);
    QVERIFY(files.contains("res/gui/maps/icons/vehicle/x120x96/usa-A90_Ridgeback.png"));
    QVERIFY(files.filter("x380x304").isEmpty());
    QVERIFY(e2e::archive_intact(package));

    // Each icon sits on its own nation's backdrop, found through the vehicle list.
    const QString folder = "res/gui/maps/icons/vehicle/x120x96/";
    const auto usa = e2e::pillow_stats(package, folder + "usa-A90_Ridgeback.png", QColor(40, 60, 110));
    if (!usa) QSKIP(e2e::NO_PILLOW);
    const auto ussr = e2e::pillow_stats(package, folder + "ussr-R90_Taiga.png", QColor(120, 30, 30));
    const auto usa_on_red = e2e::pillow_stats(package, folder + "usa-A90_Ridgeback.png", QColor(120, 30, 30));
    QCOMPARE(usa->value("format"), QString("PNG"));
    QCOMPARE(usa->value("width"), QString("120"));
    QCOMPARE(usa->value("height"), QString("96"));
    QCOMPARE(usa->value("clear"), QString("0"));
    QVERIFY2(usa->value("near").toInt() > 2000, qPrintable(usa->value("near")));
    QVERIFY2(ussr->value("near").toInt() > 2000, qPrintable(ussr->value("near")));
    QCOMPARE(usa_on_red->value("near"), QString("0"));
}

QTEST_MAIN(TestE2eIcons)
#include "test_e2e_icons.moc"
