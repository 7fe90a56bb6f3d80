#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>

#include "app/common/app_folder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "core/support/folder_watcher.h"

using namespace tarrowind;

class InsigniaBrowserTest : public QObject {
    Q_OBJECT

    QTemporaryDir app_;
    QString sets_;

    void touch(const QString& name) {
        QFile f(QDir(sets_).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not really a texture");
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
