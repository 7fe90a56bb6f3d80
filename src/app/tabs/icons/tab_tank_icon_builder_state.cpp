// The tank icon builder's whole user state, taken from the page and given back to it.
#include <QTimer>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"

namespace tarrowind {

TankIconBuilderState TankIconBuilderTab::state() const {
    State s;
    s.premium = column_params(true);
    s.non_premium = column_params(false);
    s.background_mode = background_mode_var;
    s.nation_set = selected_nation_folder_var;
    s.tier_set = selected_tier_folder_var;
    s.type_set = selected_type_folder_var;
    s.custom_background_path = custom_background_path;
    s.placement = shared_->placement();
    s.scale_mode = scale_mode_var;
    s.save_type_format = save_type_format_var;
    s.image_path = _preview_file_path;
    s.current_index = current_index;
    s.config = current_config_var;
    return s;
}

void TankIconBuilderTab::set_state(const State& s) {
    // Each part would render on its own; the previews are drawn once, from the whole state. Nothing set
    // here is a user's step.
    const auto held = undo_.hold();
    previews_held_ = true;
    for (const bool premium : {true, false}) {
        const ColumnParams& values = premium ? s.premium : s.non_premium;
        column(premium).show_mode(values.mode);  // as named: its preset is not applied over the values
        set_column_values(premium, values);
    }
    current_config_var = s.config;
    shared_->show_config(s.config);  // selected, not loaded: the state holds what it would load
    background_mode_var = s.background_mode;
    _update_background_ui();
    set_folder_var(tib::SetKind::Nation, s.nation_set);
    set_folder_var(tib::SetKind::Tier, s.tier_set);
    set_folder_var(tib::SetKind::Type, s.type_set);
    custom_background_path = s.custom_background_path;
    shared_->show_custom_background(custom_background_path);
    shared_->set_placement(s.placement);
    scale_mode_var = s.scale_mode;
    shared_->show_scale_mode(s.scale_mode);
    save_type_format_var = s.save_type_format;
    shared_->show_save_type_format(s.save_type_format);
    if (s.image_path.isEmpty())
        clear_image();
    else if (s.image_path != _preview_file_path || !_preview_img)
        _load_image(s.image_path);
    if (_preview_img && s.current_index >= 0 && s.current_index < filtered_files.size())
        current_index = s.current_index;
    _preview_after_id->stop();
    previews_held_ = false;
    update_preview();
}

// No icon: empty canvases, no folder to step through, nothing watched.
void TankIconBuilderTab::clear_image() {
    _stop_watchdog();
    _preview_img.reset();
    _preview_file_path.clear();
    image_files.clear();
    filtered_files.clear();
    current_index = -1;
    for (const bool premium : {true, false}) {
        column(premium).canvas()->show_picture(QPixmap());
        preview_state().shown[premium ? 0 : 1] = {};
    }
    info_->clear();
}

}  // namespace tarrowind
