// Colour modes of the two columns: applying a mode, the user presets over the built-in ones, the mode
// menus and the gradient colour rows.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/icons/colour_modes.h"

namespace tarrowind {

// The order of this list matters: _rebuild_mode_menus falls back to its first entry, so it must
// never be empty.
QStringList TankIconBuilderTab::_all_modes() const {
    return all_modes(_mode_presets);
}

void TankIconBuilderTab::set_p_mode_var(const QString& name) {
    p_mode_var = name;
    // A name that is no mode (a deleted preset named by a configuration) is still the mode in force.
    if (p_mode_menu) show_menu_value(p_mode_menu, name);
    // Until mode_watches_ is set, a write only records the name and shows it in the menu; the
    // column values and the preview stay as they are.
    if (!mode_watches_) return;
    // Every write applies the mode, also of the same name, so choosing it again resets the column.
    _apply_mode_preset(name, true);
    update_preview();
}

// Same steps for the non-premium column: the name is stored first, then shown, then applied, and
// the preview is rendered last so that it sees the new column values.
void TankIconBuilderTab::set_np_mode_var(const QString& name) {
    np_mode_var = name;
    if (np_mode_menu) show_menu_value(np_mode_menu, name);
    if (!mode_watches_) return;
    _apply_mode_preset(name, false);
    update_preview();
}

// The column's current values go into resolve_mode along with the presets, and the result is
// written back to the same column. A name that resolves to nothing leaves the column untouched.
void TankIconBuilderTab::_apply_mode_preset(const QString& mode_name, bool premium) {
    const std::optional<ColumnParams> mode =
        resolve_mode(mode_name, _mode_presets, column_params(premium), premium);
    if (mode) set_column_values(premium, *mode);
}

void TankIconBuilderTab::save_mode_preset_of(bool premium) {
    const QString current = premium ? p_mode_var : np_mode_var;
    const std::optional<QString> answer =
        interaction_->ask_text("Save Mode Preset", "Enter a name for the new preset:", current);
    // A cancelled dialog and a blank name both end here, before anything is written.
    if (!answer || answer->trimmed().isEmpty()) return;
    const QString name = answer->trimmed();
    if (!save_mode_preset(APP_BASE, name, column_params(premium), *interaction_)) return;
    // The presets are read back before the menus are rebuilt, because _all_modes builds the names
    // from _mode_presets.
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    _rebuild_mode_menus();
    // Selected only after the rebuild, when the menus have been refilled from the reloaded
    // presets.
    premium ? set_p_mode_var(name) : set_np_mode_var(name);
}

// Stores the column's current values under the mode now in force. The mode is not set again
// afterwards, since this column already holds the values that were passed on.
void TankIconBuilderTab::update_mode_preset_of(bool premium) {
    const QString current = premium ? p_mode_var : np_mode_var;
    if (!update_mode_preset(APP_BASE, current, current, column_params(premium), *interaction_)) return;
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    _rebuild_mode_menus();
}

void TankIconBuilderTab::delete_mode_preset_of(bool premium) {
    const QString current = premium ? p_mode_var : np_mode_var;
    if (!delete_mode_preset(APP_BASE, current, *interaction_)) return;
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    _rebuild_mode_menus();
    // Comes after the rebuild, so it replaces the first-mode fallback this column may just have
    // received. The other column, if it used a name that is now gone, keeps that fallback.
    premium ? set_p_mode_var("gold") : set_np_mode_var("silver");
}

// Both menus list the same names, so a change to the presets refills both. Unlike the two setters,
// this needs both menus to exist already.
void TankIconBuilderTab::_rebuild_mode_menus() {
    const QStringList names = _all_modes();
    for (bool premium : {true, false}) {
        QComboBox* menu = premium ? p_mode_menu : np_mode_menu;
        const QString current = premium ? p_mode_var : np_mode_var;
        {
            // Clearing and refilling moves the current index; blocking the signals keeps that from
            // arriving as a choice by the user. The block ends with this scope.
            const QSignalBlocker block(menu);
            menu->clear();
            menu->addItems(names);
        }
        show_menu_value(menu, current);
        // A mode that no longer exists falls back to the first one, which applies it.
        if (!names.contains(current))
            premium ? set_p_mode_var(names.first()) : set_np_mode_var(names.first());
    }
}

// ---- colour rows -----------------------------------------------------------------------------------

QString TankIconBuilderTab::_rgb_hex(int r, int g, int b) {
    // Each channel is padded to two hex digits, so 5, 160, 255 gives #05a0ff. Channels must lie in
    // 0 to 255, or the text no longer has six digits.
    return QString("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toLower();
}

namespace {
void show_swatch(QLabel* swatch, QLabel* hex_lbl, const QString& hex) {
    swatch->setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid #000000; }").arg(hex));
    hex_lbl->setText(hex);
}
}  // namespace

// Builds one row and fills in the widget pointers of `row`. Both `row` and `color` are kept by
// address, in the entry handlers and in row.color, so they must outlive the widgets. The row
// widget belongs to `parent`; placing it in a layout is left to the caller.
QWidget* TankIconBuilderTab::_make_colour_row(QWidget* parent, const QString& label_text, ColourRow& row,
                                              Rgb& color, void (TankIconBuilderTab::*pick_cmd)(),
                                              QLabel*& swatch_attr, QLabel*& hex_lbl_attr) {
    auto* w = new QWidget(parent);
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(4, 2, 4, 2);
    box->setSpacing(1);
    const int ch = w->fontMetrics().averageCharWidth();
    auto* caption = new QLabel(label_text + ":", w);
    // Every caption gets the width of the same text, so the swatches line up from row to row.
    caption->setFixedWidth(caption->fontMetrics().horizontalAdvance("Light:") + 2);
    box->addWidget(caption);
    // Typed and picked colours are written through this pointer, straight into the caller's
    // colour.
    row.color = &color;
    row.swatch = new QLabel(w);
    row.swatch->setFixedWidth(ch * 3);
    row.hex_lbl = new QLabel(w);
    // The hex text never shrinks; the entries give way first in a narrow column.
    row.hex_lbl->setMinimumWidth(w->fontMetrics().horizontalAdvance("#dddddd") + 1);
    box->addWidget(row.swatch);
    box->addWidget(row.hex_lbl);
    QLineEdit** entries[3] = {&row.r, &row.g, &row.b};
    const int values[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        auto* entry = new QLineEdit(QString::number(values[i]), w);
        entry->setMinimumWidth(w->fontMetrics().horizontalAdvance("000") +
                               14);  // three digits, padding, margins
        entry->setMaximumWidth(ch * 4 + 10);
        entry->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Return and leaving the field both take the typed numbers over.
        connect(entry, &QLineEdit::editingFinished, this, [this, &row] { _on_rgb_entry(row); });
        box->addWidget(entry);
        *entries[i] = entry;
    }
    row.pick = new QPushButton("Pick", w);
    row.pick->setStyleSheet(
        "QPushButton { padding: 4px 4px; }");  // slimmer than other buttons, fits narrow columns
    connect(row.pick, &QPushButton::clicked, this, pick_cmd);
    box->addWidget(row.pick);
    box->addStretch(1);
    show_swatch(row.swatch, row.hex_lbl, _rgb_hex(color.r, color.g, color.b));
    // The caller's own pointers name the same two labels as the row, not copies.
    swatch_attr = row.swatch;
    hex_lbl_attr = row.hex_lbl;
    return w;
}

// All three fields are parsed before the colour is written, so one bad field leaves the whole
// colour, the swatch and the preview unchanged.
void TankIconBuilderTab::_on_rgb_entry(ColourRow& row) {
    int parts[3];
    QLineEdit* entries[3] = {row.r, row.g, row.b};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = entries[i]->text().trimmed().toInt(&ok);
        if (!ok) return;  // not a whole number: silently ignored
        // Out-of-range numbers are pulled to the nearest limit: 300 becomes 255 and -5 becomes 0.
        parts[i] = std::clamp(v, 0, 255);
    }
    *row.color = {parts[0], parts[1], parts[2]};
    show_swatch(row.swatch, row.hex_lbl, _rgb_hex(parts[0], parts[1], parts[2]));
    update_preview();
}

// Updates the widgets only; storing the colour and rendering the preview are up to the caller.
// setText does not emit editingFinished, so filling the fields does not run _on_rgb_entry.
void TankIconBuilderTab::_apply_colour_to_row(const Rgb& color, ColourRow& row) {
    row.r->setText(QString::number(color.r));
    row.g->setText(QString::number(color.g));
    row.b->setText(QString::number(color.b));
    show_swatch(row.swatch, row.hex_lbl, _rgb_hex(color.r, color.g, color.b));
}

void TankIconBuilderTab::pick_colour_for(ColourRow& row, const QString& title) {
    const Rgb& c = *row.color;
    const std::optional<QColor> chosen = dialogs.pick_colour(QColor(c.r, c.g, c.b), title);
    // Cancelling the dialog keeps the old colour and skips the render.
    if (!chosen) return;
    *row.color = {chosen->red(), chosen->green(), chosen->blue()};
    // The colour is already stored at this point, so the fields, the swatch and the following
    // render all show the same value.
    _apply_colour_to_row(*row.color, row);
    update_preview();
}

// The Pick button's clicked signal is connected to a member without arguments, so each of the four
// rows has a small method that supplies its row and dialog title.
void TankIconBuilderTab::_pick_p_dark() {
    pick_colour_for(p_dark_row, "Pick Premium Dark Color");
}
void TankIconBuilderTab::_pick_p_light() {
    pick_colour_for(p_light_row, "Pick Premium Light Color");
}
void TankIconBuilderTab::_pick_np_dark() {
    pick_colour_for(np_dark_row, "Pick Non-Premium Dark Color");
}
void TankIconBuilderTab::_pick_np_light() {
    pick_colour_for(np_light_row, "Pick Non-Premium Light Color");
}

}  // namespace tarrowind
