#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/common/app_folder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "core/support/folder_watcher.h"
#include "file_dialog_answer.h"

using namespace tarrowind;

namespace {

void put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A 4 x 4 uncompressed RGBA texture of one colour.
QByteArray solid_dds(QRgb colour) {
    QByteArray b(128, '\0');
    b.replace(0, 4, "DDS ");
    put32(b, 4, 124);
    put32(b, 8, 0x1007);
    put32(b, 12, 4);
    put32(b, 16, 4);
    put32(b, 76, 32);
    put32(b, 80, 0x41);  // RGB with alpha
    put32(b, 88, 32);
    const uint32_t masks[] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    for (int i = 0; i < 4; ++i) put32(b, 92 + 4 * i, masks[i]);
    put32(b, 108, 0x1000);
    const char pixel[] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour)), char(255)};
    for (int i = 0; i < 16; ++i) b.append(pixel, 4);
    return b;
}

}  // namespace

class InsigniaBrowserTest : public QObject {
    Q_OBJECT

    QTemporaryDir app_;
    QString sets_;

    void touch(const QString& name, const QByteArray& content = "not really a texture") {
        QFile f(QDir(sets_).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

  private slots:
    void init() {
        set_application_folder_override(app_.path());
        sets_ = app_.filePath("images/Insignia");
        QDir(sets_).removeRecursively();
    }
    void cleanupTestCase() { set_application_folder_override({}); }

    void empty_folder_offers_extraction() {
        QWidget host;
        IngameInsignia browser(&host);
        QVERIFY(QFileInfo(sets_).isDir());
        QCOMPARE(browser.count_label->text(), QString("No Sets, Create or Extract Sets."));
        QVERIFY(!browser.extract_button->isHidden());
        QVERIFY(browser.watcher_running());
        browser.stop_watcher(500);
        QVERIFY(!browser.watcher_running());
    }

    void navigation_wraps_and_selection_by_name() {
        QDir().mkpath(sets_);
        for (const char* name : {"b_3.dds", "a_3.dds", "c_3.dds", "c_3.DDS", "a_1.dds", "notes.txt"})
            touch(name);
        QWidget host;
        IngameInsignia browser(&host);
        QCOMPARE(browser.dds_files, QStringList({"a_3.dds", "b_3.dds", "c_3.dds"}));
        QVERIFY(browser.extract_button->isHidden());
        QCOMPARE(browser.count_label->text(), QString("Image 1 of 3\nSet: a"));
        // Undecodable textures show the placeholder picture, not an error box.
        QVERIFY(!browser.image_label->pixmap().isNull());

        browser.show_previous_image();
        QCOMPARE(browser.current_image_index, 2);
        browser.show_next_image();
        QCOMPARE(browser.current_image_index, 0);

        browser.set_selected_by_name("b");
        QCOMPARE(browser.count_label->text(), QString("Image 2 of 3\nSet: b"));
        browser.set_selected_by_name("missing");
        QCOMPARE(browser.current_image_index, 1);

        browser.custom_marks_check->setChecked(true);
        QVERIFY(browser.include_custom_marks);
    }

    // The folder, the set and the box as the user chose them come back in a fresh browser, which then
    // shows the same texture and count and watches that folder.
    void state_round_trips_into_a_fresh_browser() {
        QDir().mkpath(sets_);
        touch("x_3.dds", solid_dds(qRgb(90, 90, 90)));
        const QString other = app_.filePath("other");
        QDir().mkpath(other);
        for (const auto& [name, colour] :
             {std::pair{"a_3.dds", qRgb(255, 0, 0)}, std::pair{"b_3.dds", qRgb(0, 255, 0)},
              std::pair{"c_3.dds", qRgb(0, 0, 255)}}) {
            QFile f(QDir(other).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(solid_dds(colour));
        }
        QWidget host;
        IngameInsignia browser(&host);
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"folder",
             [&] {
                 QTimer::singleShot(0, [&] {
                     if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                         tarrowind::testing::choose_in_file_dialog(dialog, other);
                 });
                 browser.select_folder_button->click();
             }},
            {"set", [&] { browser.next_button->click(), browser.next_button->click(); }},
            {"custom marks", [&] { browser.custom_marks_check->click(); }},
        };
        for (const auto& [name, step] : steps) {
            const IngameInsignia::State before = browser.state();
            step();
            QVERIFY2(browser.state() != before, name);
        }
        const IngameInsignia::State state = browser.state();
        QCOMPARE(state.current_set, QString("c"));

        QWidget fresh_host;
        IngameInsignia fresh(&fresh_host);
        fresh.set_state(state);
        QVERIFY(fresh.state() == state);
        QCOMPARE(fresh.count_label->text(), QString("Image 3 of 3\nSet: c"));
        QVERIFY(fresh.custom_marks_check->isChecked());
        QCOMPARE(fresh.image_label->pixmap().toImage(), browser.image_label->pixmap().toImage());
        QCOMPARE(fresh.image_label->pixmap().toImage().pixel(100, 100), qRgb(0, 0, 255));
        QVERIFY(fresh.watcher_running());

        // A set the folder no longer holds: the first one.
        fresh.set_state({other, "gone", false});
        QCOMPARE(fresh.state(), (IngameInsignia::State{other, "a", false}));
    }

    void set_suffix_matches_letter_case_as_the_file_system_does() {
        QDir().mkpath(sets_);
        touch("a_3.dds");
        touch("Up_3.DDS");
        QWidget host;
        IngameInsignia browser(&host);
#ifdef Q_OS_WIN
        QCOMPARE(browser.dds_files, QStringList({"Up_3.DDS", "a_3.dds"}));
        browser.set_selected_by_name("a");
        browser.set_selected_by_name("up");
        QCOMPARE(browser.count_label->text(), QString("Image 1 of 2\nSet: Up"));
#else
        QCOMPARE(browser.dds_files, QStringList({"a_3.dds"}));
#endif
    }

    void reloads_only_for_relevant_changes() {
        QDir().mkpath(sets_);
        touch("a_3.dds");
        touch("b_3.dds");
        QWidget host;
        IngameInsignia browser(&host);
        browser.show_next_image();  // b is current
        const QString folder = QDir(sets_).filePath("sub");
        const auto file = [&](const QString& name) { return QDir(sets_).filePath(name); };
        using E = FolderWatcher::EventType;
        struct Step {
            FolderWatcher::Event event;
            bool reloads;
        };
        touch("x_3.dds");
        const Step steps[] = {
            {{E::Created, file("picture.png"), {}, false}, false},
            {{E::Moved, file("x.tmp"), file("x_3.dds"), false}, false},  // the old name decides
            {{E::Created, folder, {}, true}, true},
            {{E::Moved, file("x_3.dds"), file("y_3.dds"), false}, true},
            {{E::Deleted, file("c_3.dds"), {}, false}, true},
        };
        for (const Step& step : steps) {
            browser.dds_files.append("stale");
            browser.reload_and_refresh_if_relevant(step.event);
            QCOMPARE(!browser.dds_files.contains("stale"), step.reloads);
        }
        QCOMPARE(browser.dds_files, QStringList({"a_3.dds", "b_3.dds", "x_3.dds"}));
        QCOMPARE(browser.current_image_index, 1);  // b stays selected
    }

    void watcher_reloads_the_list() {
        QDir().mkpath(sets_);
        touch("a_3.dds");
        touch("b_3.dds");
        QWidget host;
        IngameInsignia browser(&host);
        browser.show_next_image();  // b is current
        touch("c_3.dds");
        QTRY_COMPARE(browser.dds_files, QStringList({"a_3.dds", "b_3.dds", "c_3.dds"}));
        QCOMPARE(browser.current_image_index, 1);
        QVERIFY(QFile::remove(QDir(sets_).filePath("b_3.dds")));  // the shown set goes: back to the first
        QTRY_COMPARE(browser.dds_files, QStringList({"a_3.dds", "c_3.dds"}));
        QCOMPARE(browser.current_image_index, 0);
        QCOMPARE(browser.count_label->text(), QString("Image 1 of 2\nSet: a"));
    }

    void late_events_after_the_browser_is_gone_are_dropped() {
        QDir().mkpath(sets_);
        auto host = std::make_unique<QWidget>();
        auto* browser = new IngameInsignia(host.get());
        // A second watcher of the folder tells when the change has been reported; the browser's own
        // watcher reports it at the same time and posts its reload, due 200 ms later.
        std::atomic<bool> reported = false;
        FolderWatcher witness;
        QVERIFY(witness.start(sets_, true, [&](const FolderWatcher::Event&) { reported = true; }).isEmpty());
        touch("late_3.dds");
        QTRY_VERIFY(reported.load());
        browser->stop_watcher(500);
        delete browser;
        host.reset();
        // A timer started now comes due after the dropped reload would have: nothing touched the deleted
        // widgets meanwhile (the sanitizer lane reports any such access).
        bool due = false;
        QTimer::singleShot(250, [&] { due = true; });
        QTRY_VERIFY(due);
    }
};

QTEST_MAIN(InsigniaBrowserTest)
#include "test_insignia_browser.moc"
