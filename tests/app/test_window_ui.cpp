// The main window as a user meets it: what a mouse wheel or a stray key may change, the smallest window,
// nothing moving when a background is chosen, the guide's framed code, the file dialogs' start folders
// and the Type Creator before a template is loaded.

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "app/common/app_folder.h"
#include "app/common/file_dialogs.h"
#include "app/common/theme_engine.h"
#include "app/shell/main_application.h"
#include "app/tabs/capcircle/tab_cap_circle.h"
#include "app/tabs/guide/tab_change_log.h"
#include "app/tabs/guide/tab_instructions.h"
#include "app/tabs/icons/icon_type_creator.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "app/tabs/marks/tab_moe_creator.h"
#include "app/tabs/stickers/tab_damage_sticker.h"
#include "core/image/image_io.h"
#include "tank_icon_builder_access.h"

using namespace tarrowind;

namespace {

// Checks the main window under synthetic wheel and key events and at set sizes, along with the
// file dialogs and the Type Creator. Cases that need the whole window begin with open_window,
// which puts a fresh window and application into the fixture's members; cleanup destroys both and
// sets the theme back. The application folder points to a temporary one for the whole run. Layout
// requests are posted events, so cases deliver them by hand before they measure. File dialogs
// block their caller, so their inspection is armed before the call that opens them.
const QSize SMALLEST_WINDOW(1000, 750);

// A QPointer turns null when its object is destroyed. A list taken before an action therefore
// shows afterwards whether a page died, and comparing it with a fresh list shows whether one was
// replaced.
QList<QPointer<QObject>> tab_objects(const MainApplication& app) {
    return {app.image_preview_generator_instance(),
            app.insignia_widget(),
            app.damage_sticker_generator_instance(),
            app.cap_circle_generator_instance(),
            app.tank_icon_builder_instance(),
            app.instructions_instance(),
            app.change_log_instance()};
}

// One notch of the mouse wheel over the middle of `widget`, as the window system delivers it.
void turn_wheel(QWidget* widget, int notches) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // Qt counts 120 units to a notch, positive away from the user, so -1 notch becomes -120 and
    // scrolls down. An event that the widget ignores is passed on to its parents, which is how a
    // page gets to scroll.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// The search starts at the parent, so a scroll area passed in is never its own answer. The nearest
// one wins, and null means there is none.
QScrollArea* enclosing_scroll_area(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

// Runs `inspect` on the next modal file dialog and cancels it.
void inspect_file_dialog(std::function<void(QFileDialog*)> inspect) {
    // A zero timer fires when an event loop next runs, which is the dialog's own loop once it is
    // open. It fires just once: if no file dialog is up by then, nothing is inspected or
    // cancelled.
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        inspect(dialog);
        dialog->reject();
    });
}

}  // namespace

class TestWindowUi : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The application is built on this window's pointer, so it has to go first. Members are
    // destroyed in reverse order of declaration, which makes the order of these two matter;
    // cleanup follows the same order.
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<MainApplication> app_;

    // A failed check in here returns from this helper only, and the calling case carries on after
    // being marked as failed.
    void open_window(const QSize& size) {
        window_ = std::make_unique<QMainWindow>();
        app_ = std::make_unique<MainApplication>(window_.get());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        app_->change_log_instance();  // the pages not on show are complete before they are measured
        window_->resize(size);
        // The window system may apply a resize late, so the size is polled. A minimum size above
        // the requested one would never let it match, so this also proves that the window can be
        // this small.
        QTRY_COMPARE(window_->size(), size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        set_application_folder_override(dir_.path());
    }
    void cleanupTestCase() { set_application_folder_override({}); }
    void cleanup() {
        app_.reset();
        window_.reset();
        // The theme is global and outlives the window. Since cleanup runs after each data row,
        // even a failed one, the next always starts from the same theme.
        apply_theme(nullptr, "Dark Gold");
    }

    // Each row gives one kind of input and leaves the other at 0, which the test takes as none.
    void theme_selector_ignores_wheel_and_keys_data() {
        QTest::addColumn<int>("wheel");
        QTest::addColumn<int>("key");
        QTest::newRow("wheel up") << 1 << 0;
        QTest::newRow("wheel down") << -1 << 0;
        QTest::newRow("Up key") << 0 << int(Qt::Key_Up);
        QTest::newRow("Down key") << 0 << int(Qt::Key_Down);
    }
    void theme_selector_ignores_wheel_and_keys() {
        QFETCH(int, wheel);
        QFETCH(int, key);
        open_window(QSize(1280, 960));
        // A theme from the middle of the list, so either direction would have somewhere to go.
        app_->_change_theme("Steel Dark");
        // Taken after the theme was changed, so that only the wheel or the key can account for a
        // difference.
        const QList<QPointer<QObject>> before = tab_objects(*app_);
        QComboBox* selector = app_->theme_selector;
        selector->setFocus();
        if (wheel) turn_wheel(selector, wheel);
        if (key) QTest::keyClick(selector, Qt::Key(key));
        QCoreApplication::processEvents();

        QCOMPARE(selector->currentText(), QString("Steel Dark"));
        QCOMPARE(app_->theme_var, QString("Steel Dark"));
        QCOMPARE(CURRENT_THEME_NAME, QString("Steel Dark"));
        QCOMPARE(tab_objects(*app_), before);
        // Two lists of null pointers would compare equal, so each page is also checked to be
        // alive.
        for (const auto& object : before) QVERIFY(object);
    }

    void wheel_over_page_controls_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focused");
        QTest::newRow("closed mode menu") << "mode menu" << false;
        QTest::newRow("closed mode menu with the focus") << "mode menu" << true;
        QTest::newRow("slider without the focus") << "slider" << false;
        QTest::newRow("slider with the focus") << "slider" << true;
    }
    // Of the four rows only the focused slider may react to the wheel. In the other three the
    // control keeps its value and the page scrolls.
    void wheel_over_page_controls() {
        QFETCH(QString, control);
        QFETCH(bool, focused);
        open_window(SMALLEST_WINDOW);
        TankIconBuilderTab* tib = app_->tank_icon_builder_instance();
        app_->notebook->setCurrentIndex(3);
        QComboBox* mode_menu = TibTestAccess::mode_menu(*tib, true);
        ValueSlider* intensity = TibTestAccess::strength_slider(*tib, true, 0);
        QWidget* widget = control == "mode menu" ? static_cast<QWidget*>(mode_menu) : intensity;
        QScrollArea* page = enclosing_scroll_area(widget);
        QVERIFY(page);
        QTRY_VERIFY(page->verticalScrollBar()->maximum() > 0);  // the smallest window scrolls this page
        const int scrolled = page->verticalScrollBar()->value();
        const QString mode = mode_menu->currentText();
        const double position = intensity->position();
        if (focused) {
            // A widget has the focus only while its window is active, so the window is activated
            // and waited for first.
            window_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window_.get()));
            widget->setFocus();
            QTRY_VERIFY(widget->hasFocus());
        }
        // The wheel turns down because a page at its top has room to scroll only that way.
        turn_wheel(widget, -1);

        QCOMPARE(mode_menu->currentText(), mode);
        // The menu's text and the tab's stored state are checked separately, as either could
        // change without the other.
        QCOMPARE(tib->state().premium.mode, mode);
        if (control == "slider" && focused) {
            // A control the user has taken hold of still follows the wheel.
            QVERIFY(intensity->position() != position);
            QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        } else {
            QCOMPARE(intensity->position(), position);
            QVERIFY(page->verticalScrollBar()->value() > scrolled);
        }
    }

    void every_page_fits_the_smallest_window() {
        open_window(SMALLEST_WINDOW);
        // The room a page has: the window less the header, the tab bar and the margins.
        const QSize room = app_->notebook->currentWidget()->size();
        // Makes sure the measured room really leaves out the header and the tab bar: with a window
        // 750 high, the page must be lower than 710.
        QVERIFY(room.width() < SMALLEST_WINDOW.width() && room.height() < SMALLEST_WINDOW.height() - 40);
        for (int i = 0; i < app_->notebook->count(); ++i) {
            // All pages of a tab widget share one area, so the room of the current page holds for
            // the others too. A page with a larger minimum would be cut off or push the window
            // beyond its smallest size.
            const QSize needed = app_->notebook->widget(i)->minimumSizeHint();
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(QString("%1 needs %2 x %3, has %4 x %5")
                                    .arg(app_->notebook->tabText(i).trimmed())
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height())));
        }
        // The page scrolls as one: the batch progress and Cancel are reached by scrolling it.
        app_->notebook->setCurrentIndex(3);
        // The page has just been switched to, so its layout is brought up to date before
        // scrolling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        TankIconBuilderTab* tib = app_->tank_icon_builder_instance();
        const QList<QWidget*> progress = {
            TibTestAccess::progress_bar(*tib), TibTestAccess::progress_label(*tib),
            TibTestAccess::file_label(*tib), TibTestAccess::cancel_button(*tib)};
        QScrollArea* scroll = nullptr;
        // The nearest scroll area around the progress bar is used for all four widgets, so they
        // must lie in the same one.
        for (QWidget* up = progress.front(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea*>(up);
        QVERIFY(scroll);
        for (QWidget* w : progress) {
            QCoreApplication::processEvents();  // the scroll range follows the last layout
            scroll->ensureWidgetVisible(w, 0, 0);
            QCoreApplication::processEvents();
            // The visible region is clipped by every parent, so it matches the widget's size only
            // when the whole widget is in view. A hidden widget gives an empty region and fails.
            const QRect shown = w->visibleRegion().boundingRect();
            QVERIFY2(shown.size() == w->size(),
                     qPrintable(QString("%1 %2: %3x%4 of %5x%6 shown")
                                    .arg(w->metaObject()->className(), w->objectName())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(w->width())
                                    .arg(w->height())));
        }
    }

    void choosing_a_background_moves_no_column() {
        open_window(QSize(1280, 960));
        app_->notebook->setCurrentIndex(3);
        TankIconBuilderTab* tib = app_->tank_icon_builder_instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Positions are mapped to the window, so a shift in any parent of a canvas shows up as
        // well as one of the canvas itself.
        const auto place = [&] {
            return QList<QRect>{QRect(TibTestAccess::canvas(*tib, true)->mapTo(window_.get(), QPoint()),
                                      TibTestAccess::canvas(*tib, true)->size()),
                                QRect(TibTestAccess::canvas(*tib, false)->mapTo(window_.get(), QPoint()),
                                      TibTestAccess::canvas(*tib, false)->size())};
        };
        const QList<QRect> before = place();
        // Each mode is compared with the one baseline taken before the loop, so small shifts that
        // add up are caught too.
        for (const BackgroundMode mode : {BackgroundMode::Nation, BackgroundMode::Tier, BackgroundMode::Type,
                                          BackgroundMode::User, BackgroundMode::None}) {
            tib->set_background_mode(mode);
            // Without this the old geometry would still be in place and the comparison would pass
            // whatever the mode did.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(place(), before);
        }
    }

    void guide_code_has_a_frame() {
        open_window(QSize(1280, 960));
        app_->notebook->setCurrentIndex(4);
        QTextEdit* view = app_->instructions_instance()->text_widget();
        // The search returns a cursor with the match selected, or a null cursor when the guide
        // lacks the text.
        QTextCursor code = view->document()->find("images/Insignia/");
        QVERIFY(!code.isNull());
        // Only the viewport is grabbed below, so the code has to be scrolled into it first.
        view->setTextCursor(code);
        view->ensureCursorVisible();
        // Drops the selection and puts the cursor before the first character, so that the
        // rectangle below marks the left edge of the code.
        code.setPosition(code.selectionStart());
        const QRect start = view->cursorRect(code);
        const QImage shown = view->viewport()->grab().toImage();
        const QColor frame(outline_colour(CURRENT, {CURRENT.bg2}));
        int framed_rows = 0;
        // Walks down the height of the text line and looks at three columns around its left edge.
        // The break counts a row once, however many of its pixels have the frame's colour.
        for (int y = start.top(); y <= start.bottom(); ++y)
            for (int x = start.left() - 1; x <= start.left() + 1; ++x)
                if (shown.pixelColor(x, y) == frame) {
                    ++framed_rows;
                    break;
                }
        QVERIFY2(framed_rows >= start.height() - 2, qPrintable(QString::number(framed_rows)));
        // Read-only without a text caret: the keys scroll, selecting with the mouse still works.
        QVERIFY(!(view->textInteractionFlags() & Qt::TextSelectableByKeyboard));
        QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    void file_dialogs_start_at_home_then_the_last_folder() {
        QString seen;
        // Capturing by reference is fine here, because the call below does not return until the
        // dialog has been cancelled.
        inspect_file_dialog([&](QFileDialog* d) { seen = d->directory().absolutePath(); });
        // This has to come before any folder is remembered; the dialog is then expected at home,
        // not in the folder passed here.
        ask_existing_folder(nullptr, "Folder", "C:\\Games\\World_of_Tanks_EU\\res\\packages");
        QCOMPARE(seen, QDir::homePath());

        const QString picked = dir_.filePath("pictures/it34_toro.png");
        QDir().mkpath(dir_.filePath("pictures"));
        // A file's path is handed over and its folder is what counts. Only the folder is created;
        // the picture itself need not exist.
        remember_dialog_folder(picked);
        inspect_file_dialog([&](QFileDialog* d) { seen = d->directory().absolutePath(); });
        ask_open_file(nullptr, "Open", "PNG files (*.png)");
        QCOMPARE(seen, dir_.filePath("pictures"));

        QStringList proposed;
        inspect_file_dialog([&](QFileDialog* d) { proposed = d->selectedFiles(); });
        ask_save_file(nullptr, "Save Image", "PNG files (*.png)", "it34_toro.png", "png");
        // The proposal joins the remembered folder with the suggested name, which gives the path
        // in `picked` again.
        QCOMPARE(proposed, QStringList({picked}));
    }

    void type_creator_says_what_to_do_first() {
        QWidget window(nullptr, Qt::Window);
        // The window owns the creator as its child and deletes it at the end of the case.
        auto* creator = new TankRecolorInnerTab(&window);
        QVERIFY(!creator->save_all_button->isEnabled());
        for (QLabel* canvas : creator->canvases) QVERIFY(canvas->text().contains("template"));
        Image templ(8, 8);
        // Setting the image directly skips the file dialog, so the previews have to be refreshed
        // by hand.
        creator->original_image = templ;
        creator->_update_previews();
        QVERIFY(creator->save_all_button->isEnabled());
        // With a template each canvas swaps its hint for a picture.
        for (QLabel* canvas : creator->canvases) QVERIFY(!canvas->pixmap().isNull());
    }
};

QTEST_MAIN(TestWindowUi)
#include "test_window_ui.moc"
