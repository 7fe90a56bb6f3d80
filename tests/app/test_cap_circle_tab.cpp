/*
 * Drives a NewCapCircleGenerator tab through its widgets, picture loads, drops and dialogs, then
 * checks the state, the preview pixels, the undo history and the stored designs that result. The
 * tests build their tabs on a page that is made anew before every test function, while one
 * temporary folder for pictures serves the whole run. A modal dialog holds up the code that opens
 * it, so its answer has to be arranged before the click or load that brings it up. Previews are
 * checked by single pixels at known cell positions, or as whole images against another tab or the
 * core's own drawing.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/common/app_folder.h"
#include "app/common/design_bar.h"
#include "app/common/picture_slot.h"
#include "app/common/qt_image.h"
#include "app/common/theme_engine.h"
#include "app/common/tooltip_helper.h"
#include "app/tabs/capcircle/tab_cap_circle.h"
#include "app/tabs/capcircle/tab_cap_circle_ring_view.h"
#include "core/capcircle/cap_circle_ring_view.h"
#include "core/image/image_io.h"
#include "core/settings/design_store.h"
#include "core/settings/file_manager.h"
#include "dialog_answers.h"
#include "support/recording_interaction.h"
#include "support/test_files.h"

using namespace tarrowind;
using tarrowind::testing::DialogAnswers;

namespace {

// Straight-alpha colour of a canvas pixel (the screen copy may be premultiplied).
QRgb canvas_pixel(const QLabel* label, int x, int y) {
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// The zone colour the default tab is expected to paint. It is opaque, so a canvas pixel equals it
// exactly only where no pattern, picture or guide covers the zone.
const QRgb ZONE = qRgb(224, 255, 224);

// Picks `colour` in the next colour dialog.
void answer_colour_dialog(const QColor& colour) {
    // The dialog runs its own event loop inside the click that opens it, so this must be called
    // just before that click. The zero timer then fires within that loop and finds the dialog as
    // the active modal widget; if no colour dialog is up at that moment, nothing is answered. The
    // colour is captured by value because this function has returned by then.
    QTimer::singleShot(0, [colour] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        }
    });
}

// What the controls show, one entry each.
QStringList shown_controls(const NewCapCircleGenerator& tab) {
    // Read from the widgets and not from the state, so a set_state that stores a value without
    // moving its control shows up as a difference between two tabs.
    QStringList shown{tab.pattern_var->currentText(), tab.tile_count_var->currentText(),
                      tab.edge_style_var->currentText(), tab.image_repeats_var->text(),
                      tab.edge_thickness_var->text()};
    for (const QCheckBox* box : {tab.active_zone_bg_enabled_var, tab.user_image_enabled_var,
                                 tab.show_guides_var, tab.edge_transparent_var})
        shown << (box->isChecked() ? "on" : "off");
    // A colour button shows its choice as the background in its style options. The fallbacks turn
    // a missing style or background into an empty string, so there is still one entry per button.
    for (const QPushButton* button :
         {tab.color1_button, tab.color2_button, tab.active_zone_bg_button, tab.edge_color_button})
        shown << style_options(widget_style(button)).value_or(StyleOptions{}).background.value_or("") +
                     button->text();
    return shown;
}

}  // namespace

class TestCapCircleTab : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> page;
    // Lives as long as the test object, so files written by one test function are still there in
    // the next; red_picture simply writes the same picture again.
    QTemporaryDir files;

    // Accepts the next message box and returns "Title / Text".
    static void accept_next_box(QString* shown) {
        // Queued like the colour answer, before the call that opens the box. The text is written
        // later, from inside the box's event loop, so the string behind the pointer must still
        // exist then; it stays as it was if no message box is up.
        QTimer::singleShot(0, [shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *shown = box->windowTitle() + " / " + box->text();
                box->accept();
            }
        });
    }
    QString red_picture() {
        // The name counts: the slot's label is later expected to read "red.png". One opaque colour
        // all over lets a single pixel tell the picture from the pattern and the zone.
        const QString path = files.filePath("red.png");
        save_png(Image(100, 50, {255, 0, 0, 255}), path);
        return path;
    }

  private slots:
    void init() { page = std::make_unique<QWidget>(); }
    // Runs after the test function has returned, so a tab that lived on its stack is gone before
    // the page is.
    void cleanup() { page.reset(); }

    // Right after start-up: eight tiles, and the strip shows two rows of 32x32 cells under the zone colour.
    void starts_with_eight_tiles_and_both_previews() {
        NewCapCircleGenerator tab(page.get());
        QCOMPARE(tab.tile_count_var->currentText(), QString("8"));
        QCOMPARE(tab.pattern_var->currentText(), QString("Checkerboard"));
        QCOMPARE(tab.pattern_var->count(), 13);
        QCOMPARE(tab.edge_style_var->count(), 19);
        QCOMPARE(tab.canvas->pixmap().size(), QSize(256, 256));
        // The strip is 5 x 256 = 1280 pixels wide, so k * 256 below is the left edge of copy k of
        // the texture.
        QCOMPARE(tab.tile_canvas->pixmap().size(), QSize(1280, 76));
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(canvas_pixel(tab.tile_canvas, k * 256 + 3, 2), ZONE);
            // Eight tiles over 256 pixels give cells 32 wide: x 16 is the middle of the first cell
            // and x 48 the middle of the second. Rows y 22 and 54 also lie 32 apart, so black,
            // white and then white below the black proves the checkerboard alternates both ways.
            QCOMPARE(canvas_pixel(tab.tile_canvas, k * 256 + 16, 22), qRgb(0, 0, 0));
            QCOMPARE(canvas_pixel(tab.tile_canvas, k * 256 + 48, 22), qRgb(255, 255, 255));
            QCOMPARE(canvas_pixel(tab.tile_canvas, k * 256 + 16, 54), qRgb(255, 255, 255));
        }
        // The alpha of 220 is still in the pixel, so the guide replaces what lies under it and is
        // not blended into the opaque zone colour.
        QCOMPARE(canvas_pixel(tab.canvas, 1, 154), qRgba(255, 220, 0, 220));  // a guide dash

        tab.show_guides_var->click();
        QCOMPARE(canvas_pixel(tab.canvas, 1, 154), ZONE);
        tab.tile_count_var->setCurrentText("2");
        // With two tiles a cell is 256 / 2 = 128 wide, so x 200 falls in the second cell.
        QCOMPARE(canvas_pixel(tab.canvas, 200, 160), qRgb(255, 255, 255));  // 128-wide cells now
    }

    void user_image_is_lost_on_reset_and_on_a_failed_load() {
        NewCapCircleGenerator tab(page.get());
        // Without a pattern only the picture can colour the middle of the tile, so the pixel at x
        // 128 shows whether it is drawn.
        tab.pattern_var->setCurrentText("None");
        tab._load_user_image_file(red_picture());
        QVERIFY(!tab.user_image.is_null());
        QCOMPARE(canvas_pixel(tab.tile_canvas, 128, 40), qRgb(255, 0, 0));

        tab.reset_to_defaults();
        QVERIFY(tab.user_image.is_null());
        QCOMPARE(tab.pattern_var->currentText(), QString("Checkerboard"));
        QCOMPARE(canvas_pixel(tab.tile_canvas, 16, 22), qRgb(0, 0, 0));

        tab.pattern_var->setCurrentText("None");
        // Switched off by hand first, so the check after the load proves that loading ticks the
        // box and does not merely find it ticked.
        tab.user_image_enabled_var->setChecked(false);
        tab._load_user_image_file(red_picture());
        QVERIFY(tab.user_image_enabled_var->isChecked());  // loading switches the image on
        QFile junk(files.filePath("junk.png"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        QString shown;
        // Must come before the load, which does not return until its error box is closed.
        accept_next_box(&shown);
        tab._load_user_image_file(junk.fileName());
        QVERIFY2(shown.startsWith("Error / Could not load image: "), qPrintable(shown));
        // A failed load does not fall back to the good picture loaded before it: that one is
        // dropped, and with no pattern chosen the middle of the tile is bare zone colour.
        QVERIFY(tab.user_image.is_null());
        QCOMPARE(canvas_pixel(tab.tile_canvas, 128, 40), ZONE);
    }

    // Every setting made as the user makes it comes back in a fresh tab, which then draws the same previews.
    void state_round_trips_into_a_fresh_tab() {
        NewCapCircleGenerator tab(page.get());
        // The order matters for the picture: "image off" unticks the box and the load after it
        // ticks it again, so both steps change the state and the picture is in use when the tabs
        // are compared. The names only serve to report which step failed.
        std::vector<std::pair<QString, std::function<void()>>> steps = {
            {"pattern", [&] { tab.pattern_var->setCurrentIndex(4); }},
            {"tiles", [&] { tab.tile_count_var->setCurrentText("4"); }},
            {"zone background", [&] { tab.active_zone_bg_enabled_var->click(); }},
            {"image off", [&] { tab.user_image_enabled_var->click(); }},
            {"image", [&] { tab._load_user_image_file(red_picture()); }},
            {"repeats", [&] { tab.image_repeats_var->setValue(3); }},
            {"guides", [&] { tab.show_guides_var->click(); }},
            {"edge style", [&] { tab.edge_style_var->setCurrentIndex(5); }},
            {"edge thickness", [&] { tab.edge_thickness_var->setValue(14); }},
            {"edge transparent", [&] { tab.edge_transparent_var->click(); }},
        };
        int picked = 0;
        for (QPushButton* button :
             {tab.color1_button, tab.color2_button, tab.active_zone_bg_button, tab.edge_color_button})
            steps.emplace_back(button->text(), [&, button] {
                // The counter gives each button its own colour: (40, 100, 210), (80, 100, 170),
                // (120, 100, 130) and (160, 100, 90). Two colours swapped on the way into the
                // fresh tab would therefore be noticed.
                ++picked;
                answer_colour_dialog(QColor(40 * picked, 100, 250 - 40 * picked));
                button->click();
            });
        for (const auto& [name, step] : steps) {
            const CapCircleState before = tab.state();
            step();
            // A step that leaves the state as it was would make the round trip prove nothing for
            // that setting.
            QVERIFY2(tab.state() != before, qPrintable(name));
        }
        const CapCircleState state = tab.state();

        QWidget fresh_page;
        // Built on its own page, so both tabs exist side by side and can be compared.
        NewCapCircleGenerator fresh(&fresh_page);
        fresh.set_state(state);
        QVERIFY(fresh.state() == state);
        // Equal states alone are not enough: the controls, the two previews and the export texture
        // could each still lag behind the state, so each is compared by itself.
        QCOMPARE(shown_controls(fresh), shown_controls(tab));
        QCOMPARE(fresh.canvas->pixmap().toImage(), tab.canvas->pixmap().toImage());
        QCOMPARE(fresh.tile_canvas->pixmap().toImage(), tab.tile_canvas->pixmap().toImage());
        QCOMPARE(fresh._generate_image(), tab._generate_image());
    }

    // Whatever sits in a spin box's text, the previews and the texture for export still render.
    void typed_spin_box_text_never_breaks_a_redraw() {
        NewCapCircleGenerator tab(page.get());
        tab.edge_style_var->setCurrentText("Dark Line");
        struct Case {
            const char* repeats;
            const char* thickness;
            int want_repeats, want_thickness;
        };
        // Text that is no number and numbers out of range both have to end as a usable setting.
        // Thickness "99" is cut to 30, repeats "0" and "-4" become 1, an empty thickness gives 8,
        // and "x1" gives the 12 left by the case before it.
        for (const Case c : {Case{"abc", "", 1, 8}, Case{"0", "99", 1, 30}, Case{"-4", "12", 1, 12},
                             Case{"7", "x1", 7, 12}}) {
            // Goes into the inner line edit because setValue would cut the number to the range at
            // once, and half-typed text could never be tried.
            tab.image_repeats_var->findChild<QLineEdit*>()->setText(c.repeats);
            tab.edge_thickness_var->findChild<QLineEdit*>()->setText(c.thickness);
            tab.draw_pattern();
            const cap_circle::Settings s = tab.current_settings();
            QCOMPARE(s.image_repeats, c.want_repeats);
            QCOMPARE(s.edge.thickness, c.want_thickness);
            QCOMPARE(tab._generate_image().width(), 256);
            // Makes 12 the value of the box and not just its text, since the last case types the
            // unreadable "x1" and expects 12 again.
            if (c.want_thickness == 12) tab.edge_thickness_var->setValue(12);
        }
    }

    // Every control of the page, and both previews, explain themselves on hover.
    void every_control_has_a_tooltip() {
        NewCapCircleGenerator tab(page.get());
        QStringList missing;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            // Check boxes and push buttons are both QAbstractButton. Labels, frames and other
            // plain widgets are passed over.
            if (!button && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w)) continue;
            // A tooltip is a child object of the widget it explains. Looking at direct children
            // only keeps a tooltip on some inner widget from counting for its parent.
            const QList<Tooltip*> tips = w->findChildren<Tooltip*>(QString(), Qt::FindDirectChildrenOnly);
            if (tips.isEmpty() || tips.first()->text().isEmpty())
                missing << (button ? button->text() : w->objectName());
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // The previews are labels, which the loop above skips, so they are checked here.
        for (QLabel* canvas : {tab.canvas, tab.tile_canvas})
            QVERIFY(!canvas->findChildren<Tooltip*>().isEmpty());
    }

    // The slot shows the picture's name and thumbnail, says when it is not in use and clears it; a picture
    // dropped on the button, the slot or a preview takes the road of a picked one.
    void user_image_slot_and_drops() {
        NewCapCircleGenerator tab(page.get());
        QCOMPARE(tab.user_image_slot->name_label()->text(), QString("No image loaded"));
        QVERIFY(!tab.user_image_slot->clear_button()->isEnabled());
        const QString picture = red_picture();
        for (QWidget* target : {static_cast<QWidget*>(tab.load_user_image_button),
                                static_cast<QWidget*>(tab.user_image_slot->thumbnail()),
                                static_cast<QWidget*>(tab.canvas), static_cast<QWidget*>(tab.tile_canvas)}) {
            // Emptied before each drop, so a picture left by the previous target cannot pass for a
            // successful drop.
            tab.user_image_slot->clear_button()->click();
            QVERIFY(tab.user_image.is_null());
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(picture)});
            // The events are sent by hand, so the enter event has to be checked here: in a real
            // drag Qt offers the drop only to a widget that accepted the enter. The events merely
            // point to the mime data, which must outlive them both.
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QVERIFY2(!tab.user_image.is_null(), qPrintable(target->objectName()));
        }
        QCOMPARE(tab.user_image_slot->name_label()->text(), QString("red.png"));
        QCOMPARE(tab.user_image_slot->thumbnail()->pixmap().toImage().pixel(16, 16), qRgb(255, 0, 0));
        // Unticking the box keeps the picture loaded; only the label changes, to say that it is
        // not drawn.
        tab.user_image_enabled_var->click();
        QCOMPARE(tab.user_image_slot->name_label()->text(),
                 QString("red.png (not in use: tick \"Show User Image\")"));
        tab.user_image_slot->clear_button()->click();
        QCOMPARE(tab.user_image_slot->name_label()->text(), QString("No image loaded"));
        QCOMPARE(tab.state().user_image_name, QString());
    }

    // Each action is one step, a reset included; undo walks back through them, redo forward, and a fresh
    // tab given the state and the history (a theme change) goes on from there.
    void undo_and_redo_step_through_the_actions() {
        // Held by pointer because the tab is destroyed and built again halfway through. The
        // actions capture the pointer by reference.
        auto tab = std::make_unique<NewCapCircleGenerator>(page.get());
        // Entry i is the state after i actions, entry 0 being the untouched tab. Undoing the
        // action at index i must therefore lead back to entry i.
        std::vector<CapCircleState> states{tab->state()};
        const std::vector<std::function<void()>> actions = {
            [&] { tab->pattern_var->setCurrentText("Dots"); },
            [&] { tab->_load_user_image_file(red_picture()); },
            [&] { tab->edge_thickness_var->setValue(20); },
            [&] {
                answer_colour_dialog(QColor(9, 9, 9));
                tab->edge_color_button->click();
            },
            [&] { tab->reset_button->click(); },
        };
        for (const auto& action : actions) {
            action();
            states.push_back(tab->state());
        }
        // The reset changes many controls at once and still counts as one step, hence a depth of
        // exactly five.
        QCOMPARE(tab->undo_history().undo_depth(), actions.size());
        QCOMPARE(tab->undo_status->text(), QString::fromUtf8("Undo: 5 steps \u00b7 Redo: 0 steps"));
        for (int i = int(actions.size()) - 1; i >= 0; --i) {
            tab->undo();
            QVERIFY2(tab->state() == states[i], qPrintable(QString::number(i)));
        }
        // All five actions are undone here, so two redos lead to entry 2: the Dots pattern with
        // the red picture.
        tab->redo();
        tab->redo();
        QCOMPARE(tab->user_image_slot->name_label()->text(), QString("red.png"));
        QCOMPARE(tab->pattern_var->currentText(), QString("Dots"));

        const CapCircleState state = tab->state();
        // A copy, because the tab that owns the history is destroyed on the next line.
        const UndoHistory<CapCircleState> history = tab->undo_history();
        tab.reset();
        tab = std::make_unique<NewCapCircleGenerator>(page.get());
        tab->set_state(state);
        tab->set_undo_history(history);
        QCOMPARE(tab->user_image_slot->name_label()->text(), QString("red.png"));
        // The copied history stands after action 2. One redo gives entry 3, and two undos from
        // there give entry 1.
        tab->redo();
        QVERIFY(tab->state() == states[3]);
        tab->undo();
        tab->undo();
        QVERIFY(tab->state() == states[1]);
    }

    // The ring shows the texture the export would write, laid by the core, after every control and at
    // every angle of its slider.
    void ring_view_follows_every_control_and_its_angle() {
        NewCapCircleGenerator tab(page.get());
        const auto* ring = tab.ring_view->findChild<QLabel*>("ring_view");
        const auto core_ring = [&] {
            // Asks the tab for its texture and angle on every call, so it follows each step. The
            // trip through a pixmap and back gives the expected image the same screen conversion
            // as the label's.
            return to_pixmap(cap_circle::render_ring_view(tab._generate_image(), tab.ring_view->angle()))
                .toImage();
        };
        QCOMPARE(ring->pixmap().toImage(), core_ring());
        const std::vector<std::pair<QString, std::function<void()>>> steps = {
            {"pattern", [&] { tab.pattern_var->setCurrentText("Diamonds"); }},
            {"zone colour",
             [&] {
                 answer_colour_dialog(QColor(200, 30, 30));
                 tab.active_zone_bg_button->click();
             }},
            {"image", [&] { tab._load_user_image_file(red_picture()); }},
            {"edge", [&] { tab.edge_style_var->setCurrentText("Dark Line"); }},
            {"angle", [&] { tab.ring_view->set_angle(int(cap_circle::RING_MIN_ANGLE)); }},
            {"reset", [&] { tab.reset_button->click(); }},
        };
        for (const auto& [name, step] : steps) {
            const QImage before = ring->pixmap().toImage();
            step();
            // Both checks are needed: the first shows that the step changed the ring at all, the
            // second that the new ring matches the current texture and angle.
            QVERIFY2(ring->pixmap().toImage() != before, qPrintable(name));
            QVERIFY2(ring->pixmap().toImage() == core_ring(), qPrintable(name));
        }
    }

    // A design saved through the bar loads back as the whole state, as one undo step; a broken import, a
    // design of impossible settings and a hand-spoilt stored design change nothing.
    void designs_through_the_bar() {
        QTemporaryDir app;
        set_application_folder_override(app.path());
        NewCapCircleGenerator tab(page.get());
        tab.pattern_var->setCurrentText("Bricks");
        tab._load_user_image_file(red_picture());
        tab.edge_style_var->setCurrentText("Rust Spots");
        tab.edge_thickness_var->setValue(17);
        const CapCircleState saved = tab.state();

        DialogAnswers answers;
        answers.texts = {"Brick wall"};
        tab.design_bar->findChild<QPushButton*>("design_save")->click();
        QCOMPARE(answers.boxes, QStringList{"Saved / Design 'Brick wall' saved."});
        tab.reset_to_defaults();
        const CapCircleState defaults = tab.state();
        // Taken after the reset, so everything before the design is loaded is already counted.
        const size_t depth = tab.undo_history().undo_depth();
        auto* names = tab.design_bar->findChild<QComboBox*>("design_names");
        const auto choose = [&](const QString& name) {
            names->setCurrentText(name);
            // Qt sends activated only when the user picks an entry, not when code sets one, so the
            // signal is emitted by hand.
            emit names->activated(names->currentIndex());
        };
        choose("Brick wall");
        QVERIFY(tab.state() == saved);
        QCOMPARE(tab.user_image_slot->name_label()->text(), QString("red.png"));
        // Loading sets the pattern, picture and edge together but adds a single step, so the one
        // undo below returns to the defaults.
        QCOMPARE(tab.undo_history().undo_depth(), depth + 1);
        tab.undo();
        QVERIFY(tab.state() == defaults);

        // The stored designs byte for byte; the comparison after the two imports shows that a
        // refused import writes nothing.
        const QByteArray document = tarrowind::testing::read_file(data_file_path(app.path()));
        const QString broken = app.filePath("broken.json"), odd = app.filePath("odd.json");
        // The two files fail at different stages: the first breaks off inside a string and is no
        // JSON, the second reads well but asks for 3 tiles where only 2, 4 or 8 are accepted.
        tarrowind::testing::write_file(broken, "{\"tarrowind_design\": 1, \"kind\": \"capci");
        tarrowind::testing::write_file(odd, R"({"tarrowind_design": 1, "kind": "capcircle", "name": "Odd",
                                               "design": {"tile_count": 3}})");
        answers.files = {broken, odd};
        answers.boxes.clear();
        for (int i = 0; i < 2; ++i) tab.design_bar->findChild<QPushButton*>("design_import")->click();
        QCOMPARE(answers.boxes.size(), 2);
        QVERIFY2(
            answers.boxes[0].startsWith("Import Failed / The design could not be imported:\nThe file is not "
                                        "valid JSON"),
            qPrintable(answers.boxes[0]));
        QVERIFY2(answers.boxes[1].contains("'tile_count' must be one of: 2, 4, 8."),
                 qPrintable(answers.boxes[1]));
        QCOMPARE(tarrowind::testing::read_file(data_file_path(app.path())), document);
        QVERIFY(tab.state() == defaults);

        tarrowind::testing::RecordingInteraction ui;
        // Stored directly, past the bar and its controls. Typed into the spin box, 99 would be cut
        // to 30; in a stored design it makes the whole design unusable.
        QVERIFY(store_design(app.path(), DesignKind::CapCircle, "Spoilt", {{"edge", {{"thickness", 99}}}},
                             true, ui));
        // The design was added behind the bar's back, so its list of names must be read again
        // before "Spoilt" can be chosen.
        tab.design_bar->refresh();
        answers.boxes.clear();
        choose("Spoilt");
        QCOMPARE(answers.boxes.size(), 1);
        QVERIFY2(answers.boxes[0].startsWith("Error / Design 'Spoilt' cannot be used:\n'thickness' of edge"),
                 qPrintable(answers.boxes[0]));
        QVERIFY(tab.state() == defaults);
        // Depth went up by one with the good design and down again with the undo, so equality here
        // means the refused design added no step.
        QCOMPARE(tab.undo_history().undo_depth(), depth);
        QCOMPARE(design_names(app.path(), DesignKind::CapCircle), QStringList({"Brick wall", "Spoilt"}));
        // Lifted before the temporary folder is deleted at the end of this function.
        set_application_folder_override({});
    }
};

QTEST_MAIN(TestCapCircleTab)
#include "test_cap_circle_tab.moc"
