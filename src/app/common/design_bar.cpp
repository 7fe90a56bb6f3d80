/*
 * Shows a drop-down of saved designs of one kind with buttons to store, change and share them. The
 * current settings come from the owner through take_ and go back through put_, while the storage
 * functions work on the application folder. No design is cached here: after a successful change
 * the names are read again by refresh. When there are none, NO_DESIGNS_SAVED fills the list, so
 * code that uses the selection has to tell this entry from a real name.
 */
#include "app/common/design_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/common/file_dialogs.h"
#include "app/common/gui_interaction.h"
#include "app/common/tooltip_helper.h"

namespace tarrowind {

DesignBar::DesignBar(const QString& app_dir, DesignKind kind, Take take, Put put, DesignCheck check,
                     QWidget* parent)
    : QWidget(parent),
      app_dir_(app_dir),
      kind_(kind),
      take_(std::move(take)),
      put_(std::move(put)),
      check_(std::move(check)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    names_ = new QComboBox(this);
    names_->setObjectName("design_names");
    names_->setMinimumContentsLength(16);
    row->addWidget(names_, 1);
    new Tooltip(names_, tr("Saved designs: choose one to load it."));
    // The captures by reference are fine because the helper runs only inside the constructor. What
    // lasts is the connection to the member function, and the bar owns the buttons as their
    // parent.
    const auto button = [&](const char* caption, const char* name, void (DesignBar::*action)(),
                            const char* tip) {
        auto* b = new QPushButton(tr(caption), this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, action);
        new Tooltip(b, tr(tip));
        row->addWidget(b);
    };
    button("Save", "design_save", &DesignBar::save, "Save the current settings as a new named design.");
    button("Update", "design_update", &DesignBar::update,
           "Store the current settings under the selected design's name.");
    button("Delete", "design_delete", &DesignBar::remove, "Delete the selected design.");
    button("Rename", "design_rename", &DesignBar::rename, "Give the selected design another name.");
    button("Export...", "design_export", &DesignBar::export_file,
           "Write the selected design to a small JSON file to share;\npictures from outside images/ go "
           "inside it.");
    button("Import...", "design_import", &DesignBar::import_file,
           "Read a design file shared by another player and load it.");
    // activated fires only when the user picks an entry, even the one already shown, so choosing a
    // design again reloads it. Changes made by refresh load nothing.
    connect(names_, &QComboBox::activated, this, &DesignBar::load_selected);
    refresh();
}

QString DesignBar::selection() const {
    return names_->currentText();
}

void DesignBar::refresh(const QString& name) {
    // Clearing and refilling would otherwise report a changed selection to listeners several times
    // over.
    const QSignalBlocker block(names_);
    QStringList names = design_names(app_dir_, kind_);
    names_->clear();
    names_->addItems(names.isEmpty() ? QStringList{NO_DESIGNS_SAVED} : names);
    // Without a matching name the first entry stays selected, as after a deletion. It is then only
    // shown, not loaded.
    if (names.contains(name)) names_->setCurrentText(name);
}

void DesignBar::load_selected() {
    if (selection() == NO_DESIGNS_SAVED) return;
    GuiInteraction ui(this);
    const auto design = load_design(app_dir_, kind_, selection(), ui);
    if (!design) return;
    // A design edited by hand in the settings file gets the same check as an imported one.
    if (const QString problem = check_ ? check_(*design) : QString(); !problem.isEmpty()) {
        ui.error(tr("Error"), tr("Design '%1' cannot be used:\n%2").arg(selection(), problem));
        return;
    }
    // Reached only after the check has passed, so a refused design leaves the owner's settings as
    // they were.
    put_(*design);
}

void DesignBar::save() {
    GuiInteraction ui(this);
    // The selected name is offered as the proposal, but the placeholder must not be offered as a
    // name.
    const QString proposed = selection() == NO_DESIGNS_SAVED ? QString() : selection();
    // No name returned means nothing to show, so the list and its selection stay unchanged.
    if (const auto name = save_design(app_dir_, kind_, take_(), proposed, ui)) refresh(*name);
}

void DesignBar::update() {
    GuiInteraction ui(this);
    if (const auto name = update_design(app_dir_, kind_, selection(), take_(), ui)) refresh(*name);
}

void DesignBar::remove() {
    GuiInteraction ui(this);
    if (delete_design(app_dir_, kind_, selection(), ui)) refresh();
}

void DesignBar::rename() {
    GuiInteraction ui(this);
    if (const auto name = rename_design(app_dir_, kind_, selection(), ui)) refresh(*name);
}

void DesignBar::export_file() {
    GuiInteraction ui(this);
    if (selection() == NO_DESIGNS_SAVED) {
        ui.warning(tr("Warning"), tr("No design selected to export."));
        return;
    }
    const QString path =
        ask_save_file(this, tr("Export Design"), tr("Design files (*.json)"), selection() + ".json", "json");
    if (!path.isEmpty()) export_design(app_dir_, kind_, selection(), path, ui);
}

void DesignBar::import_file() {
    GuiInteraction ui(this);
    const QString path = ask_open_file(this, tr("Import Design"), tr("Design files (*.json)"));
    if (path.isEmpty()) return;
    if (const auto name = import_design(app_dir_, kind_, path, check_, ui)) {
        // The order matters: load_selected takes the name from the drop-down, so the imported
        // design has to be listed and selected first.
        refresh(*name);
        load_selected();
    }
}

}  // namespace tarrowind
