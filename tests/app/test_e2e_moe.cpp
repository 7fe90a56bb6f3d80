// The marks-of-excellence road through the real window: design a mark with a sample shape picture, write
// the DDS set, package it from the insignia browser, and read the package back with independent tools.

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include "app/tabs/insignia/tab_insignia.h"
#include "test_e2e_support.h"

class TestE2eMoe : public QObject {
    Q_OBJECT
  private slots:
    void markDesignBecomesAModForEveryNation();
};

void TestE2eMoe::markDesignBecomesAModForEveryNation() {
    e2e::AppFolder app;
    QVERIFY(app.ok);
    e2e::Window window;
    e2e::DialogAnswerer answers;
    QWidget* moe = window.app.tab_moe;
    window.app.notebook->setCurrentWidget(moe);

    // A star picture from the shipped samples as the shape, on a transparent ground.
    answers.file = app.file("images/Shape/star.png");
    QVERIFY(e2e::click(moe, "Shape Image"));
    QVERIFY(e2e::click(moe, "Use Image as Shape"));
    QVERIFY(e2e::click(moe, "Use Transparent Background"));

    answers.texts = {"Demo Star"};
    QVERIFY(e2e::click(moe, "Create DDS Set"));
    for (int level = 1; level <= 3; ++level)
        QVERIFY2(QFile::exists(app.file(QString("images/Insignia/Demo Star_%1.dds").arg(level))),
                 qPrintable(answers.messages.join(" | ")));
    QVERIFY(!QFile::exists(app.file("Demo Star_1.png")));  // the temporary renders are gone
    // The new set is the one the browser offers for packaging.
    QTRY_VERIFY(window.app.insignia_widget()->count_label->text().contains("Demo Star"));

    answers.texts = {"E2E-Marks"};
    QVERIFY(e2e::click(moe, "Create MOE Mod"));
    const QString package = app.file("E2E-Marks.wotmod");
    QVERIFY2(QFile::exists(package), qPrintable(answers.messages.join(" | ")));
    QVERIFY(answers.last_message().startsWith("Success"));
    QVERIFY(QDir(app.path()).entryList({"temp_*"}, QDir::Dirs).isEmpty());

    const std::optional<QStringList> entries = e2e::archive_entries(package);
    QVERIFY2(entries, "the package does not open");
    const QStringList files = entries->filter(QRegularExpression("[^/]$"));
    QCOMPARE(files.size(), 30);
    for (const char* nation : {"usa", "ussr", "france_uk", "italian", "china"})
        for (int level = 1; level <= 3; ++level)
            QVERIFY(files.contains(
                QString("res/gui/maps/vehicles/decals/insignia/gun_%1_%2.dds").arg(nation).arg(level)));
    QVERIFY(e2e::archive_intact(package));

    // Level 3 shows three stars in the sample's gold over a clear ground.
    const auto stats = e2e::pillow_stats(package, "res/gui/maps/vehicles/decals/insignia/gun_sweden_3.dds",
                                         QColor(235, 200, 60));
    if (!stats) QSKIP(e2e::NO_PILLOW);
    QCOMPARE(stats->value("format"), QString("DDS"));
    QCOMPARE(stats->value("width"), QString("256"));
    QCOMPARE(stats->value("height"), QString("256"));
    QVERIFY2(stats->value("clear").toInt() > 30000, qPrintable(stats->value("clear")));
    QVERIFY2(stats->value("near").toInt() > 1500, qPrintable(stats->value("near")));
}

QTEST_MAIN(TestE2eMoe)
#include "test_e2e_moe.moc"
