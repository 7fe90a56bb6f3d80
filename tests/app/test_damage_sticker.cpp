/*
 * Drives the damage sticker tab inside a temporary application folder and checks its widgets, the
 * files it writes and the state it reports. Tests usually put small pictures into images/paint,
 * build a tab on a bare parent page, then call the tab's methods or click its buttons. Colour and
 * message boxes block the click that opens them, so their answers have to be queued beforehand.
 * Results are read back as preview pixels, list positions, style options and whole-state
 * comparisons, which ties what the user sees to what would be saved.
 */
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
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
#include "app/tabs/stickers/tab_damage_sticker.h"
#include "app/tabs/stickers/tab_damage_sticker_plate.h"
#include "core/image/image_io.h"
#include "core/settings/file_manager.h"
#include "core/stickers/sticker_plate.h"
#include "dialog_answers.h"
#include "support/test_files.h"

using namespace tarrowind;
using tarrowind::testing::DialogAnswers;

namespace {

// Left half opaque grey, right half fully transparent.
Image half_sticker(int w = 40, int h = 40) {
    // Only the left half is written below. The right half keeps the value a new Image starts with,
    // and the preview checks need that to be transparent so that the checkerboard shows through.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) img.set_pixel(x, y, {90, 90, 90, 255});
    return img;
}

// Coordinates are preview pixels, 0 to 199 on both axes, not pixels of the picture file. A 40
// pixel wide sticker therefore has its tinted half at x 0 to 99.
QRgb preview_pixel(const DamageStickerGenerator& tab, int label, int x, int y) {
    return tab.image_labels[label]->pixmap().toImage().pixel(x, y);
}

// Accepts the next modal message box and keeps "title / text".
void answer_message_box(QString& shown) {
    // The zero timer fires once an event loop runs, which is the loop of the modal box itself. So
    // this must be called before the action that opens the box, and the string must outlive that
    // action. With no message box up, the string stays as it was and the caller's comparison
    // fails.
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + " / " + box->text();
            box->accept();
        }
    });
}

// Picks `colour` in the next colour dialog, or cancels it.
void answer_colour_dialog(QString& title, std::optional<QColor> colour) {
    // The colour is captured by value because the parameter is gone when the timer fires; the
    // title is a reference to the caller's string, which must still exist then.
    QTimer::singleShot(0, [&title, colour] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Recorded before the choice is made, so a cancelled dialog reports its title too.
        title = dialog->windowTitle();
        if (!colour) return dialog->reject();
        dialog->setCurrentColor(*colour);
        dialog->accept();
    });
}

// What the page shows: drop-downs, seed, button colours, counter and the three previews.
QStringList shown_controls(const DamageStickerGenerator& tab) {
    // The preview pixmaps are not in this list; the round-trip test compares them one by one
    // itself.
    QStringList shown{tab.splat_size_var->currentText(), tab.splat_satellites_var->currentText(),
                      tab.splat_drips_var->currentText(), tab.seed_label->text(), tab.counter_label->text()};
    // A button without a style or background adds an empty string instead of being skipped, so two
    // lists stay aligned entry by entry.
    for (const QPushButton* button : tab.picker_buttons)
        shown << style_options(widget_style(button)).value_or(StyleOptions{}).background.value_or("");
    return shown;
}

}  // namespace

// Each test builds its own tab and holds it in a local, so the tab is destroyed when the test
// returns, before cleanup() deletes the page it was built on.
class TestDamageSticker : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> app_dir;
    // Parent for the tab's widgets. It outlives a single tab, which lets a test destroy one tab
    // and build another on the same page.
    std::unique_ptr<QWidget> page;

    // An empty name gives the folder itself, which is how the tests create, remove and look for
    // it.
    QString paint(const QString& name) const { return app_dir->filePath("images/paint/" + name); }
    std::unique_ptr<DamageStickerGenerator> make_tab() {
        // The page is passed as a bare pointer and stays owned by the fixture; the caller owns
        // only the tab.
        return std::make_unique<DamageStickerGenerator>(page.get());
    }

  private slots:
    // QtTest runs this before each test function, so no picture, design or setting carries over
    // from one test to the next.
    void init() {
        app_dir = std::make_unique<QTemporaryDir>();
        // Has to come before a tab is built, because the constructor already looks for pictures
        // under the application folder.
        set_application_folder_override(app_dir->path());
        page = std::make_unique<QWidget>();
        // Made here so that tests can save pictures before there is a tab.
        QDir().mkpath(paint(""));
    }
    // Runs after each test, also after a failed one. The page goes while the override still holds;
    // the temporary folder lives on until the next init() replaces it.
    void cleanup() {
        page.reset();
        set_application_folder_override({});
    }

    // One tab is taken through an empty folder, a filled one, a shrunken one, a rebuild and a
    // folder emptied again, so the order of the blocks matters.
    void empty_folder_then_browsing_wraps_at_both_ends() {
        // init() has already made the folder, so it is removed again to see the constructor create
        // it.
        QDir(paint("")).removeRecursively();
        auto tab = make_tab();
        QVERIFY(QDir(paint("")).exists());  // created when missing
        QCOMPARE(tab->counter_label->text(), QString("0 / 0"));
        QCOMPARE(tab->image_labels[0]->pixmap().size(), QSize(200, 200));
        QCOMPARE(preview_pixel(*tab, 0, 0, 0), qRgb(204, 204, 204));  // bare checkerboard
        // Pixel 16 of the top row lies in a dark square and pixel 0 in a light one, so both shades
        // of the pattern are covered.
        QCOMPARE(preview_pixel(*tab, 2, 16, 0), qRgb(153, 153, 153));
        // With no pictures both buttons must leave the index at 0; wrapping by the remainder of a
        // zero count would divide by zero.
        page->findChild<QPushButton*>("next_button")->click();
        page->findChild<QPushButton*>("prev_button")->click();
        QCOMPARE(tab->current_image_index, 0);
        QCOMPARE(tab->counter_label->text(), QString("0 / 0"));

#ifdef Q_OS_WIN
        const QString upper = "Bb.png";  // names that differ only in case are one file on Windows
#else
        const QString upper = "B.png";
#endif
        // Saved out of order, so a sorted list cannot come from the order of creation. The
        // upper-case suffix of c.PNG must count as a picture too.
        for (const QString& name : {QString("b.png"), upper, QString("c.PNG"), QString("a.png")})
            QCOMPARE(save_png(half_sticker(), paint(name)), QString());
        // Neither a text file nor a folder with a picture's name may be listed. The temporary
        // QFile closes at the end of the statement and leaves an empty file behind.
        QFile(paint("notes.txt")).open(QIODevice::WriteOnly);
        QDir().mkpath(paint("folder.png"));
        tab->_reload_image_list();
        // Capital B is 0x42 and small a is 0x61, so the capital name comes first, where an
        // alphabetical order ignoring case would start with a.png.
        QCOMPARE(tab->image_files, QStringList({upper, "a.png", "b.png", "c.PNG"}));  // by code point
        // Stepping back from index 0 wraps to index 3, shown as 4 of 4; the next step wraps
        // forward to 0.
        page->findChild<QPushButton*>("prev_button")->click();
        QCOMPARE(tab->counter_label->text(), QString("4 / 4"));
        page->findChild<QPushButton*>("next_button")->click();
        QCOMPARE(tab->counter_label->text(), QString("1 / 4"));
        // Moves to index 3 first, so that the reload by name has to find a.png at index 1 rather
        // than keep the position.
        tab->change_image(-1);
        tab->_reload_image_list("a.png");
        QCOMPARE(tab->current_image_index, 1);

        // The current position past the end of a shorter list falls back to the last one.
        tab->current_image_index = 3;
        // Two files remain, so index 3 is out of range, and the requested name is not among them
        // either. The position falls to index 1, shown as 2 of 2.
        QFile::remove(paint("c.PNG"));
        QFile::remove(paint("b.png"));
        tab->_reload_image_list("gone.png");
        QCOMPARE(tab->counter_label->text(), QString("2 / 2"));

        // A rebuild (theme change) on the same page replaces the widgets and starts from the defaults.
        const auto buttons = page->findChildren<QPushButton*>().size();
        // Set away from 0 so that the 0 read after the rebuild can only come from the new tab.
        tab->current_image_index = 1;
        // Destroyed first on purpose: assigning the new tab directly would construct it while the
        // old widgets still sit on the page.
        tab.reset();
        tab = make_tab();
        // An equal count shows that the old buttons left the page together with their tab.
        QCOMPARE(page->findChildren<QPushButton*>().size(), buttons);
        QCOMPARE(tab->current_image_index, 0);
        QCOMPARE(tab->splat_size_var->currentText(), QString("Medium"));
        QCOMPARE(tab->splat_satellites_var->currentText(), QString("Some"));
        QCOMPARE(tab->splat_drips_var->currentText(), QString("Few"));

        // Exporting with nothing to export says so.
        for (const QString& name : tab->image_files) QFile::remove(paint(name));
        // The tab keeps listing the removed files until it is told to read the folder again.
        tab->_reload_image_list();
        QString shown;
        answer_message_box(shown);
        page->findChild<QPushButton*>("save_button")->click();
        QCOMPARE(shown, QString("No Images / No images to save. Generate or load one first."));
    }

    void previews_and_buttons_follow_the_hit_colours() {
        // Twice as wide as high, so stretching to a square differs from scaling with the
        // proportions kept. Preview column 40 falls into the opaque half, which covers columns 0
        // to 99.
        QCOMPARE(save_png(half_sticker(60, 30), paint("wide.png")), QString());
        auto tab = make_tab();
        // Squeezed to 200x200: tinted on the left, checkerboard on the right.
        QCOMPARE(preview_pixel(*tab, 0, 40, 100), qRgb(255, 0, 0));
        QCOMPARE(preview_pixel(*tab, 1, 40, 100), qRgb(255, 165, 0));
        // Row 199 is the telling one: with its proportions kept, the picture would be 200 by 100
        // and would not reach both the top and the bottom row.
        QCOMPARE(preview_pixel(*tab, 2, 40, 199), qRgb(0, 255, 0));
        QCOMPARE(preview_pixel(*tab, 0, 199, 199), qRgb(204, 204, 204));

        const QString style = widget_style(tab->picker_buttons[0]);
        QVERIFY2(style.startsWith("DamagePickerButton0") && style.endsWith(".TButton"), qPrintable(style));
        QCOMPARE(style_options(style)->background, std::optional<QString>("#ff0000"));
        // The text colour depends on the background: white on pure red, black on the brighter
        // orange.
        QCOMPARE(style_options(style)->foreground, std::optional<QString>("#ffffff"));
        QCOMPARE(style_options(widget_style(tab->picker_buttons[1]))->foreground,
                 std::optional<QString>("#000000"));
        QCOMPARE(tab->picker_buttons[2]->text(), QString("Pen"));

        // Writing the array directly bypasses the tab's own handlers, so buttons and previews are
        // refreshed by hand. The reset_colors() call further down needs no such help.
        tab->colors[0] = {0, 0, 255};
        tab->update_button_styles();
        tab->display_images();
        // The style keeps its name and only its options change, which is why the name read earlier
        // can still be used for the lookups below.
        QCOMPARE(widget_style(tab->picker_buttons[0]), style);  // the button keeps its own style
        QCOMPARE(style_options(style)->background, std::optional<QString>("#0000ff"));
        QCOMPARE(preview_pixel(*tab, 0, 40, 100), qRgb(0, 0, 255));
        tab->reset_colors();
        QCOMPARE(preview_pixel(*tab, 0, 40, 100), qRgb(255, 0, 0));
        QCOMPARE(style_options(style)->background, std::optional<QString>("#ff0000"));

        // The colour dialog: picking sets the colour, cancelling keeps it.
        QString title;
        answer_colour_dialog(title, QColor(1, 2, 3));
        tab->picker_buttons[1]->click();
        QCOMPARE(title, QString("Select color for HE"));
        QCOMPARE(tab->colors[1], (Rgb{1, 2, 3}));
        QCOMPARE(preview_pixel(*tab, 1, 40, 100), qRgb(1, 2, 3));
        // No colour means the dialog is cancelled; the colour picked just before must survive.
        answer_colour_dialog(title, std::nullopt);
        tab->picker_buttons[1]->click();
        QCOMPARE(tab->colors[1], (Rgb{1, 2, 3}));
    }

    // Everything set as the user sets it comes back in a fresh tab, which then shows the same previews.
    void state_round_trips_into_a_fresh_tab() {
        // These names sort on either side of a splat_ file, so stepping on from a freshly
        // generated splat lands on zzz.png.
        for (const char* name : {"a.png", "zzz.png"})
            QCOMPARE(save_png(half_sticker(), paint(name)), QString());
        auto tab = make_tab();
        QString title;
        std::vector<std::pair<QString, std::function<void()>>> steps = {
            {"size", [&] { tab->splat_size_var->setCurrentText("Large"); }},
            {"splatter", [&] { tab->splat_satellites_var->setCurrentText("Many"); }},
            {"drips", [&] { tab->splat_drips_var->setCurrentText("None"); }},
            {"new splat", [&] { page->findChild<QPushButton*>("randomize_button")->click(); }},
            {"picture", [&] { page->findChild<QPushButton*>("next_button")->click(); }},
        };
        // The index is captured by value because the steps run after this loop has ended. Each hit
        // type gets its own colour: index 2 gives 12, 40, 198, the value looked for in the fresh
        // tab's preview.
        for (int i = 0; i < HIT_TYPE_COUNT; ++i)
            steps.emplace_back(tab->button_labels[i], [&, i] {
                answer_colour_dialog(title, QColor(10 + i, 20 * i, 200 - i));
                tab->picker_buttons[i]->click();
            });
        for (const auto& [name, step] : steps) {
            // Each step must change the state by itself. A setting that state() left out would
            // fail here by name, instead of going unnoticed when two equal but incomplete states
            // are compared.
            const DamageStickerState before = tab->state();
            step();
            QVERIFY2(tab->state() != before, qPrintable(name));
        }
        const DamageStickerState state = tab->state();
        QCOMPARE(state.current_image, QString("zzz.png"));

        // Declared before the tab, so it is destroyed after it. Both tabs read the same folder,
        // which is how the picture named in the state can be found again.
        QWidget fresh_page;
        DamageStickerGenerator fresh(&fresh_page);
        fresh.set_state(state);
        QVERIFY(fresh.state() == state);
        QCOMPARE(shown_controls(fresh), shown_controls(*tab));
        for (int i = 0; i < HIT_TYPE_COUNT; ++i)
            QCOMPARE(fresh.image_labels[i]->pixmap().toImage(), tab->image_labels[i]->pixmap().toImage());
        QCOMPARE(preview_pixel(fresh, 2, 40, 100), qRgb(12, 40, 198));
        // Equal images from two tabs mean that the splat follows entirely from the seed and the
        // settings carried in the state.
        QCOMPARE(fresh._make_splat_image(), tab->_make_splat_image());
    }

    void undecodable_image_keeps_the_tab_usable() {
        QFile broken(paint("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        // Closing flushes the buffered bytes, so the tab finds the full content on disk.
        broken.close();
        auto tab = make_tab();
        // Listing goes by file name, so the broken picture still counts and can be stepped to.
        QCOMPARE(tab->counter_label->text(), QString("1 / 1"));
        // isHidden() is used because the page is never shown here; isVisible() would be false for
        // every child whatever the tab did.
        QVERIFY(!tab->status_label->isHidden());
        QVERIFY(tab->status_label->text().contains("broken.png"));
        QCOMPARE(preview_pixel(*tab, 1, 0, 0), qRgb(204, 204, 204));

        QCOMPARE(save_png(half_sticker(), paint("good.png")), QString());
        // The good picture is now current, and the message about the broken one has to go away
        // with it.
        tab->_reload_image_list("good.png");
        QVERIFY(tab->status_label->isHidden());
        QCOMPARE(preview_pixel(*tab, 0, 10, 10), qRgb(255, 0, 0));
    }

    void generating_and_loading_make_the_new_file_current() {
        QCOMPARE(save_png(half_sticker(), paint("zzz.png")), QString());
        auto tab = make_tab();
        // A fixed seed makes the file name predictable: seed 4711 is stored as splat_4711.png,
        // which sorts ahead of zzz.png and so sits at index 0.
        tab->splat_seed = 4711;
        tab->generate_and_add_splat();
        QCOMPARE(tab->image_files, QStringList({"splat_4711.png", "zzz.png"}));
        QCOMPARE(tab->current_image_index, 0);
        // Kept in memory because the next call writes over the file.
        const ImageLoadResult first = load_image(paint("splat_4711.png"));
        QVERIFY(first.ok());
        tab->splat_size_var->setCurrentText("Large");
        tab->generate_and_add_splat();  // same seed: the file is replaced, not added
        QCOMPARE(tab->image_files.size(), 2);
        QVERIFY(load_image(paint("splat_4711.png")).image != first.image);

        tab->randomize_and_generate();
        QCOMPARE(tab->seed_label->text(), QString("Seed: %1").arg(tab->splat_seed));
        QCOMPARE(tab->image_files[tab->current_image_index], QString("splat_%1.png").arg(tab->splat_seed));

        QTemporaryDir elsewhere;
        const Image photo(8, 6, Rgba{10, 200, 10, 255});
        QCOMPARE(save_png(photo, elsewhere.filePath("photo.png")), QString());
        // The content stays PNG under a .jpg name, so loading must go by the bytes. It also keeps
        // the pixels lossless for the exact comparison below.
        QVERIFY(QFile::rename(elsewhere.filePath("photo.png"), elsewhere.filePath("photo.jpg")));
        QCOMPARE(save_png(half_sticker(), paint("photo.png")), QString());
        tab->_load_image_file(
            elsewhere.filePath("photo.jpg"));  // stored as photo.png, replacing the older one
        QCOMPARE(tab->image_files[tab->current_image_index], QString("photo.png"));
        // Equal to the photo and not to the half sticker saved under this name before, so the
        // older file was really replaced.
        QCOMPARE(load_image(paint("photo.png")).image, photo);
        QCOMPARE(preview_pixel(*tab, 2, 199, 199), qRgb(0, 255, 0));  // no transparency: a solid square

        QCOMPARE(save_png(photo, elsewhere.filePath("Photo.PNG")), QString());
        tab->_load_image_file(elsewhere.filePath("Photo.PNG"));
#ifdef Q_OS_WIN
        // Windows writes over photo.png and keeps the name the folder has.
        QCOMPARE(tab->image_files[tab->current_image_index], QString("photo.png"));
#else
        // Here the two spellings are separate files, and the one just loaded is current under its
        // own spelling.
        QCOMPARE(tab->image_files[tab->current_image_index], QString("Photo.PNG"));
#endif

        // A file that cannot be decoded is reported and changes nothing.
        QFile junk(elsewhere.filePath("junk.jpg"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("junk");
        junk.close();
        const QStringList before = tab->image_files;
        QString shown;
        answer_message_box(shown);
        tab->_load_image_file(elsewhere.filePath("junk.jpg"));
        // Only the start is compared, since the rest of the text is the reason the decoder gives.
        QVERIFY2(shown.startsWith("Error / Could not load image: "), qPrintable(shown));
        QCOMPARE(tab->image_files, before);
    }

    // Hidden pictures are listed; names with letters above U+FFFF sort by code point, after U+FF21.
    void hidden_and_astral_names_are_listed_in_code_point_order() {
        // In UTF-16 the face begins with the surrogate 0xD83D, which is below 0xFF21, so comparing
        // QStrings unit by unit would put it first. By code point 0x1F600 is above 0xFF21 and
        // comes last.
        const QString fullwidth = QString::fromUtf8("\uFF21.png"), face = QString::fromUtf8("\U0001F600.png");
        for (const QString& name : {face, fullwidth, QString("a.png"), QString(".hidden.png")})
            QCOMPARE(save_png(half_sticker(), paint(name)), QString());
        auto tab = make_tab();
        QCOMPARE(tab->image_files, QStringList({".hidden.png", "a.png", fullwidth, face}));

        QTemporaryDir elsewhere;
        QCOMPARE(save_png(half_sticker(), elsewhere.filePath(".secret.png")), QString());
        // The name starts with a dot, so cutting it at the first dot would leave nothing to store
        // it under.
        tab->_load_image_file(elsewhere.filePath(".secret.png"));
        QCOMPARE(tab->image_files[tab->current_image_index], QString(".secret.png"));
        QCOMPARE(tab->picture_slot->name_label()->text(), QString(".secret.png"));
    }

    // A picture dropped on a preview, the slot or "Load Custom Image" takes the road of a picked one.
    void dropped_pictures_are_loaded_like_picked_ones() {
        auto tab = make_tab();
        QTemporaryDir elsewhere;
        // Three kinds of widget have to accept a drop; the names differ so that each round must
        // add a file of its own.
        const std::vector<std::pair<QString, QWidget*>> targets = {
            {"one.png", tab->image_labels[1]},
            {"two.png", tab->picture_slot->thumbnail()},
            {"three.png", tab->load_button}};
        for (const auto& [name, target] : targets) {
            QCOMPARE(save_png(Image(8, 8, Rgba{10, 20, 30, 255}), elsewhere.filePath(name)), QString());
            // The events keep a pointer to this object and do not copy it, so it has to live until
            // both have been delivered.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(elsewhere.filePath(name))});
            // Sent straight to the widget, in the order a real drag has: the enter event must be
            // accepted before a drop may follow.
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QVERIFY2(enter.isAccepted(), qPrintable(name));
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            // Compared by name because the position shifts with sorting: the last file, three.png,
            // ends up between one.png and two.png.
            QCOMPARE(tab->image_files[tab->current_image_index], name);
            QVERIFY(QFile::exists(paint(name)));
            QCOMPARE(tab->picture_slot->name_label()->text(), name);
        }
    }

    // Each action is one step; Ctrl+Z walks back, Ctrl+Shift+Z and Ctrl+Y forward, and a fresh tab given
    // the state and the history (a theme change) goes on from there.
    void undo_and_redo_step_through_the_actions() {
        for (const QString& name : {QString("a.png"), QString("b.png")})
            QCOMPARE(save_png(half_sticker(), paint(name)), QString());
        auto tab = make_tab();
        QCOMPARE(tab->undo_status->text(), QString::fromUtf8("Undo: 0 steps \u00b7 Redo: 0 steps"));
        // Entry i is the state after i actions, with the untouched tab at 0. The key presses below
        // are checked against these entries.
        std::vector<DamageStickerState> states{tab->state()};
        tab->splat_drips_var->setCurrentText("Many");
        states.push_back(tab->state());
        QString title;
        answer_colour_dialog(title, QColor(1, 2, 3));
        tab->picker_buttons[1]->click();
        states.push_back(tab->state());
        page->findChild<QPushButton*>("next_button")->click();
        states.push_back(tab->state());
        // Resetting counts as one step, however many colours it changes.
        tab->reset_colors();
        states.push_back(tab->state());
        QCOMPARE(tab->undo_history().undo_depth(), 4u);
        QCOMPARE(tab->undo_status->text(), QString::fromUtf8("Undo: 4 steps \u00b7 Redo: 0 steps"));

        // Shortcuts reach only an active window, so the page is really shown here and the test
        // waits until it has the activation.
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QWidget* focus = tab->splat_size_var;
        focus->setFocus();
        // Four actions, four presses: the first undoes the colour reset and leads to entry 3, the
        // last leads to entry 0.
        for (int i = 3; i >= 0; --i) {
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(tab->state() == states[i], qPrintable(QString::number(i)));
        }
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo
        QVERIFY(tab->state() == states[0]);
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(tab->state() == states[1]);
        QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(tab->state() == states[2]);
        // Entry 2 was taken before the next button was clicked, so the first picture is current
        // again while the picked colour is still set.
        QCOMPARE(tab->counter_label->text(), QString("1 / 2"));
        QCOMPARE(preview_pixel(*tab, 1, 0, 100), qRgb(1, 2, 3));

        const DamageStickerState state = tab->state();
        // A copy, since the tab it comes from is destroyed next. At this point two steps can be
        // undone and two redone.
        const UndoHistory<DamageStickerState> history = tab->undo_history();
        tab.reset();
        tab = make_tab();
        tab->set_state(state);
        tab->set_undo_history(history);
        // Redo leads from entry 2 to entry 3, and two undos lead to entry 1, so both directions of
        // the history were carried over.
        tab->redo();
        QVERIFY(tab->state() == states[3]);
        tab->undo();
        tab->undo();
        QVERIFY(tab->state() == states[1]);
        QCOMPARE(tab->splat_drips_var->currentText(), QString("Many"));
    }

    // The plate shows the current picture in the three colours on the chosen paint, as the core lays it,
    // after every change of picture, colour or paint.
    void plate_follows_the_picture_colours_and_paint() {
        // Different shapes, so that changing the picture is certain to change the plate.
        QCOMPARE(save_png(half_sticker(), paint("a.png")), QString());
        QCOMPARE(save_png(half_sticker(60, 20), paint("b.png")), QString());
        auto tab = make_tab();
        const auto* shown = tab->plate->findChild<QLabel*>("sticker_plate");
        // Works out the expected plate anew on each call from the tab's current picture, colours
        // and paint. The detour through a pixmap gives it the same conversion as the image read
        // from the label.
        const auto core_plate = [&] {
            const Image sticker = load_image(paint(tab->image_files[tab->current_image_index])).image;
            return to_pixmap(
                       render_sticker_plate(sticker, tab->colors, HULL_PAINTS[tab->plate->paint()].colour))
                .toImage();
        };
        QCOMPARE(shown->pixmap().toImage(), core_plate());
        QString title;
        const std::vector<std::pair<QString, std::function<void()>>> steps = {
            {"next picture", [&] { tab->change_image(1); }},
            {"colour",
             [&] {
                 answer_colour_dialog(title, QColor(10, 20, 200));
                 tab->picker_buttons[1]->click();
             }},
            {"paint", [&] { tab->plate->set_paint(4); }},
            {"reset colours", [&] { tab->reset_colors(); }},
        };
        for (const auto& [name, step] : steps) {
            // Kept so that a step without effect fails, even if the plate shown happens to match
            // the expected one.
            const QImage before = shown->pixmap().toImage();
            step();
            QVERIFY2(shown->pixmap().toImage() != before, qPrintable(name));
            QVERIFY2(shown->pixmap().toImage() == core_plate(), qPrintable(name));
        }
    }

    // A design saved through the bar loads back as the whole state, as one undo step; broken imports and a
    // design of impossible settings change nothing.
    void designs_through_the_bar() {
        for (const QString& name : {QString("a.png"), QString("b.png")})
            QCOMPARE(save_png(half_sticker(), paint(name)), QString());
        auto tab = make_tab();
        tab->splat_size_var->setCurrentText("Large");
        tab->splat_drips_var->setCurrentText("None");
        tab->change_image(1);
        QString title;
        answer_colour_dialog(title, QColor(1, 2, 3));
        tab->picker_buttons[2]->click();
        const DamageStickerGenerator::State saved = tab->state();
        QCOMPARE(saved.current_image, QString("b.png"));

        DialogAnswers answers;
        // Scripted before the click, because saving asks for a name and ends with a message box.
        answers.texts = {"Night raid"};
        tab->design_bar->findChild<QPushButton*>("design_save")->click();
        QCOMPARE(answers.boxes, QStringList{"Saved / Design 'Night raid' saved."});
        // From b.png, the second of two pictures, this wraps to a.png; with the reset colours and
        // the new size the tab is now well away from the saved design.
        tab->change_image(1);
        tab->reset_colors();
        tab->splat_size_var->setCurrentText("Small");
        const DamageStickerGenerator::State before = tab->state();
        const size_t depth = tab->undo_history().undo_depth();
        auto* names = tab->design_bar->findChild<QComboBox*>("design_names");
        names->setCurrentText("Night raid");
        // setCurrentText() does not emit activated(), which Qt keeps for a choice by the user, so
        // the signal is sent by hand.
        emit names->activated(names->currentIndex());
        QVERIFY(tab->state() == saved);
        // Picture, colours, size and drips all change at once but add a single step, so one undo
        // brings everything back.
        QCOMPARE(tab->undo_history().undo_depth(), depth + 1);
        tab->undo();
        QVERIFY(tab->state() == before);

        // The stored data as it is after saving; the failed imports below must leave it the same
        // byte for byte.
        const QByteArray document = tarrowind::testing::read_file(data_file_path(app_dir->path()));
        const QString broken = app_dir->filePath("broken.json"), odd = app_dir->filePath("odd.json");
        tarrowind::testing::write_file(broken, "[1, 2");
        // Well-formed and of the right kind, but seed 0 lies below the allowed 1 to 99999, so it
        // gets past the parser and must be refused by the check of the settings.
        tarrowind::testing::write_file(odd,
                                       "{\"tarrowind_design\": 1, \"kind\": \"stickers\", \"name\": \"Odd\", "
                                       "\"design\": {\"splat_seed\": 0, \"colors\": [\"#000000\"]}}");
        answers.files = {broken, odd};
        // Drops the message from saving, so the two boxes counted below belong to the two imports.
        answers.boxes.clear();
        for (int i = 0; i < 2; ++i) tab->design_bar->findChild<QPushButton*>("design_import")->click();
        QCOMPARE(answers.boxes.size(), 2);
        QVERIFY2(answers.boxes[0].startsWith("Import Failed / "), qPrintable(answers.boxes[0]));
        QVERIFY2(answers.boxes[1].contains("'splat_seed' must be a whole number from 1 to 99999."),
                 qPrintable(answers.boxes[1]));
        QVERIFY(tab->state() == before);
        // The undo above had already brought the depth back to this value, so a refused import
        // must not add a step.
        QCOMPARE(tab->undo_history().undo_depth(), depth);
        QCOMPARE(tarrowind::testing::read_file(data_file_path(app_dir->path())), document);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDamageSticker)
#include "test_damage_sticker.moc"
