// The cap circle road through the real window: choose a pattern and its colour, create the mod, and read
// the package back with independent tools.

#include <QComboBox>
#include <QtTest>

#include "e2e_box_watch.h"
#include "test_e2e_support.h"

// There is no shared fixture: each test creates its own application folder, window and dialog
// answers, so the packages of one cannot clash with those of the other.
class TestE2eCapCircle : public QObject {
    Q_OBJECT
  private slots:
    void patternBecomesTheCircleTexture();
    void samePackageNameAsksBeforeReplacing();
};

void TestE2eCapCircle::patternBecomesTheCircleTexture() {
    // Declared before the window, so it is destroyed after it and the folder outlasts everything
    // that uses it.
    e2e::AppFolder app;
    QVERIFY(app.ok);
    e2e::Window window;
    e2e::DialogAnswerer answers;
    QWidget* tab = window.app.tab_cap;
    window.app.notebook->setCurrentWidget(tab);

    auto* pattern = tab->findChild<QComboBox*>("pattern_var");
    QVERIFY(pattern);
    pattern->setCurrentText("Checkerboard");
    // Set before the click, which opens the colour dialog and waits for its answer.
    answers.colour = QColor(200, 30, 30);
    QVERIFY(e2e::click(tab, "Pattern Color 1"));

    // The name typed here becomes part of the file name: E2E gives CapCircle-E2E.wotmod.
    answers.texts = {"E2E"};
    QVERIFY(e2e::click(tab, "Create Mod"));
    const QString package = app.file("CapCircle-E2E.wotmod");
    QVERIFY2(QFile::exists(package), qPrintable(answers.messages.join(" | ")));
    QVERIFY(answers.last_message().startsWith("Success"));

    const std::optional<QStringList> entries = e2e::archive_entries(package);
    QVERIFY2(entries, "the package does not open");
    // Folder entries end in a slash and are filtered out; exactly one file may remain.
    QCOMPARE(entries->filter(QRegularExpression("[^/]$")),
             QStringList{"res/content/Interface/CheckPoint/circle.dds"});
    QVERIFY(e2e::archive_intact(package));

    const auto stats =
        e2e::pillow_stats(package, "res/content/Interface/CheckPoint/circle.dds", QColor(200, 30, 30));
    // Without these figures the rest is skipped, but the checks of the package above have already
    // run.
    if (!stats) QSKIP(e2e::NO_PILLOW);
    QCOMPARE(stats->value("format"), QString("DDS"));
    QCOMPARE(stats->value("width"), QString("256"));
    QCOMPARE(stats->value("height"), QString("256"));
    // The picture has 256 x 256 = 65536 pixels, so the bound asks for about 1.5 percent of them.
    QVERIFY2(stats->value("near").toInt() > 1000, qPrintable(stats->value("near")));
}

// The success box offers the next steps; "Create Mod" under a name in use asks first: Yes replaces the
// package, No keeps it and asks for another name.
void TestE2eCapCircle::samePackageNameAsksBeforeReplacing() {
    e2e::AppFolder app;
    QVERIFY(app.ok);
    e2e::Window window;
    e2e::DialogAnswerer answers;
    e2e::BoxWatch watch;
    QWidget* tab = window.app.tab_cap;
    window.app.notebook->setCurrentWidget(tab);
    auto* pattern = tab->findChild<QComboBox*>("pattern_var");
    QVERIFY(pattern);

    const QString package = app.file("CapCircle-Twice.wotmod");
    // Reads the package anew on each call; a file that cannot be opened gives an empty array.
    const auto bytes = [&] {
        QFile f(package);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    answers.texts = {"Twice"};
    QVERIFY(e2e::click(tab, "Create Mod"));
    QVERIFY2(QFile::exists(package), qPrintable(answers.messages.join(" | ")));
    QCOMPARE(watch.boxes, QStringList{"Success [OK|Install|Open Folder]"});
    const QByteArray checkerboard = bytes();

    pattern->setCurrentText("Hex Grid");
    // Cleared so that the next comparison sees only the boxes of this round.
    watch.boxes.clear();
    answers.texts = {"Twice"};
    QVERIFY(e2e::click(tab, "Create Mod"));
    QCOMPARE(watch.boxes, QStringList({"Replace [Yes|No]", "Success [OK|Install|Open Folder]"}));
    const QByteArray hex_grid = bytes();
    QVERIFY(hex_grid != checkerboard);

    pattern->setCurrentText("Dots");
    watch.boxes.clear();
    watch.refuse_replace = 1;
    // The first name clashes and is refused, so the second answers the repeated question.
    answers.texts = {"Twice", "Other"};
    QVERIFY(e2e::click(tab, "Create Mod"));
    QCOMPARE(watch.boxes, QStringList({"Replace [No]", "Success [OK|Install|Open Folder]"}));
    QVERIFY(QFile::exists(app.file("CapCircle-Other.wotmod")));
    // The refused package still holds the hex grid, not the dots.
    QCOMPARE(bytes(), hex_grid);
}

QTEST_MAIN(TestE2eCapCircle)
#include "test_e2e_capcircle.moc"
