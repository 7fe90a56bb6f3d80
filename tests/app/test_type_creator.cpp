#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/tabs/icons/icon_type_creator.h"
#include "core/image/image_io.h"
#include "core/settings/file_manager.h"
#include "file_dialog_answer.h"

using namespace tarrowind;
using Json = nlohmann::ordered_json;

namespace {

// Records messages and answers name prompts and yes/no questions from queues (empty: cancel / no).
class AnsweringInteraction : public Interaction {
  public:
    QStringList shown;  // "kind|title|text"
    // An absent entry stands for a cancelled prompt, while an empty string is a prompt confirmed
    // with no text; the tests queue both.
    std::deque<std::optional<QString>> texts;
    std::deque<bool> answers;

    void message(Kind kind, const QString& title, const QString& text) override {
        // Indexed by the enumerator's value, so the order here must match the order of Kind.
        const char* names[] = {"info", "warning", "error"};
        // The three values are filled in by one arg() call, so a percent sign inside a title or
        // text is not taken for a placeholder.
        shown << QString("%1|%2|%3").arg(names[static_cast<int>(kind)], title, text);
    }
    // The question is recorded before the queue is looked at, so an unanswered question still
    // shows up in the log.
    bool ask_yes_no(const QString& title, const QString& text) override {
        shown << QString("yes_no|%1|%2").arg(title, text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Cancels without leaving a record, unlike the other prompts.
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString& title, const QString& prompt, const QString&) override {
        shown << QString("text|%1|%2").arg(title, prompt);
        if (texts.empty()) return std::nullopt;
        std::optional<QString> answer;
        // Takes the value out first, because pop_front() destroys the entry.
        answer.swap(texts.front());
        texts.pop_front();
        return answer;
    }
};

// A diamond with soft edges: opaque in the middle, fading alpha outwards, transparent corners.
Image soft_diamond(int w, int h) {
    // The colour is the same everywhere and only alpha varies. For 64 x 64, the centre (32, 32)
    // has d = 0 and alpha 255; (60, 32) has d = 28/32 = 0.875, so a = 0.5 and alpha 128; the
    // corner (0, 0) has d = 2, which clamps to 0. The result stays opaque up to d = 0.75.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::abs(x - w / 2.0) / (w / 2.0) + std::abs(y - h / 2.0) / (h / 2.0);
            const double a = std::clamp((1.0 - d) * 4.0, 0.0, 1.0);
            img.set_pixel(x, y, {30, 60, 90, static_cast<uint8_t>(std::lround(a * 255))});
        }
    return img;
}

// Answers the next open-file dialog with `path` (empty: cancel) and keeps its title and filters.
void answer_file_dialog(const QString& path, QString* seen = nullptr) {
    // Must be called before the command that opens the dialog, since that command blocks until the
    // dialog closes. The timer then fires inside the dialog's own event loop, when it is the
    // active modal widget. Queue exactly one answer per expected dialog: an unused one stays
    // pending and fires in whichever event loop runs next. The string behind `seen` has to live
    // until then.
    QTimer::singleShot(0, [path, seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (seen) *seen = dialog->windowTitle() + " | " + dialog->nameFilters().join(";;");
        // The title and filters are noted before this, so a cancelled dialog can be checked too.
        if (path.isEmpty()) return dialog->reject();
        tarrowind::testing::choose_in_file_dialog(dialog, path);
    });
}

// Answers the next colour dialog with `colour` (absent: cancel) and keeps its title and starting colour.
void answer_colour_dialog(std::optional<QColor> colour, QString* seen = nullptr) {
    // Works like answer_file_dialog() and has to be queued before the pick in the same way.
    QTimer::singleShot(0, [colour, seen] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Read before the new colour is set, so it is the colour the dialog opened with.
        if (seen) *seen = dialog->windowTitle() + " | " + dialog->currentColor().name();
        if (!colour) return dialog->reject();
        dialog->setCurrentColor(*colour);
        dialog->accept();
    });
}

// Entries come in menu order, so a position in this list is the index that choose() takes.
QStringList menu_entries(const TankRecolorInnerTab& tab) {
    QStringList names;
    for (QAction* action : tab.preset_menu->actions()) names << action->text();
    return names;
}

// Picks by position and not by name, because a menu may list the same name twice. The entry must
// exist.
void choose(TankRecolorInnerTab& tab, int entry) {
    tab.preset_menu->actions().at(entry)->trigger();
}

// Reads the file and not the tab, so a check proves what was really written. The ordered JSON type
// keeps keys in file order, which lets tests compare dumps as plain text. A file that cannot be
// opened gives a null value.
Json stored_presets(const QString& app_dir) {
    QFile file(data_file_path(app_dir));
    if (!file.open(QIODevice::ReadOnly)) return Json();
    return Json::parse(file.readAll().toStdString())["type_creator_presets"];
}

// Called before open_window(), so that the menu is filled from these presets when the window
// opens.
void write_store(const QString& app_dir, const Json& presets) {
    // Opening a file for writing does not create missing folders.
    QDir().mkpath(app_dir + "/json");
    QFile file(data_file_path(app_dir));
    file.open(QIODevice::WriteOnly);
    // Each inner pair begins with a string, which makes the JSON library build an object with
    // three keys and not an array of arrays.
    Json doc = {
        {"configs", Json::object()}, {"mode_presets", Json::object()}, {"type_creator_presets", presets}};
    file.write(QByteArray::fromStdString(doc.dump(4)));
}

}  // namespace

// QtTest runs each private slot as a test, with init() before it and cleanup() after it. The
// helpers above that section are ordinary methods, so they are not run as tests.
class TestTypeCreator : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> app;
    // Set by open_window(), which a test has to call before using window, tab or ui. Only window
    // is deleted by cleanup().
    QWidget* window = nullptr;
    TankRecolorInnerTab* tab = nullptr;
    // Shared with the tab, so a test can queue answers and read the log while the tab uses the
    // same object.
    std::shared_ptr<AnsweringInteraction> ui;

    void open_window() {
        window = new QWidget(nullptr, Qt::Window);
        tab = new TankRecolorInnerTab(window);
        ui = std::make_shared<AnsweringInteraction>();
        tab->set_interaction(ui);
    }
    // Gives an empty path when saving fails. answer_file_dialog() treats that as a cancel, so the
    // failure surfaces in the checks that follow the load.
    QString write_png(const QString& name, const Image& img) {
        const QString path = app->filePath(name);
        if (!save_png(img, path).isEmpty()) return {};
        return path;
    }

  private slots:
    // The override has to be in place before a window opens, since presets and saved sets are
    // looked up under this folder.
    void init() {
        app = std::make_unique<QTemporaryDir>();
        set_application_folder_override(app->path());
    }
    // Runs even after a failed check has left the test early. Deleting a null window is harmless,
    // which matters for the test that never calls open_window(). The window goes before the folder
    // override is lifted.
    void cleanup() {
        delete window;
        window = nullptr;
        set_application_folder_override({});
    }

    void loading_and_colours_drive_the_previews() {
        open_window();
        // Cancelled: nothing loaded, nothing shown.
        QString dialog_seen;
        answer_file_dialog({}, &dialog_seen);
        tab->_load_image();
        QCOMPARE(dialog_seen, QString("Open Template Image | PNG files (*.png);;All files (*.*)"));
        QVERIFY(!tab->original_image);

        // A picked colour before any template is kept and used once one arrives.
        answer_colour_dialog(QColor("#ff8000"));
        // The index selects the slot, in the order light, medium, heavy, at-spg, spg; the name
        // appears in the dialog title.
        tab->_pick_color(2, "heavyTank");

        const QString broken = app->filePath("broken.png");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        answer_file_dialog(broken);
        tab->_load_image();
        QVERIFY(!tab->original_image);
        // One message in all, so neither the cancelled load nor the early colour pick reported
        // anything.
        QCOMPARE(ui->shown.size(), 1);
        QVERIFY(ui->shown[0].startsWith("error|Error|Could not open image:\n"));

        const Image small = soft_diamond(64, 64);
        answer_file_dialog(write_png("small.png", small));
        tab->_load_image();
        QVERIFY(tab->original_image);
        for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
            // Never enlarged: a 64 x 64 template shows at 64 x 64.
            QCOMPARE(tab->canvases[i]->pixmap().size(), QSize(64, 64));
            // Only the heavy slot was given a colour; the other four are compared with a
            // recolouring by no colour, which leaves the picture as it was.
            const std::optional<Rgb> expected = i == 2 ? std::optional<Rgb>(Rgb{255, 128, 0}) : std::nullopt;
            QVERIFY(tab->tk_images[i] == recolor_opaque(small, expected));
        }

        // The chooser opens on the current choice; cancelling keeps it.
        QString colour_seen;
        answer_colour_dialog(std::nullopt, &colour_seen);
        tab->_pick_color(2, "heavyTank");
        QCOMPARE(colour_seen, QString("Pick color for heavyTank | #ff8000"));
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        QVERIFY(tab->color_choices[2] == (Rgb{255, 128, 0}));

        answer_colour_dialog(QColor(1, 2, 3));
        tab->_pick_color(4, "spg");
        QVERIFY(tab->color_choices[4] == (Rgb{1, 2, 3}));
        QVERIFY(tab->swatches[4]->styleSheet().contains("#010203"));
        QVERIFY(tab->tk_images[4] == recolor_opaque(small, Rgb{1, 2, 3}));
        QVERIFY(tab->tk_images[0] == small);

        // A large template is scaled down to fit, keeping its ratio; the choices stay.
        answer_file_dialog(write_png("large.png", soft_diamond(400, 300)));
        tab->_load_image();
        // 400 x 300 is halved to 200 x 150, so the 4:3 ratio holds.
        QCOMPARE(tab->canvases[0]->pixmap().size(), QSize(200, 150));
        QVERIFY(tab->color_choices[4] == (Rgb{1, 2, 3}));
        // The middle of the scaled preview lies in the opaque part of the diamond, so it carries
        // the exact colour at full alpha.
        QCOMPARE(tab->tk_images[4].pixel(100, 75), (Rgba{1, 2, 3, 255}));
        // Still only the message from the broken file: successful loads are silent.
        QCOMPARE(ui->shown.size(), 1);
    }

    void saving_a_set() {
        open_window();
        tab->_save_all();  // no template: not even a question
        QVERIFY(ui->shown.isEmpty());

        const Image tmpl = soft_diamond(40, 30);
        answer_file_dialog(write_png("template.png", tmpl));
        tab->_load_image();
        answer_colour_dialog(QColor(0, 0, 255));
        tab->_pick_color(0, "lightTank");

        // A cancelled prompt and a name of blanks only both end the save with no message and no
        // folder.
        ui->texts = {std::nullopt, QString("   ")};
        tab->_save_all();
        tab->_save_all();
        QVERIFY(!QFileInfo::exists(app->filePath("images/type")));
        const QString prompt =
            "text|Folder Name|Enter a name for the output folder\n(saves to images/type/{name}):";
        QCOMPARE(ui->shown, QStringList({prompt, prompt}));

        ui->shown.clear();
        // Surrounding blanks are trimmed, so the folder is named Blue.
        ui->texts = {QString("  Blue ")};
        tab->_save_all();
        const QString folder = QFileInfo(app->filePath("images/type/Blue")).absoluteFilePath();
        // Entry 0 is the name prompt and entry 1 the outcome. value() gives an empty string when
        // there is no outcome, so the comparison fails cleanly instead of reading past the end.
        QCOMPARE(ui->shown.value(1), "info|Saved|5 images saved to:\n" + QDir::toNativeSeparators(folder));
        QCOMPARE(load_image(folder + "/lightTank.png").image, recolor_opaque(tmpl, Rgb{0, 0, 255}));
        // No colour was picked for spg, so its file equals the template.
        QCOMPARE(load_image(folder + "/spg.png").image, tmpl);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 5);

        // A folder that cannot be made is reported, not passed over in silence.
        QFile blocker(app->filePath("images/type/Locked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ui->shown.clear();
        ui->texts = {QString("Locked")};
        tab->_save_all();
        QVERIFY(ui->shown.value(1).startsWith("error|Error|Failed to save:\n"));

        // A set is one folder inside images/type: names that would leave it, or that no file may bear,
        // are refused and write nothing.
        const std::pair<QString, QString> refused[] = {
            {"../../x", "Folder name cannot contain: < > : \" / \\ | ? *"},
            {"..", "Folder name cannot be made of dots only."},
            {"a\nb", "Folder name cannot contain line breaks or other control characters."},
        };
        for (const auto& [name, text] : refused) {
            ui->shown.clear();
            ui->texts = {name};
            tab->_save_all();
            QCOMPARE(ui->shown.value(1), "warning|Invalid Name|" + text);
        }
        // Taken from images/type, "../../x" would lead to x directly in the application folder.
        QVERIFY(!QFileInfo::exists(app->filePath("x")));
        // Locked is the blocking file from above, so the refused names added nothing.
        QCOMPARE(QDir(app->filePath("images/type")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"Blue", "Locked"}));
    }

    void presets_save_update_delete_and_the_menu() {
        open_window();
        QVERIFY(menu_entries(*tab).isEmpty());
        QCOMPARE(tab->preset_var, QString());
        tab->_update_preset();
        tab->_delete_preset();  // nothing selected: silently nothing
        QCOMPARE(ui->shown, QStringList({"warning|Warning|No preset selected."}));

        answer_colour_dialog(QColor(10, 20, 30));
        tab->_pick_color(0, "lightTank");
        ui->shown.clear();
        // The five saves run in turn: A gives [A], B gives [A, B], the second A gives [B, A], and
        // the cancelled and empty names leave that list alone.
        ui->texts = {QString("A"), QString("B"), QString("A"), std::nullopt, QString("")};
        for (int i = 0; i < 5; ++i) tab->_save_preset();
        // Saving under an existing name moves it to the end and selects it; cancel and empty do nothing.
        QCOMPARE(menu_entries(*tab), QStringList({"B", "A"}));
        QCOMPARE(tab->preset_var, QString("A"));
        QCOMPARE(tab->preset_menu_button->text(), QString("A"));
        // Slots without a colour are stored as null, so the position in the list still tells the
        // tank type.
        QCOMPARE(stored_presets(app->path()).dump(),
                 R"([{"name":"B","colors":[[10,20,30],null,null,null,null]},)"
                 R"({"name":"A","colors":[[10,20,30],null,null,null,null]}])");

        // Selects B without applying it; the current colours stay and are what the update below
        // writes into B.
        choose(*tab, 0);
        QCOMPARE(tab->preset_var, QString("B"));
        answer_colour_dialog(QColor(200, 100, 0));
        tab->_pick_color(3, "at-spg");
        ui->shown.clear();
        tab->_update_preset();
        QCOMPARE(ui->shown, QStringList({"info|Updated|Preset 'B' updated."}));
        // B is still entry 0: an update keeps the preset's place, whereas saving again under its
        // name moves it to the end.
        QCOMPARE(stored_presets(app->path())[0]["colors"][3].dump(), std::string("[200,100,0]"));

        // The first deletion is declined and the second confirmed, so the same question is logged
        // twice and only the second changes the menu.
        ui->answers = {false, true};
        tab->_delete_preset();
        QCOMPARE(menu_entries(*tab), QStringList({"B", "A"}));
        tab->_delete_preset();
        // Skips the message of the update, which is still at the front of the log.
        QCOMPARE(ui->shown.mid(1),
                 QStringList({"yes_no|Confirm|Delete preset 'B'?", "yes_no|Confirm|Delete preset 'B'?"}));
        QCOMPARE(menu_entries(*tab), QStringList({"A"}));
        // With B gone, the selection passes to the remaining preset.
        QCOMPARE(tab->preset_var, QString("A"));

        // Deleting the last one leaves its name selected; it can then no longer be found.
        ui->answers = {true};
        tab->_delete_preset();
        QVERIFY(menu_entries(*tab).isEmpty());
        QCOMPARE(tab->preset_var, QString("A"));
        QCOMPARE(stored_presets(app->path()).dump(), std::string("[]"));
        ui->shown.clear();
        // Both commands look the preset up by its name, so each one reports that A is missing.
        tab->_apply_preset();
        tab->_update_preset();
        QCOMPARE(ui->shown, QStringList({"warning|Warning|Preset 'A' not found.",
                                         "warning|Warning|Preset 'A' not found."}));
    }

    void hand_written_presets_duplicates_nulls_and_nameless_entries() {
        write_store(app->path(), Json::parse(R"([
            {"name": "X", "colors": [[1, 2, 3], null, [5, 5, 5], null, null]},
            {"name": "Y", "colors": [null, [7, 7, 7], null, null, null]},
            {"colors": [[9, 9, 9], null, null, null, null]},
            {"name": "X", "colors": [[8, 8, 8], [8, 8, 8], [8, 8, 8], [8, 8, 8], [8, 8, 8]]}])"));
        open_window();
        // The entry without a name is left out of the menu, so menu position 2 is stored entry 3.
        QCOMPARE(menu_entries(*tab), QStringList({"X", "Y", "X"}));
        QCOMPARE(tab->preset_var, QString("X"));

        answer_file_dialog(write_png("t.png", soft_diamond(20, 20)));
        tab->_load_image();
        // Y sets only slot 1, to (7, 7, 7). The following choice of the second X selects just the
        // name, and the lookup finds the first X: it sets slots 0 and 2 and skips its nulls. Slot
        // 3 stays unset, which shows that the (8, 8, 8) entry was not used.
        choose(*tab, 1);
        tab->_apply_preset();
        choose(*tab, 2);
        tab->_apply_preset();  // the first X: its nulls leave Y's medium colour in place
        QVERIFY(tab->color_choices[0] == (Rgb{1, 2, 3}));
        QVERIFY(tab->color_choices[1] == (Rgb{7, 7, 7}));
        QVERIFY(tab->color_choices[2] == (Rgb{5, 5, 5}));
        QVERIFY(!tab->color_choices[3]);
        QVERIFY(tab->swatches[1]->styleSheet().contains("#070707"));
        QCOMPARE(tab->tk_images[1].pixel(10, 10), (Rgba{7, 7, 7, 255}));

        tab->_update_preset();  // the first X gets the colours, the second stays
        Json stored = stored_presets(app->path());
        QCOMPARE(stored[0]["colors"].dump(), std::string("[[1,2,3],[7,7,7],[5,5,5],null,null]"));
        QCOMPARE(stored[3]["colors"][0].dump(), std::string("[8,8,8]"));

        // One confirmation covers both entries with the name.
        ui->answers = {true};
        tab->_delete_preset();  // both X go; the nameless entry is kept
        QCOMPARE(menu_entries(*tab), QStringList({"Y"}));
        stored = stored_presets(app->path());
        // Y is now entry 0 and the nameless preset entry 1.
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[1]["colors"][0].dump(), std::string("[9,9,9]"));
    }

    // Every choice made through the window's own commands, taken as a state and given to a fresh window:
    // the fresh window holds the same state and shows the same previews and swatches.
    void state_round_trips_into_a_fresh_window() {
        open_window();
        const TypeCreatorState fresh = tab->state();
        // A window nobody has touched must equal a default-constructed state; the reset at the end
        // of this test relies on that too.
        QCOMPARE(fresh, TypeCreatorState{});
        const QString templ = write_png("template.png", soft_diamond(90, 70));
        struct Step {
            const char* control;
            std::function<void()> act;
        };
        // The steps run in this order and capture local variables by reference, so they may only
        // be run within this test. The label is printed when a step fails.
        const std::vector<Step> steps = {
            {"template",
             [&] {
                 answer_file_dialog(templ);
                 tab->_load_image();
             }},
            {"light colour",
             [&] {
                 answer_colour_dialog(QColor(10, 20, 30));
                 tab->_pick_color(0, "lightTank");
             }},
            {"medium colour",
             [&] {
                 answer_colour_dialog(QColor(40, 50, 60));
                 tab->_pick_color(1, "mediumTank");
             }},
            {"heavy colour",
             [&] {
                 answer_colour_dialog(QColor(70, 80, 90));
                 tab->_pick_color(2, "heavyTank");
             }},
            {"at-spg colour",
             [&] {
                 answer_colour_dialog(QColor(100, 110, 120));
                 tab->_pick_color(3, "at-spg");
             }},
            {"spg colour",
             [&] {
                 answer_colour_dialog(QColor(130, 140, 150));
                 tab->_pick_color(4, "spg");
             }},
            {"preset",
             [&] {
                 ui->texts = {QString("Mine")};
                 tab->_save_preset();
             }},
        };
        for (const Step& step : steps) {
            const TypeCreatorState before = tab->state();
            step.act();
            // Each command must change the state. A choice missing from the state would be caught
            // here, where comparing two states alone could not reveal it.
            QVERIFY2(tab->state() != before, step.control);
        }
        const TypeCreatorState taken = tab->state();
        QCOMPARE(taken.template_path, templ);
        QCOMPARE(taken.preset, QString("Mine"));

        auto* other_window = new QWidget(nullptr, Qt::Window);
        // A failed check returns from the test at once, so this owner makes sure the second window
        // is still freed.
        const std::unique_ptr<QWidget> owner(other_window);
        auto* other = new TankRecolorInnerTab(other_window);
        other->set_interaction(ui);
        // The tab gets no other input than this state, so whatever it shows below must come from
        // it.
        other->set_state(taken);
        QCOMPARE(other->state(), taken);
        QVERIFY(other->save_all_button->isEnabled());
        QCOMPARE(other->preset_menu_button->text(), QString("Mine"));
        for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
            QVERIFY2(other->tk_images[i] == tab->tk_images[i], qPrintable(TANK_TYPES[i]));
            // Compared as images because pixmaps offer no comparison of their pixels.
            QCOMPARE(other->canvases[i]->pixmap().toImage(), tab->canvases[i]->pixmap().toImage());
            QCOMPARE(other->swatches[i]->styleSheet(), tab->swatches[i]->styleSheet());
        }

        // Back to the fresh state: no template, placeholders, nothing to save.
        other->set_state(fresh);
        QCOMPARE(other->state(), fresh);
        QVERIFY(!other->save_all_button->isEnabled());
        QVERIFY(other->canvases[0]->text().contains("template"));
    }

    // Each action is one step (a preset applied is one, however many colours it sets; a cancelled pick
    // none); the keys walk back and forth, the previews follow, and a new action drops what could be redone.
    void undo_and_redo_step_through_the_actions() {
        write_store(app->path(), Json::parse(R"([{"name": "Classic",
            "colors": [[46, 204, 113], [241, 196, 15], [231, 76, 60], [52, 152, 219], [155, 89, 182]]}])"));
        open_window();
        const QString templ = write_png("template.png", soft_diamond(90, 70));
        // states[i] and heavy[i] hold the state and the heavy preview after i steps. Index 0 is
        // the untouched window, whose preview is an empty image.
        std::vector<TypeCreatorState> states{tab->state()};
        std::vector<Image> heavy{Image()};
        const auto took_step = [&] {
            states.push_back(tab->state());
            heavy.push_back(tab->tk_images[2]);
        };
        answer_file_dialog(templ);
        tab->_load_image();
        took_step();
        answer_colour_dialog(QColor(70, 80, 90));
        tab->_pick_color(2, "heavyTank");
        took_step();
        answer_colour_dialog(std::nullopt);
        // The cancelled pick is followed by the preset without a took_step() between them, so the
        // depth of 3 below counts the template, the heavy colour and the preset only. The preset
        // needs no choosing, as the first one is selected on opening.
        tab->_pick_color(0, "lightTank");
        tab->_apply_preset();
        took_step();
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(3));
        QCOMPARE(window->toolTip(), QString::fromUtf8("Undo: 3 steps \u00b7 Redo: 0 steps"));

        window->show();
        window->activateWindow();
        // Keyboard shortcuts only act in the active window, so the key presses have to wait for
        // it.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The window stands at states[3], so the first undo must reach states[2] and the third
        // states[0].
        for (int i = 2; i >= 0; --i) {
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(tab->state() == states[i], qPrintable(QString::number(i)));
            QVERIFY2(tab->tk_images[2] == heavy[i], qPrintable(QString::number(i)));
        }
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo
        QVERIFY(tab->state() == states[0]);
        QVERIFY(!tab->save_all_button->isEnabled());
        // Ctrl+Shift+Z and Ctrl+Y both redo, and one step is tried with each.
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(tab->state() == states[1]);
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(tab->state() == states[2]);
        QVERIFY(tab->tk_images[2] == heavy[2]);
        // Three undos and two redos leave two steps behind and one ahead; a single step is worded
        // without the plural.
        QCOMPARE(window->toolTip(), QString::fromUtf8("Undo: 2 steps \u00b7 Redo: 1 step"));

        // Choosing the preset already selected changes nothing; a new colour is a step and drops the redo.
        choose(*tab, 0);
        // Still 2, so a choice that changes nothing records no step and keeps the redo.
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(2));
        answer_colour_dialog(QColor(1, 2, 3));
        tab->_pick_color(4, "spg");
        QCOMPARE(tab->undo_history().undo_depth(), std::size_t(3));
        QCOMPARE(tab->undo_history().redo_depth(), std::size_t(0));
        QVERIFY(ui->shown.isEmpty());

        // A fresh window given the state and the history carries on where this one stopped.
        auto* other_window = new QWidget(nullptr, Qt::Window);
        const std::unique_ptr<QWidget> owner(other_window);
        auto* other = new TankRecolorInnerTab(other_window);
        other->set_interaction(ui);
        other->set_state(tab->state());
        other->set_undo_history(tab->undo_history());
        // The last step was the spg colour, so undoing it in the new window must give the state
        // and preview from just before that pick.
        other->undo();
        QVERIFY(other->state() == states[2]);
        QVERIFY(other->tk_images[2] == heavy[2]);
    }

    // Two calls must give two separate windows, not bring the first one forward. The panels are
    // found as descendants of main_window, so they are destroyed with it when the test ends.
    void open_type_creator_opens_independent_windows() {
        QWidget main_window;
        open_type_creator(&main_window);
        open_type_creator(&main_window);
        const auto panels = main_window.findChildren<TankRecolorInnerTab*>();
        QCOMPARE(panels.size(), 2);
        for (auto* panel : panels) {
            QCOMPARE(panel->root->windowTitle(), QString("Type Creator"));
            // The root counts as a window of its own although it has a parent, and the attribute
            // checked next makes closing it free it.
            QVERIFY(panel->root->isWindow());
            QVERIFY(panel->root->testAttribute(Qt::WA_DeleteOnClose));
        }
        QVERIFY(panels[0]->root != panels[1]->root);
    }

    // Writes a picture of the window to the path in TYPE_CREATOR_SCREENSHOT, when set.
    void screenshot() {
        const QString target = qEnvironmentVariable("TYPE_CREATOR_SCREENSHOT");
        // Skipping ends the test here, so an ordinary run writes no picture.
        if (target.isEmpty()) QSKIP("TYPE_CREATOR_SCREENSHOT not set");
        write_store(app->path(), Json::parse(R"([{"name": "Classic",
            "colors": [[46, 204, 113], [241, 196, 15], [231, 76, 60], [52, 152, 219], [155, 89, 182]]}])"));
        open_window();
        apply_theme(window, "Dark Gold");
        answer_file_dialog(write_png("symbol.png", soft_diamond(150, 150)));
        tab->_load_image();
        // Classic is the only stored preset and is selected on opening, so it can be applied
        // without choosing it.
        tab->_apply_preset();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->grab().save(target));
    }
};

// Provides main() with an application object and runs the tests. The moc output is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTypeCreator)
#include "test_type_creator.moc"
