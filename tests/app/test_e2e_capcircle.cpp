// The cap circle road through the real window: choose a pattern and its colour, create the mod, and read
// the package back with independent tools.

#include <QComboBox>
#include <QtTest>

#include "test_e2e_support.h"

// One test covers the whole road, since each step needs the result of the one before.
class TestE2eCapCircle : public QObject {
    Q_OBJECT
  private slots:
    void patternBecomesTheCircleTexture();
};

void TestE2eCapCircle::patternBecomesTheCircleTexture() {
    // Declared before the window, so the folder is in place when the window starts and outlasts
    // it.
    e2e::AppFolder app;
    QVERIFY(app.ok);
    e2e::Window window;
    e2e::DialogAnswerer answers;
    QWidget* tab = window.app.tab_cap;
    window.app.notebook->setCurrentWidget(tab);

    auto* pattern = tab->findChild<QComboBox*>("pattern_var");
    QVERIFY(pattern);
    pattern->setCurrentText("Checkerboard");
    // The answer has to be set before the click, because the colour dialog opens and is answered
    // while the click is being handled.
    answers.colour = QColor(200, 30, 30);
    QVERIFY(e2e::click(tab, "Pattern Color 1"));

    // The text given for the name prompt ends up in the package name, CapCircle-E2E.wotmod.
    answers.texts = {"E2E"};
    QVERIFY(e2e::click(tab, "Create Mod"));
    const QString package = app.file("CapCircle-E2E.wotmod");
    QVERIFY2(QFile::exists(package), qPrintable(answers.messages.join(" | ")));
    QVERIFY(answers.last_message().startsWith("Success"));

    const std::optional<QStringList> entries = e2e::archive_entries(package);
    QVERIFY2(entries, "the package does not open");
    // The pattern keeps entries that do not end in a slash, so folder entries do not count and the
    // texture must be the one file inside.
    QCOMPARE(entries->filter(QRegularExpression("[^/]$")),
             QStringList{"res/content/Interface/CheckPoint/circle.dds"});
    QVERIFY(e2e::archive_intact(package));

    const auto stats =
        e2e::pillow_stats(package, "res/content/Interface/CheckPoint/circle.dds", QColor(200, 30, 30));
    // No result means the picture cannot be examined here; the package checks above have run by
    // then, and just the rest is skipped.
    if (!stats) QSKIP(e2e::NO_PILLOW);
    QCOMPARE(stats->value("format"), QString("DDS"));
    QCOMPARE(stats->value("width"), QString("256"));
    QCOMPARE(stats->value("height"), QString("256"));
    // The texture has 256 * 256 = 65536 pixels; more than 1000 close to the chosen red show that
    // the colour reached the file.
    QVERIFY2(stats->value("near").toInt() > 1000, qPrintable(stats->value("near")));
}

QTEST_MAIN(TestE2eCapCircle)
#include "test_e2e_capcircle.moc"
