// Colour modes of the two columns: applying a mode, the user presets over the built-in ones, the mode
// menus and the gradient colours.
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "core/icons/colour_modes.h"

namespace tarrowind {

QStringList TankIconBuilderTab::_all_modes() const {
    return all_modes(_mode_presets);
}

void TankIconBuilderTab::set_p_mode_var(const QString& name) {
    set_mode_var(true, name);
}

void TankIconBuilderTab::set_np_mode_var(const QString& name) {
    set_mode_var(false, name);
}

void TankIconBuilderTab::set_mode_var(bool premium, const QString& name) {
    // The menu shows the name even while mode_watches_ is off; in that state the column's values
    // stay untouched and nothing is rendered.
    column(premium).show_mode(name);
    if (!mode_watches_) return;
    // Every write applies the mode, also of the same name, so choosing it again resets the column.
    _apply_mode_preset(name, premium);
    update_preview();
}

void TankIconBuilderTab::_apply_mode_preset(const QString& mode_name, bool premium) {
    // The column's current values go in as well as the name. When no mode comes back, the column
    // keeps what it shows.
    const std::optional<ColumnParams> mode =
        resolve_mode(mode_name, _mode_presets, column_params(premium), premium);
    if (mode) set_column_values(premium, *mode);
}

ColumnParams TankIconBuilderTab::column_params(bool premium) const {
    return column(premium).params();
}

void TankIconBuilderTab::set_column_values(bool premium, const ColumnParams& values) {
    column(premium).show_values(values);
}

void TankIconBuilderTab::save_mode_preset_of(bool premium) {
    const QString current = column(premium).mode();
    const std::optional<QString> answer =
        interaction_->ask_text("Save Mode Preset", "Enter a name for the new preset:", current);
    // A dismissed dialog and a name of blanks both end here. Otherwise the trimmed name is used,
    // so "  Warm " is stored as "Warm".
    if (!answer || answer->trimmed().isEmpty()) return;
    const QString name = answer->trimmed();
    if (!save_mode_preset(APP_BASE, name, column_params(premium), *interaction_)) return;
    // The order matters: the presets are read back from storage, then the menus are rebuilt from
    // them, and only then can the new name be selected as an existing entry.
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    _rebuild_mode_menus();
    set_mode_var(premium, name);
}

void TankIconBuilderTab::update_mode_preset_of(bool premium) {
    const QString current = column(premium).mode();
    if (!update_mode_preset(APP_BASE, current, current, column_params(premium), *interaction_)) return;
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    // No mode is applied afterwards, because the column already shows the values that were just
    // stored.
    _rebuild_mode_menus();
}

void TankIconBuilderTab::delete_mode_preset_of(bool premium) {
    const QString current = column(premium).mode();
    if (!delete_mode_preset(APP_BASE, current, *interaction_)) return;
    _mode_presets = load_mode_presets(APP_BASE, *interaction_);
    _rebuild_mode_menus();
    // The rebuild may already have moved this column to the first mode; this gives it the built-in
    // mode of its own side. The other column, if it showed the deleted mode, stays on the first
    // one.
    set_mode_var(premium, premium ? "gold" : "silver");
}

// Needs at least one mode name, since first() must not be called on an empty list.
void TankIconBuilderTab::_rebuild_mode_menus() {
    const QStringList names = _all_modes();
    for (bool premium : {true, false}) {
        tib::ColumnPanel& panel = column(premium);
        panel.set_mode_names(names);
        // A mode that no longer exists falls back to the first one, which applies it.
        if (!names.contains(panel.mode())) set_mode_var(premium, names.first());
    }
}

// ---- colours ---------------------------------------------------------------------------------------

QString TankIconBuilderTab::_rgb_hex(int r, int g, int b) {
    // Each channel is padded to two hex digits, so 255, 140, 5 gives "#ff8c05". Channels must lie
    // in 0 to 255: 256 would give three digits and a malformed colour.
    return QString("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toLower();
}

void TankIconBuilderTab::pick_colour_for(bool premium, bool dark, const QString& title) {
    tib::ColumnPanel& panel = column(premium);
    const Rgb c = panel.colour(dark);
    const std::optional<QColor> chosen = dialogs.pick_colour(QColor(c.r, c.g, c.b), title);
    if (!chosen) return;
    // Only red, green and blue are taken over; an alpha value in the chosen colour is dropped.
    panel.set_colour(dark, {chosen->red(), chosen->green(), chosen->blue()});
    update_preview();
}

}  // namespace tarrowind
