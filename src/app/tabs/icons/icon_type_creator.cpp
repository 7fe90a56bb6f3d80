/*
 * Builds a window that recolours one template picture once for each entry of TANK_TYPES, previews
 * the results, saves them as a set and keeps colour sets as presets. Commands that change a choice
 * update color_choices, original_image or preset_var, redraw through _update_previews where the
 * picture is affected, and end with undo_.record(). Undo and redo travel the other way: set_state
 * puts a whole snapshot back through the same setters and records nothing. Messages and text
 * prompts go through ui_, while the file and colour choosers open directly over root.
 */
#include "app/tabs/icons/icon_type_creator.h"

#include <QColorDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "app/common/app_folder.h"
#include "app/common/file_dialogs.h"
#include "app/common/gui_interaction.h"
#include "app/common/qt_image.h"
#include "app/common/undo_shortcuts.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/packaging/mod_build.h"
#include "core/settings/file_manager.h"

namespace tarrowind {

namespace {
// These colours are the window's own and do not follow the theme.
constexpr auto CANVAS_BG = "#2b2b2b";
// Doubles as the sign for "no colour chosen": set_choice returns a swatch to it when the choice is
// empty.
constexpr auto SWATCH_BG = "#444444";
constexpr auto PLACEHOLDER_FG = "#bbbbbb";
const QString PLACEHOLDER_TEXT =
    QStringLiteral("Load a template image first (\"Load Template Image\" above)");
// Both the fixed size of each preview label and the fallback bounds for its thumbnail.
constexpr int CANVAS_W = 200;
constexpr int CANVAS_H = 180;
}  // namespace

// The new window hangs on the parent's top-level window, so it outlives the widget that opened it
// but not that top-level window. A null parent gives a window without an owner.
void open_type_creator(QWidget* parent) {
    auto* window = new QWidget(parent ? parent->window() : nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Type Creator"));
    // The pointer need not be kept: the constructor makes the panel a QObject child of the window,
    // so closing the window deletes both.
    new TankRecolorInnerTab(window);
    window->show();
}

// The order matters: loading the presets needs app_dir and ui_, and filling the menu needs the
// button and menu made by _build_ui. The history starts last, so the preset selected by the
// refresh belongs to the starting state and is not a step to undo.
TankRecolorInnerTab::TankRecolorInnerTab(QWidget* window)
    : QObject(window),
      root(window),
      app_dir(application_folder()),
      ui_(std::make_shared<GuiInteraction>(window)) {
    presets = load_type_creator_presets(app_dir, *ui_);
    _build_ui();
    _refresh_preset_menu();
    install_undo_shortcuts(
        root, [this] { undo(); }, [this] { redo(); });
    undo_.start();
}

// Affects later messages only; the presets were already loaded in the constructor with the
// GuiInteraction made there.
void TankRecolorInnerTab::set_interaction(std::shared_ptr<Interaction> interaction) {
    ui_ = std::move(interaction);
}

// ---- layout ---------------------------------------------------------------------------------------

void TankRecolorInnerTab::_build_ui() {
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* top_row = new QHBoxLayout;
    top_row->setContentsMargins(8, 4, 8, 4);
    top_row->setSpacing(4);
    auto* load_button = new QPushButton(QStringLiteral("Load Template Image"), root);
    save_all_button = new QPushButton(QStringLiteral("Save All (5 icons)"), root);
    connect(load_button, &QPushButton::clicked, this, [this] { _load_image(); });
    connect(save_all_button, &QPushButton::clicked, this, [this] { _save_all(); });
    top_row->addWidget(load_button);
    top_row->addWidget(save_all_button);
    top_row->addStretch(1);
    outer->addLayout(top_row);

    auto* preset_row = new QVBoxLayout;
    preset_row->setContentsMargins(8, 4, 8, 4);
    auto* preset_box = new QGroupBox(QStringLiteral("Presets"), root);
    auto* preset_layout = new QHBoxLayout(preset_box);
    preset_layout->setSpacing(2);
    preset_menu_button = new QPushButton(preset_box);
    preset_menu = new QMenu(preset_menu_button);
    preset_menu_button->setMenu(preset_menu);
    preset_layout->addWidget(preset_menu_button, 1);
    const std::array<std::pair<QString, void (TankRecolorInnerTab::*)()>, 4> commands{{
        {QStringLiteral("Apply"), &TankRecolorInnerTab::_apply_preset},
        {QStringLiteral("Save"), &TankRecolorInnerTab::_save_preset},
        {QStringLiteral("Update"), &TankRecolorInnerTab::_update_preset},
        {QStringLiteral("Delete"), &TankRecolorInnerTab::_delete_preset},
    }};
    for (const auto& [caption, command] : commands) {
        auto* button = new QPushButton(caption, preset_box);
        // The member pointer is copied into the lambda because the commands array is gone once
        // this method returns.
        connect(button, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
        preset_layout->addWidget(button);
    }
    preset_row->addWidget(preset_box);
    outer->addLayout(preset_row);

    auto* area = new QWidget(root);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setSpacing(0);
    // The index i ties everything together: canvases, swatches, pick_buttons, tk_images and
    // color_choices all use the position in TANK_TYPES.
    for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
        const QString type = TANK_TYPES[i];
        auto* column = new QWidget(area);
        auto* col = new QVBoxLayout(column);
        col->setContentsMargins(6, 4, 6, 4);
        col->setSpacing(0);

        canvases[i] = new QLabel(column);
        // A fixed size makes the placeholder text wrap instead of widening the column, and keeps
        // the thumbnail bounds the same with or without a picture.
        canvases[i]->setFixedSize(CANVAS_W, CANVAS_H);
        canvases[i]->setAlignment(Qt::AlignCenter);
        canvases[i]->setWordWrap(true);
        canvases[i]->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; padding: 8px; }")
                                       .arg(CANVAS_BG, PLACEHOLDER_FG));
        col->addWidget(canvases[i]);

        swatches[i] = new QLabel(column);
        // The swatch has no text to give it a size, so its minimum comes from the font: with an
        // average character 7 pixels wide, it is at least 84 pixels wide.
        swatches[i]->setMinimumWidth(swatches[i]->fontMetrics().averageCharWidth() * 12);
        swatches[i]->setMinimumHeight(swatches[i]->fontMetrics().height());
        swatches[i]->setStyleSheet(QStringLiteral("QLabel { background-color: %1; }").arg(SWATCH_BG));
        col->addSpacing(2);
        col->addWidget(swatches[i]);
        col->addSpacing(2);

        pick_buttons[i] = new QPushButton(QStringLiteral("Pick ") + type, column);
        connect(pick_buttons[i], &QPushButton::clicked, this, [this, i, type] { _pick_color(i, type); });
        col->addWidget(pick_buttons[i]);

        auto* caption = new QLabel(type, column);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("QLabel { font-size: 8pt; }"));
        col->addWidget(caption);

        grid->addWidget(column, 0, i, Qt::AlignTop);
    }
    // The empty second row takes the spare height, so the columns stay at the top when the window
    // grows.
    grid->setRowStretch(1, 1);
    outer->addWidget(area, 1);
    // Comes after the loop and the top row because it writes to every canvas and to
    // save_all_button.
    show_placeholders();
}

// Without a template the canvases say what to do first, and there is nothing to save.
void TankRecolorInnerTab::show_placeholders() {
    save_all_button->setEnabled(false);
    for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
        tk_images[i] = Image();
        canvases[i]->setPixmap(QPixmap());
        canvases[i]->setText(PLACEHOLDER_TEXT);
    }
}

// ---- pictures -------------------------------------------------------------------------------------

Image TankRecolorInnerTab::_recolor_opaque(const Image& image, const std::optional<Rgb>& colour) {
    return recolor_opaque(image, colour);
}

// Each redraw starts from original_image, never from an earlier result, so repeated picks do not
// build up on each other. Without a template it does nothing: colours can still be chosen, but
// only the swatches change and the placeholders stay.
void TankRecolorInnerTab::_update_previews() {
    if (!original_image) return;
    save_all_button->setEnabled(true);
    for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
        QLabel* canvas = canvases[i];
        // A canvas reporting 0 or 1 pixel falls back to the constants, so the thumbnail always
        // gets a usable box.
        const int w = canvas->width() > 1 ? canvas->width() : CANVAS_W;
        const int h = canvas->height() > 1 ? canvas->height() : CANVAS_H;
        tk_images[i] = thumbnail(recolor_opaque(*original_image, color_choices[i]), w, h);
        canvas->setPixmap(to_pixmap(tk_images[i]));
    }
}

// A cancelled chooser returns an empty path. After a failed load the earlier template and its
// previews stay, and no undo step is recorded.
void TankRecolorInnerTab::_load_image() {
    const QString path = ask_open_file(root, QStringLiteral("Open Template Image"),
                                       QStringLiteral("PNG files (*.png);;All files (*.*)"));
    if (path.isEmpty()) return;
    if (!load_template(path)) return;
    _update_previews();
    undo_.record();
}

// The picture and its path change together and only on success, so template_path_ names the file
// original_image came from. Drawing is left to the caller.
bool TankRecolorInnerTab::load_template(const QString& path) {
    ImageLoadResult loaded = load_image(path);
    if (!loaded.ok()) {
        ui_->error(QStringLiteral("Error"), QStringLiteral("Could not open image:\n") + loaded.error);
        return false;
    }
    original_image = std::move(loaded.image);
    template_path_ = path;
    return true;
}

// The template is kept as a path, not as pixels. Going back to a state therefore reads the file
// again and shows what it holds at that moment.
TypeCreatorState TankRecolorInnerTab::state() const {
    return {template_path_, color_choices, preset_var};
}

// Colours go in before the template, so the single redraw at the end already sees the complete
// set. The preset is restored by name only; its colours are not applied, because the state carries
// its own.
void TankRecolorInnerTab::set_state(const State& state) {
    for (int i = 0; i < TANK_TYPE_COUNT; ++i) set_choice(i, state.colours[i]);
    set_preset_var(state.preset);
    // The empty path is tested first, so a state without a template clears the window without an
    // error message. When loading fails, load_template leaves the old picture in place, and it has
    // to be dropped here.
    if (state.template_path.isEmpty() || !load_template(state.template_path)) {
        original_image.reset();
        template_path_.clear();
        show_placeholders();
        return;
    }
    _update_previews();
}

// Keeps the stored colour and its swatch in step. It neither redraws nor records, so a caller can
// set several classes in a loop and do both once afterwards.
void TankRecolorInnerTab::set_choice(int index, const std::optional<Rgb>& colour) {
    color_choices[index] = colour;
    swatches[index]->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; }").arg(colour ? type_color_hex(*colour) : SWATCH_BG));
}

void TankRecolorInnerTab::_pick_color(int index, const QString& type) {
    // The chooser belongs to this window; without a choice it opens on its own default colour.
    QColorDialog dialog(root);
    dialog.setWindowTitle(QStringLiteral("Pick color for ") + type);
    // The choice is tested inside the if, so the dialog is preset only when this class already has
    // a colour.
    if (const auto& current = color_choices[index]) dialog.setCurrentColor(QColor(type_color_hex(*current)));
    if (dialog.exec() != QDialog::Accepted) return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return;
    set_choice(index, Rgb{chosen.red(), chosen.green(), chosen.blue()});
    _update_previews();
    undo_.record();
}

// A cancelled prompt gives no value and a blank answer counts the same: both end the command
// silently.
void TankRecolorInnerTab::_save_all() {
    if (!original_image) return;
    const auto name =
        ui_->ask_text(QStringLiteral("Folder Name"),
                      QStringLiteral("Enter a name for the output folder\n(saves to images/type/{name}):"));
    if (!name || name->trimmed().isEmpty()) return;
    // The set is one folder inside images/type: a name with a separator or dots alone would leave it.
    if (const FileNameProblem problem = check_file_name(name->trimmed()); problem != FileNameProblem::None) {
        ui_->warning(QStringLiteral("Invalid Name"),
                     file_name_problem_text(problem, QStringLiteral("Folder name")));
        return;
    }
    // Takes the full-size template and the colours, not the shrunken pictures in tk_images.
    const TypeSetSaveResult saved = save_type_icon_set(app_dir, *name, *original_image, color_choices);
    if (!saved.success) {
        ui_->error(QStringLiteral("Error"), QStringLiteral("Failed to save:\n") + saved.error);
        return;
    }
    ui_->info(QStringLiteral("Saved"),
              QStringLiteral("5 images saved to:\n") + QDir::toNativeSeparators(saved.folder));
}

// ---- presets --------------------------------------------------------------------------------------

void TankRecolorInnerTab::set_preset_var(const QString& name) {
    // The commands read preset_var, not the button's text. Selecting a name changes no colours;
    // only _apply_preset does that.
    preset_var = name;
    preset_menu_button->setText(name);
}

// Rebuilds the menu from the presets and selects the last name offered: with A, B and C it selects
// C. An empty list leaves the selection as it was.
void TankRecolorInnerTab::_refresh_preset_menu() {
    preset_menu->clear();
    QString last;
    bool any = false;
    // Entries without a usable name (hand-edited files) stay in the list but cannot be offered.
    for (const QString& name : presets.names()) {
        // The name is captured by value, since the action is triggered long after the loop
        // variable has gone.
        preset_menu->addAction(name, this, [this, name] {
            set_preset_var(name);
            undo_.record();
        });
        last = name;
        any = true;
    }
    if (any) set_preset_var(last);
}

void TankRecolorInnerTab::_apply_preset() {
    const std::optional<TypeColorChoices> colors = presets.colours(preset_var);
    if (!colors) {
        ui_->warning(QStringLiteral("Warning"), QStringLiteral("Preset '%1' not found.").arg(preset_var));
        return;
    }
    // Classes for which the preset has no colour keep their current one: a preset with colours for
    // two classes changes two swatches and leaves the others alone.
    for (int i = 0; i < TANK_TYPE_COUNT; ++i)
        if ((*colors)[i]) set_choice(i, *(*colors)[i]);
    _update_previews();
    undo_.record();
}

// The step recorded here covers the selected name. The preset list is not part of
// TypeCreatorState, so undo does not take the new preset out again.
void TankRecolorInnerTab::_save_preset() {
    const auto name = ui_->ask_text(QStringLiteral("Save Preset"), QStringLiteral("Enter preset name:"));
    if (!name || name->isEmpty()) return;
    presets.put(*name, color_choices);
    save_type_creator_presets(app_dir, presets, *ui_);
    _refresh_preset_menu();
    // The refresh has just selected the last entry, which need not be the one saved, so the new
    // name is selected explicitly.
    set_preset_var(*name);
    undo_.record();
}

// Records no undo step, because neither the colours nor the selected name change; only the stored
// preset does.
void TankRecolorInnerTab::_update_preset() {
    if (preset_var.isEmpty()) {
        ui_->warning(QStringLiteral("Warning"), QStringLiteral("No preset selected."));
        return;
    }
    if (!presets.set_colours(preset_var, color_choices)) {
        ui_->warning(QStringLiteral("Warning"), QStringLiteral("Preset '%1' not found.").arg(preset_var));
        return;
    }
    // A failed write has already been reported by the store; do not claim success as well.
    if (save_type_creator_presets(app_dir, presets, *ui_))
        ui_->info(QStringLiteral("Updated"), QStringLiteral("Preset '%1' updated.").arg(preset_var));
}

// Nothing happens without a selection or a yes. Undo brings back the earlier selected name, not
// the deleted entry, because the list is outside the undo state.
void TankRecolorInnerTab::_delete_preset() {
    if (preset_var.isEmpty()) return;
    if (!ui_->ask_yes_no(QStringLiteral("Confirm"), QStringLiteral("Delete preset '%1'?").arg(preset_var)))
        return;
    presets.remove(preset_var);
    save_type_creator_presets(app_dir, presets, *ui_);
    _refresh_preset_menu();
    undo_.record();
}

}  // namespace tarrowind
