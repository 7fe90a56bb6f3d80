// The main window: geometry, the header and tab pages, theme changes rebuilding every tab, arrow keys
// and the window icon.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <thread>

#include "app/common/app_folder.h"
#include "app/common/path_text.h"
#include "app/common/theme_engine.h"
#include "app/shell/main_application.h"
#include "app/tabs/capcircle/tab_cap_circle.h"
#include "app/tabs/guide/tab_change_log.h"
#include "app/tabs/guide/tab_instructions.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "app/tabs/stickers/tab_damage_sticker.h"
#include "core/support/folder_access.h"

using namespace tarrowind;

namespace {
// The QPointer entries turn null when their objects are destroyed, so a list taken before a theme
// change can later prove that the old tabs are gone. Checking a fresh list shows that all seven
// objects exist.
QList<QPointer<QObject>> tab_objects(const MainApplication& app) {
    return {app.image_preview_generator_instance(),
            app.insignia_widget(),
            app.damage_sticker_generator_instance(),
            app.cap_circle_generator_instance(),
            app.tank_icon_builder_instance(),
            app.instructions_instance(),
            app.change_log_instance()};
}
}  // namespace

// Qt Test runs the private slots in the order they are declared. Each test that needs the main
// window builds its own, but the application folder and the current theme are shared by the whole
// process. A test that changes the theme therefore has to put Dark Gold back, since
// window_header_and_pages expects it from the start.
class TestShell : public QObject {
    Q_OBJECT
  private slots:
    // A failed check here makes Qt Test skip all the tests. The override has to be in place before
    // the first MainApplication, so that files written at start-up land in the temporary folder.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        set_application_folder_override(dir_.path());
    }
    void cleanupTestCase() { set_application_folder_override({}); }

    void window_header_and_pages() {
        QMainWindow window;
        MainApplication app(&window);
        QCOMPARE(window.windowTitle(), QString("Tarrowind V4"));
        // The specified sizes as far as the screen allows, frame included (the screens of users are in
        // test_window_fit).
        window.show();
        // The frame's thickness is known only after the window system has shown the window, so the
        // sizes below are worked out after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // frameGeometry() includes the frame and geometry() does not, so their difference is what
        // the frame takes. With 1366 x 728 available and a frame of 2 x 32, room is 1364 x 696:
        // the window should then be 1280 x 696 and its minimum 1000 x 696.
        const QSize room = window.screen()->availableGeometry().size() -
                           (window.frameGeometry().size() - window.geometry().size());
        QCOMPARE(window.size(), QSize(1280, 960).boundedTo(room));
        QCOMPARE(window.minimumSize(), QSize(1000, 750).boundedTo(room));
        window.resize(500, 400);
        // expandedTo() takes the larger value of each dimension, so the two sides are equal only
        // if the window is at least its minimum size both ways. The request for 500 x 400 must
        // have been held back.
        QCOMPARE(window.size().expandedTo(window.minimumSize()), window.size());

        const QStringList captions = {"  MOE Creator  ",       "  Damage Stickers  ", "  Cap Circle  ",
                                      "  Tank Icon Builder  ", "  Instructions  ",    "  Change Log  "};
        QCOMPARE(app.notebook->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i) QCOMPARE(app.notebook->tabText(i), captions[i]);
        QCOMPARE(app.notebook->currentIndex(), 0);

        QCOMPARE(app.theme_selector->count(), int(THEMES.size()));
        QCOMPARE(app.theme_selector->itemText(0), QString("Dark Gold"));
        // Together with item 0 this pins the order of the list, not just its length.
        QCOMPARE(app.theme_selector->itemText(23), QString("Amber Night"));
        QCOMPARE(app.theme_selector->currentText(), QString("Dark Gold"));
        bool header_found = false;
        // The label is found by its text and then judged by its style, so a header with the right
        // words in another style still fails.
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8("\u2699  Tarrowind"))
                header_found = widget_style(label) == "Header.TLabel";
        QVERIFY(header_found);
        for (const auto& object : tab_objects(app)) QVERIFY(object);
        // The change log tab wrote its starter file into the application folder.
        QVERIFY(QFile::exists(dir_.filePath("change_log.txt")));
    }

    void theme_change_rebuilds_every_tab_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("another theme") << "Light Modern";
        // Choosing the theme already in use must rebuild the tabs as well; the checks below are
        // the same for both rows.
        QTest::newRow("the same theme") << "Dark Gold";
    }
    void theme_change_rebuilds_every_tab() {
        QFETCH(QString, theme);
        // A failed check leaves the test function at once and skips the reset at its end, so each
        // row sets its own starting theme.
        apply_theme(nullptr, "Dark Gold");
        QMainWindow window;
        MainApplication app(&window);
        // Page 4 is not the page shown at start, so finding it current afterwards proves that the
        // rebuild keeps the user's place.
        app.notebook->setCurrentIndex(4);
        // These are compared by address after the change: the page widgets must survive while what
        // they hold is replaced.
        const QList<QWidget*> pages = {app.tab_moe, app.tab_damage,       app.tab_cap,
                                       app.tab_tib, app.tab_instructions, app.tab_change_log};
        const QList<QPointer<QObject>> before = tab_objects(app);
        QPointer<QTextEdit> old_guide = app.instructions_instance()->text_widget();

        const int index = app.theme_selector->findText(theme);
        // QComboBox sends activated when a user picks an item, even the one already chosen.
        // Emitting it by hand stands in for that pick and does not move the selector's own current
        // item.
        emit app.theme_selector->activated(index);

        QCOMPARE(CURRENT_THEME_NAME, theme);
        QCOMPARE(app.theme_var, theme);
        // The event loop is not run by the test between the pick and this check, so the old
        // objects must be destroyed within the handler; a deleteLater() still pending would fail
        // here.
        for (const auto& object : before) QVERIFY(object.isNull());
        for (const auto& object : tab_objects(app)) QVERIFY(object);
        QVERIFY(old_guide.isNull());
        const QList<QWidget*> pages_after = {app.tab_moe, app.tab_damage,       app.tab_cap,
                                             app.tab_tib, app.tab_instructions, app.tab_change_log};
        QCOMPARE(pages_after, pages);
        QCOMPARE(app.notebook->currentIndex(), 4);
        // The new text widget must carry the colour of the palette now in force, which shows it
        // was built after the switch.
        QVERIFY(app.instructions_instance()->text_widget()->styleSheet().contains(CURRENT.bg2));
        apply_theme(nullptr, "Dark Gold");
    }

    void pages_not_on_show_are_built_after_the_first_paint() {
        QMainWindow window;
        MainApplication app(&window);
        const QList<QWidget*> later = {app.tab_damage, app.tab_cap, app.tab_tib, app.tab_instructions,
                                       app.tab_change_log};
        QVERIFY(!app.tab_moe->children().isEmpty());
        // These checks come before show(): until then the later pages exist only as empty
        // containers in the notebook.
        for (QWidget* page : later) QVERIFY(page->children().isEmpty());
        window.show();
        // Nothing asks for the tab objects: the first paint alone brings them.
        for (QWidget* page : later) QTRY_VERIFY(!page->children().isEmpty());
        for (const auto& object : tab_objects(app)) QVERIFY(object);
    }

    void closing_stops_the_insignia_watcher() {
        QMainWindow window;
        MainApplication app(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The watcher may start some time after the window appears, hence the retry. The check
        // after close() has none, so the watcher must have stopped by the time close() returns.
        QTRY_VERIFY(app.insignia_widget()->watcher_running());
        window.close();
        QVERIFY(!app.insignia_widget()->watcher_running());
    }

    // Closing cancels the running batch and waits for it; a job asking a question then is told no.
    void closing_cancels_and_waits_for_the_jobs() {
        QMainWindow window;
        MainApplication app(&window);
        // An empty value means the question was never reached, which the final comparison tells
        // apart from an answer of no.
        std::optional<bool> answer;
        const JobRunner::CancelFlag flag =
            // No person: once the window closes, nobody may be asked.
            app.jobs().start_batch(nullptr, [&](Interaction& ui, const JobRunner::CancelFlag& cancel) {
                while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                answer = ui.ask_yes_no("Overwrite", "Overwrite?");
            });
        QVERIFY(flag);
        // The job loops until its cancel flag is set, so close() has to raise the flag before
        // waiting or it would never return. The wait also makes it sound to read answer here and
        // to let the captured locals go at the end of the test.
        window.close();
        QVERIFY(flag->load());
        QCOMPARE(app.jobs().running(), 0);
        QCOMPARE(answer, std::optional<bool>(false));
    }

    // Left and Right step the tank icon builder unless the focused control uses them itself.
    void arrow_keys_by_focused_control_data() {
        // True means the key must reach the router's callback; false means the focused control
        // keeps it.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("routed");
        for (const char* name : {"push button", "check box", "plain widget", "nothing focused"})
            QTest::newRow(name) << QString(name) << true;
        for (const char* name :
             {"slider", "spin box", "line edit", "text edit", "list", "drop-down", "tab bar", "radio button"})
            QTest::newRow(name) << QString(name) << false;
    }
    void arrow_keys_by_focused_control() {
        QFETCH(QString, control);
        QFETCH(bool, routed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* focused = nullptr;
        if (control == "push button") focused = new QPushButton("Pick");
        if (control == "check box") focused = new QCheckBox("Use");
        if (control == "plain widget") {  // ignores keys, so they travel up to its parents
            focused = new QWidget;
            focused->setFocusPolicy(Qt::StrongFocus);
        }
        if (control == "slider") focused = new QSlider(Qt::Horizontal);
        if (control == "spin box") focused = new QSpinBox;
        if (control == "line edit") focused = new QLineEdit("abcdef");
        if (control == "text edit") focused = new QTextEdit("abcdef");
        if (control == "list") focused = new QListWidget;
        if (control == "drop-down") focused = new QComboBox;
        if (control == "tab bar") {
            auto* bar = new QTabBar;
            bar->addTab("One");
            // A second tab gives the arrow keys somewhere to move within the bar.
            bar->addTab("Two");
            focused = bar;
        }
        if (control == "radio button") {
            focused = new QRadioButton("Gold");
            // Arrow keys move between radio buttons under the same parent, so the one under test
            // needs a neighbour.
            layout->addWidget(new QRadioButton("Silver"));
        }
        if (focused) layout->addWidget(focused);
        QList<int> keys;
        ArrowKeyRouter router(&window, [&keys](int key) { keys.append(key); });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // In the "nothing focused" row the keys go to the window itself.
        QWidget* target = &window;
        if (focused) {
            focused->setFocus();
            QTRY_VERIFY(focused->hasFocus());
            target = focused;
        }
        QTest::keyClick(target, Qt::Key_Right);
        QTest::keyClick(target, Qt::Key_Left);
        QTest::keyClick(target, Qt::Key_A);
        // The letter A must not show up in either case, so a routed row yields exactly Right then
        // Left, in the order pressed.
        QCOMPARE(keys, routed ? QList<int>({Qt::Key_Right, Qt::Key_Left}) : QList<int>());
    }

    void arrow_keys_of_other_windows_are_left_alone() {
        QWidget window;
        QList<int> keys;
        // The router is tied to the first window, which is never shown. A push button's arrows
        // would be routed there, so an empty list can only come from the button being in another
        // window.
        ArrowKeyRouter router(&window, [&keys](int key) { keys.append(key); });
        QWidget second;
        auto* button = new QPushButton("Pick", &second);
        second.show();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Left);
        QVERIFY(keys.isEmpty());
    }

    // Enter and Return click a focused button outside dialogs; in a dialog the default button takes them.
    void enter_clicks_the_focused_button() {
        // Nothing below refers to this object; it works by being alive, so it has to outlast the
        // key presses.
        ButtonEnterKeys enter_keys;
        QWidget window;
        auto* button = new QPushButton("Pick", &window);
        auto* check = new QCheckBox("Use", &window);
        check->move(0, 40);
        QSignalSpy clicks(button, &QPushButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_COMPARE(clicks.count(), 1);
        // Return is the main key and Enter the one on the number pad; Qt gives them different
        // codes, so both are tried.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(clicks.count(), 2);
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Return);
        QTRY_VERIFY(check->isChecked());

        QDialog dialog;
        auto* other = new QPushButton("Other", &dialog);
        auto* ok = new QPushButton("OK", &dialog);
        ok->move(0, 40);
        // With focus on the check box, Return must reach OK. A new dialog's result is Rejected, so
        // Accepted proves the click, while the unticked box and the zero count for "Other" prove
        // that nothing else took the key.
        ok->setDefault(true);
        auto* box = new QCheckBox("Remember", &dialog);
        box->move(0, 80);
        QSignalSpy other_clicks(other, &QPushButton::clicked);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!box->isChecked());
        QCOMPARE(other_clicks.count(), 0);
    }

    void ctrl_digits_choose_the_pages() {
        QMainWindow window;
        MainApplication app(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Page 3 is reached with Ctrl+4, as the digits count from 1. Each page differs from the
        // one before it, beginning at page 0, so no press can pass by doing nothing.
        for (int page : {3, 5, 0, 1}) {
            QTest::keyClick(&window, Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
            QCOMPARE(app.notebook->currentIndex(), page);
        }
    }

    // A folder that cannot be written is named once at start; the tabs' own saves at start say nothing.
    void unwritable_folder_is_named_once_at_start() {
        // Every folder now counts as unwritable without touching real permissions. This is set
        // before the window is built because the check happens at start, and it stays in force
        // until it is cleared below.
        set_folder_probe_override([](const QString&) { return false; });
        QStringList boxes;
        QTimer watcher;
        // A modal box runs its own event loop and would hold the test until someone answered it.
        // The timer still fires inside that loop, notes the title and text, and closes the box.
        connect(&watcher, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + "|" + box->text();
                box->done(0);
            }
        });
        watcher.start(10);
        {
            // The inner scope destroys the window while the probe and the watcher are still
            // active, so a box raised during teardown would be counted too.
            QMainWindow window;
            MainApplication app(&window);
            window.show();
            QTRY_COMPARE(boxes.size(), 1);
            for (const auto& object : tab_objects(app)) QVERIFY(object);  // all built, none said more
            // Rebuilding all the tabs must not bring a second box.
            app._change_theme("Light Modern");
            QCoreApplication::processEvents();
        }
        set_folder_probe_override({});
        apply_theme(nullptr, "Dark Gold");
        QCOMPARE(boxes, QStringList{"Folder Not Writable|" +
                                    with_breakable_paths(unwritable_folder_reason(dir_.path()))});
    }

    void window_icon() {
        QWidget window;
        // The result is an error text on failure and empty on success. No test puts a favicon.ico
        // into the temporary folder, so this load has to fail.
        const auto missing = set_window_icon_from(&window, dir_.filePath("favicon.ico"));
        QVERIFY(missing.has_value());
        QVERIFY(missing->startsWith("Could not load window icon: "));

        QFile broken(dir_.filePath("broken.ico"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The file exists and can be read but holds no picture, so an existence check alone would
        // not catch it.
        broken.write("not an icon");
        broken.close();
        QVERIFY(set_window_icon_from(&window, broken.fileName()).has_value());

        QVERIFY(!set_window_icon_from(&window, QString(TARROWIND_APP_DIR) + "/favicon.ico").has_value());
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));
    }

  private:
    // One folder serves all the tests, so files left by one are there for the next; it is deleted
    // together with the test object.
    QTemporaryDir dir_;
};

// Creates the QApplication that the widgets need and runs the slots. The generated moc file is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
