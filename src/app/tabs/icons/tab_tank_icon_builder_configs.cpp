// Saved configurations of the tank icon builder: save, update, delete, the dropdown and loading one back.
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"

namespace tarrowind {

// A configuration is the part of the tab's state that the store keeps.
ConfigSettings TankIconBuilderTab::_cfg_args() const {
    const State now = state();
    ConfigSettings s;
    s.premium = now.premium;
    s.non_premium = now.non_premium;
    s.nation_folder = now.nation_set;
    s.tier_folder = now.tier_set;
    s.type_folder = now.type_set;
    s.background_mode = now.background_mode;
    s.background_scale = now.placement.scale;
    s.background_rotation = now.placement.rotate;
    s.background_x_offset = now.placement.x;
    s.background_y_offset = now.placement.y;
    if (!now.custom_background_path.isEmpty()) s.user_image_path = now.custom_background_path;
    return s;
}

// A cancelled name dialog or a No leaves the store as it was; the dropdown is then left alone too, since
// refreshing it would load the selected configuration over the unsaved edits.
void TankIconBuilderTab::_save_cfg() {
    bool saved = false;
    save_config(
        APP_BASE, _cfg_args(),
        [this, &saved](const QString& name) {
            saved = true;
            set_current_config_var(name);
        },
        *interaction_);
    if (saved) _refresh_config_dropdown();
}

void TankIconBuilderTab::_update_cfg() {
    bool updated = false;
    update_config(
        APP_BASE, current_config_var, _cfg_args(),
        [this, &updated](const QString& name) {
            updated = true;
            set_current_config_var(name);
        },
        *interaction_);
    if (updated) _refresh_config_dropdown();
}

void TankIconBuilderTab::_delete_cfg() {
    const QString doomed = current_config_var;
    delete_config(APP_BASE, doomed, *interaction_);
    const ConfigDropdown after = update_config_dropdown(APP_BASE, doomed, *interaction_);
    if (after.ok && !after.names.contains(doomed)) _refresh_config_dropdown();
}

void TankIconBuilderTab::_refresh_config_dropdown() {
    const ConfigDropdown dropdown = update_config_dropdown(APP_BASE, current_config_var, *interaction_);
    if (!dropdown.ok) return;
    shared_->set_config_names(dropdown.names);
    set_current_config_var(dropdown.selection);
}

void TankIconBuilderTab::set_current_config_var(const QString& name) {
    current_config_var = name;
    shared_->show_config(name);
    if (config_watch_) _load_config_by_name(name);
}

void TankIconBuilderTab::_load_config_by_name(const QString& name) {
    if (name.isEmpty() || name == NO_CONFIGS_SAVED) return;
    const ConfigRead read = read_config(APP_BASE, name, *interaction_);
    if (!read.error.isEmpty()) {
        interaction_->error("Error", "Failed to load config:\n" + read.error);
        return;
    }
    if (!read.settings) return;  // no such configuration, or an empty one
    const ConfigSettings& s = *read.settings;
    // Writing each mode applies its preset; the configuration's own values then override it. A mode that
    // is no longer a mode applies nothing and is still shown, as every value below is.
    set_p_mode_var(s.premium.mode);
    set_np_mode_var(s.non_premium.mode);
    set_column_values(true, s.premium);
    set_column_values(false, s.non_premium);

    set_background_mode(s.background_mode);
    shared_->set_placement(
        {s.background_scale, s.background_rotation, s.background_x_offset, s.background_y_offset});

    set_folder_var(tib::SetKind::Nation, s.nation_folder);
    set_folder_var(tib::SetKind::Tier, s.tier_folder);
    set_folder_var(tib::SetKind::Type, s.type_folder);

    custom_background_path = s.user_image_path.value_or(QString());
    shared_->show_custom_background(custom_background_path);
    _update_background_ui();
    update_preview();
}

}  // namespace tarrowind
