// The damage sticker road through the real window: generate a splat, pick the penetration colour, export
// the mod, and read the package back with independent tools.

#include <QLabel>
#include <QtTest>

#include "e2e_box_watch.h"
#include "test_e2e_support.h"

// The slots share no fields. Both build their folder, window and answerer as locals, with the
// folder first, so it is destroyed last and the window never outlives the folder it works in.
class TestE2eSticker : public QObject {
    Q_OBJECT
  private slots:
    // Covers a first export from an empty start: which files come out, and which colours end up in
    // which texture.
    void generatedSplatBecomesNineColouredTextures();
    void samePackageNameAsksBeforeReplacing();
};

void TestE2eSticker::generatedSplatBecomesNineColouredTextures() {
    e2e::AppFolder app;
    QVERIFY(app.ok);
    e2e::Window window;
    e2e::DialogAnswerer answers;
    QWidget* tab = window.app.tab_damage;
    window.app.notebook->setCurrentWidget(tab);

    QVERIFY(e2e::click(tab, "Generate New Splat"));
    // AppFolder copies no images/paint, so a count of one means the click wrote exactly one
    // picture.
    const QStringList splats = QDir(app.file("images/paint")).entryList({"*.png"}, QDir::Files);
    QCOMPARE(splats.size(), 1);

    // Set before the click, because the click blocks in the modal chooser while the answerer's
    // timer replies from these fields.
    answers.colour = QColor(30, 200, 90);
    QVERIFY(e2e::click(tab, "Pen"));

    answers.texts = {"E2E"};
    QVERIFY(e2e::click(tab, "Save Images and Create Mod"));
    const QString package = app.file("Damage-Sticker-E2E.wotmod");
    QVERIFY2(QFile::exists(package), qPrintable(answers.messages.join(" | ")));
    QVERIFY(answers.last_message().startsWith("Mod Created"));
    QVERIFY(QDir(app.path()).entryList({"*.png"}, QDir::Files).isEmpty());  // no temporary renders left

    const std::optional<QStringList> entries = e2e::archive_entries(package);
    QVERIFY2(entries, "the package does not open");
    // archive_entries returns sorted names, so this list is sorted too. The filter drops folder
    // entries, which end in a slash, and comparing whole lists makes an extra texture fail as well
    // as a lacking one.
    QStringList expected;
    for (const char* name :
         {"D_02_AM", "D_07_AM", "D_08_AM", "D_09_AM", "D_11_AM", "D_12_AM", "D_4_AM", "D_5_AM", "D_6_AM"})
        expected << QString("res/maps/fx/damage_stickers/%1.dds").arg(name);
    expected.sort();
    QCOMPARE(entries->filter(QRegularExpression("[^/]$")), expected);
    QVERIFY(e2e::archive_intact(package));

    // A penetration texture carries the picked green, the ricochet texture keeps the default red.
    const QString folder = "res/maps/fx/damage_stickers/";
    const auto pen = e2e::pillow_stats(package, folder + "D_07_AM.dds", QColor(30, 200, 90));
    // Skips only when Python or Pillow is absent; a failed decode still returns a map and fails
    // the comparisons below.
    if (!pen) QSKIP(e2e::NO_PILLOW);
    const auto ricochet = e2e::pillow_stats(package, folder + "D_12_AM.dds", QColor(255, 0, 0));
    QCOMPARE(pen->value("format"), QString("DDS"));
    QCOMPARE(pen->value("width"), QString("128"));
    // "near" allows 40 per channel: for (30, 200, 90) that is green from 160 to 240, which the
    // default red with green 0 cannot meet.
    QVERIFY2(pen->value("near").toInt() > 500, qPrintable(pen->value("near")));
    QVERIFY(pen->value("clear").toInt() > 500);
    QVERIFY2(ricochet->value("near").toInt() > 500, qPrintable(ricochet->value("near")));
}

// The success box offers the next steps; a second export under the same name asks first: Yes replaces the
// package, No keeps it and asks for another name.
void TestE2eSticker::samePackageNameAsksBeforeReplacing() {
    e2e::AppFolder app;
    QVERIFY(app.ok);
    e2e::Window window;
    e2e::DialogAnswerer answers;
    e2e::BoxWatch watch;
    QWidget* tab = window.app.tab_damage;
    window.app.notebook->setCurrentWidget(tab);
    QVERIFY(e2e::click(tab, "Generate New Splat"));

    const QString package = app.file("Damage-Sticker-Twice.wotmod");
    answers.texts = {"Twice"};
    QVERIFY(e2e::click(tab, "Save Images and Create Mod"));
    QVERIFY2(QFile::exists(package), qPrintable(answers.messages.join(" | ")));
    QCOMPARE(watch.boxes, QStringList{"Mod Created [OK|Install|Open Folder]"});

    const auto bytes = [&] {
        QFile f(package);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray red = bytes();
    answers.colour = QColor(30, 200, 90);
    QVERIFY(e2e::click(tab, "Ricochet"));
    // Emptied so that the next comparison sees only the boxes of this export.
    watch.boxes.clear();
    answers.texts = {"Twice"};
    QVERIFY(e2e::click(tab, "Save Images and Create Mod"));
    QCOMPARE(watch.boxes, QStringList({"Replace [Yes|No]", "Mod Created [OK|Install|Open Folder]"}));
    const QByteArray green = bytes();
    QVERIFY(green != red);

    // A third colour, so that a package overwritten despite the No would differ from the green
    // bytes.
    answers.colour = QColor(20, 20, 200);
    QVERIFY(e2e::click(tab, "Ricochet"));
    watch.boxes.clear();
    watch.refuse_replace = 1;
    // One name per prompt: "Twice" meets the refusal, "Other" answers the second prompt. With the
    // queue empty, the answerer would cancel it.
    answers.texts = {"Twice", "Other"};
    QVERIFY(e2e::click(tab, "Save Images and Create Mod"));
    QCOMPARE(watch.boxes, QStringList({"Replace [No]", "Mod Created [OK|Install|Open Folder]"}));
    QVERIFY(QFile::exists(app.file("Damage-Sticker-Other.wotmod")));
    QCOMPARE(bytes(), green);
}

QTEST_MAIN(TestE2eSticker)
#include "test_e2e_sticker.moc"
