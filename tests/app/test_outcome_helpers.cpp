// What the roads of every tab share: the undo history over a state value and its plumbing in a tab, the
// start folders of the file dialogs, dropped files, paths that break only at their separators, the replace
// question and the success box of a finished package.

#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include "app/common/app_folder.h"
#include "app/common/file_dialogs.h"
#include "app/common/file_drops.h"
#include "app/common/outcome_dialogs.h"
#include "app/common/path_text.h"
#include "app/common/tab_undo.h"
#include "app/common/undo_history.h"
#include "core/settings/stored_values.h"
#include "support/recording_interaction.h"

using namespace tarrowind;
using tarrowind::testing::RecordingInteraction;

namespace {
// The positions inside `text` where a line may break (not its two ends).
QList<int> break_positions(const QString& text) {
    QList<int> positions;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (int at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        positions << at;
    return positions;
}

QString visible(QString text) {
    return text.remove(QChar(0x2060)).remove(QChar(0x200B)).replace(QChar(0x00A0), ' ');
}
}  // namespace

class TestOutcomeHelpers : public QObject {
    Q_OBJECT
  private slots:
    // Each row: a sequence of operations on a history of ints ("r5" records 5, "g5" records 5 in gesture 1,
    // "e" ends the gesture, "u" undoes, "y" redoes) and the current state and depths after it.
    void undo_history_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("undo_depth");
        QTest::addColumn<int>("redo_depth");
        QTest::newRow("two steps undone and redone") << "r1 r2 u u y" << 1 << 1 << 1;
        QTest::newRow("undo past the start does nothing") << "r1 u u u" << 0 << 0 << 1;
        QTest::newRow("the same state is no step") << "r1 r1 r1" << 1 << 1 << 0;
        QTest::newRow("a drag is one step") << "g1 g2 g3 g4 e" << 4 << 1 << 0;
        QTest::newRow("a drag undone returns to before it") << "r7 g1 g2 g3 e u" << 7 << 1 << 1;
        QTest::newRow("two drags are two steps") << "g1 g2 e g3 g4 e" << 4 << 2 << 0;
        QTest::newRow("a new step drops the redo") << "r1 r2 u r5" << 5 << 2 << 0;
        QTest::newRow("undo closes a drag") << "g1 g2 u g3" << 3 << 1 << 0;
        QTest::newRow("the oldest steps fall off at the limit") << "r1 r2 r3 r4 r5 u u u u u" << 2 << 0 << 3;
    }
    void undo_history() {
        QFETCH(QString, steps);
        UndoHistory<int> history(0, 3);
        for (const QString& step : steps.split(' ')) {
            if (step == "u")
                history.undo();
            else if (step == "y")
                history.redo();
            else if (step == "e")
                history.end_gesture();
            else
                history.record(step.mid(1).toInt(), step[0] == 'g' ? 1 : 0);
        }
        QTEST(history.current(), "current");
        QTEST(int(history.undo_depth()), "undo_depth");
        QTEST(int(history.redo_depth()), "redo_depth");
    }

    void undo_history_hands_back_the_states() {
        UndoHistory<QString> history("a");
        history.record("b");
        history.record("c");
        QCOMPARE(history.undo(), std::optional<QString>("b"));
        QCOMPARE(history.undo(), std::optional<QString>("a"));
        QCOMPARE(history.undo(), std::nullopt);
        QCOMPARE(history.redo(), std::optional<QString>("b"));
        QCOMPARE(history.depth_text(), QString::fromUtf8("Undo: 1 step \u00b7 Redo: 1 step"));
    }

    // A tab whose one control is a slider that records on every change, as a user's move would. Putting a
    // state back passes the slider through an in-between value, as a tab's controls do one by one: only
    // the hold keeps that from becoming a step of its own (and dropping the redo).
    void tab_undo_puts_states_back_without_recording_them() {
        QSlider slider;
        QString depth;
        TabUndo<int> undo([&] { return slider.value(); },
                          [&](const int& v) {
                              slider.setValue(0);
                              slider.setValue(v);
                          },
                          [&](const QString& text) { depth = text; });
        QObject::connect(&slider, &QSlider::valueChanged, &slider, [&] { undo.record(); });
        slider.setValue(5);  // the start-up state is set before the history starts: no step
        undo.start();
        QCOMPARE(undo.history().current(), 5);
        QCOMPARE(depth, QString::fromUtf8("Undo: 0 steps \u00b7 Redo: 0 steps"));

        slider.setValue(6);
        slider.setValue(7);
        undo.undo();
        QCOMPARE(slider.value(), 6);
        QVERIFY(!undo.applying());
        QCOMPARE(int(undo.history().redo_depth()), 1);
        undo.undo();
        undo.redo();
        QCOMPARE(slider.value(), 6);
        QCOMPARE(depth, QString::fromUtf8("Undo: 1 step \u00b7 Redo: 1 step"));

        // Holds nest: recording resumes when the outer one ends.
        {
            const auto outer = undo.hold();
            { const auto inner = undo.hold(); }
            slider.setValue(9);
            QVERIFY(undo.applying());
        }
        QCOMPARE(undo.history().current(), 6);
        undo.record();
        QCOMPARE(undo.history().current(), 9);
        QCOMPARE(int(undo.history().redo_depth()), 0);
    }

    // The steps of one drag merge; the slider's release ends the drag, so the next drag is a step apart.
    void tab_undo_ends_a_drag_on_release() {
        QSlider slider;
        TabUndo<int> undo([&] { return slider.value(); }, [&](const int& v) { slider.setValue(v); },
                          [](const QString&) {});
        undo.start();
        undo.end_gesture_on_release(&slider, &slider);
        for (const int position : {1, 2, 3}) {
            slider.setValue(position);
            undo.record(1);
        }
        emit slider.sliderReleased();
        slider.setValue(4);
        undo.record(1);
        QCOMPARE(int(undo.history().undo_depth()), 2);
        undo.undo();
        QCOMPARE(slider.value(), 3);
    }

    void picture_dialogs_start_in_their_own_folder_then_where_the_user_was() {
        QTemporaryDir app, elsewhere;
        set_application_folder_override(app.path());
        QVERIFY(QDir(app.path()).mkpath("images/Shape"));
        QVERIFY(QDir(app.path()).mkpath("images/paint"));
        const QString shapes = app.filePath("images/Shape"), paint = app.filePath("images/paint");
        QCOMPARE(dialog_start_folder(DialogPurpose::ShapePicture), shapes);
        QCOMPARE(dialog_start_folder(DialogPurpose::StickerPicture), paint);
        // Without a folder of its own below images/, a purpose starts where any dialog was last.
        remember_dialog_folder(app.path());
        QCOMPARE(dialog_start_folder(DialogPurpose::DistressTexture), app.path());

        remember_dialog_folder(elsewhere.filePath("pick.png"), DialogPurpose::ShapePicture);
        QCOMPARE(dialog_start_folder(DialogPurpose::ShapePicture), elsewhere.path());
        QCOMPARE(dialog_start_folder(DialogPurpose::StickerPicture), paint);
        // Kept in the settings document, so the next run starts there too.
        QCOMPARE(load_stored_text(app.path(), "dialog_folders", "shape_pictures"), elsewhere.path());
        set_application_folder_override({});
    }

    // A drag is offered and dropped as the window system delivers it; what the widget takes reaches the
    // same path as a pick.
    void drops_hand_on_one_local_file_of_a_kind_taken_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("taken");
        const QString dir = QDir::tempPath();
        QTest::newRow("a picture") << QList<QUrl>{QUrl::fromLocalFile(dir + "/Моды für/a b.PNG")} << true;
        QTest::newRow("a WEBP picture") << QList<QUrl>{QUrl::fromLocalFile(dir + "/x.webp")} << true;
        QTest::newRow("another kind of file")
            << QList<QUrl>{QUrl::fromLocalFile(dir + "/notes.txt")} << false;
        QTest::newRow("two pictures at once")
            << QList<QUrl>{QUrl::fromLocalFile(dir + "/a.png"), QUrl::fromLocalFile(dir + "/b.png")} << false;
        QTest::newRow("a picture on the web") << QList<QUrl>{QUrl("https://example.com/a.png")} << false;
    }
    void drops_hand_on_one_local_file_of_a_kind_taken() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, taken);
        QWidget target;
        QStringList received;
        accept_file_drops(&target, picture_suffixes(),
                          [&received](const QString& path) { received << path; });
        QVERIFY(target.acceptDrops());
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        QCOMPARE(drop.isAccepted(), taken);
        QCOMPARE(received, taken ? QStringList{urls.constFirst().toLocalFile()} : QStringList{});
    }

    void paths_break_only_after_separators_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<int>>("breaks");  // positions in the visible text after which a break may come
        QTest::newRow("blanks and hyphens")
            << "C:\\Games\\World of Tanks\\MOE-Win x-y.wotmod" << QList<int>{3, 9, 24};
        QTest::newRow("Latin-1 and Cyrillic") << "/home/Моды für Panzer/a-b.wotmod" << QList<int>{1, 6, 22};
        QTest::newRow("CJK, which breaks between any two letters")
            << "/tmp/日本語のフォルダ/x.wotmod" << QList<int>{1, 5, 14};
        QTest::newRow("a letter outside the BMP") << "/a/\U0001F600-b/c" << QList<int>{1, 3, 8};
    }
    void paths_break_only_after_separators() {
        QFETCH(QString, path);
        QFETCH(QList<int>, breaks);
        const QString text = breakable_path(path);
        QCOMPARE(visible(text), path);
        // Map each break in the marked text back to a position in the visible text.
        QList<int> found;
        for (int at : break_positions(text)) found << visible(text.left(at)).size();
        QCOMPARE(found, breaks);
    }

    void messages_keep_their_words_and_mark_the_path_on_each_line() {
        const QString message =
            "Mod created successfully:\nC:/Program Files/a b/MOE-x.wotmod\nNo path here - ok";
        const QString text = with_breakable_paths(message);
        QCOMPARE(visible(text), message);
        const QStringList lines = text.split('\n');
        QCOMPARE(lines[0], QString("Mod created successfully:"));
        QCOMPARE(lines[2], QString("No path here - ok"));
        QVERIFY(!lines[1].contains(' '));
    }

    void replace_is_asked_only_for_an_existing_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Damage-Sticker-x.wotmod");
        RecordingInteraction ui;
        QVERIFY(confirm_replace(ui, path));
        QVERIFY(ui.entries.empty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ui.yes_no_answers = {false, true};
        QVERIFY(!confirm_replace(ui, path));
        QVERIFY(confirm_replace(ui, path));
        QCOMPARE(ui.entries.size(), size_t(2));
        QCOMPARE(ui.entries[0].title, QString("Replace"));
        QVERIFY(ui.entries[0].text.startsWith("Replace Damage-Sticker-x.wotmod?\nIt is in "));
    }

    void success_box_offers_install_when_the_window_can() {
        QStringList installed;
        RecordingInteraction ui;
        show_package_made(ui, "Success", "Mod created", "/tmp/x.wotmod");
        QCOMPARE(ui.entries.back().extra, QString("OK|Open Folder"));

        set_package_installer([&installed](const QString& path) { installed << path; });
        ui.choice_answers = {0, 1};
        show_package_made(ui, "Success", "Mod created", "/tmp/x.wotmod");
        QVERIFY(installed.isEmpty());
        show_package_made(ui, "Success", "Mod created", "/tmp/x.wotmod");
        QCOMPARE(installed, QStringList{"/tmp/x.wotmod"});
        QCOMPARE(ui.entries.back().extra, QString("OK|Install|Open Folder"));
        QCOMPARE(ui.entries.back().title, QString("Success"));
        set_package_installer({});
    }
};

QTEST_MAIN(TestOutcomeHelpers)
#include "test_outcome_helpers.moc"
