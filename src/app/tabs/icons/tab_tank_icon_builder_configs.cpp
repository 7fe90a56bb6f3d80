// Saved configurations of the tank icon builder: save, update, delete, the dropdown and loading one back.
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

#include "app/tabs/icons/tab_tank_icon_builder.h"

namespace tarrowind {

namespace {

double number_or(const OrderedJson& rec, const char* key, double fallback) {
    const auto it = rec.find(key);
    if (it == rec.end() || it->is_null()) return fallback;
    return it->get<double>();
}

QString text_or(const OrderedJson& rec, const char* key, const QString& fallback) {
    const auto it = rec.find(key);
    if (it == rec.end() || it->is_null()) return fallback;
    return QString::fromStdString(it->get<std::string>());
}

Rgb colour_or(const OrderedJson& rec, const char* key, Rgb fallback) {
    const auto it = rec.find(key);
    if (it == rec.end() || it->is_null()) return fallback;
    const OrderedJson& v = *it;
    if (!v.is_array() || v.size() < 3) throw std::runtime_error(std::string(key) + " is not a colour");
    return {v[0].get<int>(), v[1].get<int>(), v[2].get<int>()};
}

}  // namespace

ConfigSettings TankIconBuilderTab::_cfg_args() const {
    ConfigSettings s;
    s.premium_mode = p_mode_var;
    s.non_premium_mode = np_mode_var;
    s.nation_folder = selected_nation_folder_var;
    s.tier_folder = selected_tier_folder_var;
    s.type_folder = selected_type_folder_var;
    s.premium = {p_intensity_slider->position(), p_brightness_slider->position(),
                 p_contrast_slider->position(), p_saturation_slider->position(),
                 p_sharpness_slider->position()};
    s.non_premium = {np_intensity_slider->position(), np_brightness_slider->position(),
                     np_contrast_slider->position(), np_saturation_slider->position(),
                     np_sharpness_slider->position()};
    s.background_mode = background_mode_var;
    s.background_scale = bg_scale_slider->position();
    s.background_rotation = bg_rotate_slider->position();
    s.background_x_offset = bg_x_slider->position();
    s.background_y_offset = bg_y_slider->position();
    s.adjustments.gold = {gold_adj_brightness, gold_adj_contrast, gold_adj_saturation, gold_adj_sharpness};
    s.adjustments.silver = {silver_adj_brightness, silver_adj_contrast, silver_adj_saturation,
                            silver_adj_sharpness};
    if (!custom_background_path.isEmpty()) s.user_image_path = custom_background_path;
    s.p_dark = p_dark_color;
    s.p_light = p_light_color;
    s.np_dark = np_dark_color;
    s.np_light = np_light_color;
    return s;
}

void TankIconBuilderTab::_save_cfg() {
    save_config(
        APP_BASE, _cfg_args(), [this](const QString& name) { set_current_config_var(name); }, *interaction_);
    _refresh_config_dropdown();
}

void TankIconBuilderTab::_update_cfg() {
    update_config(
        APP_BASE, current_config_var, _cfg_args(),
        [this](const QString& name) { set_current_config_var(name); }, *interaction_);
    _refresh_config_dropdown();
}

void TankIconBuilderTab::_delete_cfg() {
    delete_config(APP_BASE, current_config_var, *interaction_);
    _refresh_config_dropdown();
}

void TankIconBuilderTab::_refresh_config_dropdown() {
    const ConfigDropdown dropdown = update_config_dropdown(APP_BASE, current_config_var, *interaction_);
    if (!dropdown.ok) return;
    {
        const QSignalBlocker block(config_menu);
        config_menu->clear();
        config_menu->addItems(dropdown.names);
    }
    set_current_config_var(dropdown.selection);
}

void TankIconBuilderTab::set_current_config_var(const QString& name) {
    current_config_var = name;
    {
        const QSignalBlocker block(config_menu);
        if (config_menu->findText(name) < 0 && !name.isEmpty()) config_menu->addItem(name);
        config_menu->setCurrentText(name);
    }
    if (config_watch_) _load_config_by_name(name);
}

void TankIconBuilderTab::_load_config_by_name(const QString& name) {
    if (name.isEmpty() || name == NO_CONFIGS_SAVED) return;
    const std::optional<OrderedJson> found = load_config_record(APP_BASE, name, *interaction_);
    if (!found || !found->is_object() || found->empty()) return;
    const OrderedJson& rec = *found;
    try {
        set_p_mode_var(text_or(rec, "premium_mode", "gold"));
        set_np_mode_var(text_or(rec, "non_premium_mode", "silver"));

        const char* keys[5] = {"intensity", "brightness", "contrast", "saturation", "sharpness"};
        const double defaults[5] = {0.48, 2.0, 1.1, 1.23, 2.0};
        for (bool premium : {true, false}) {
            Column c = column(premium);
            const std::string prefix = premium ? "premium_" : "non_premium_";
            for (int i = 0; i < 5; ++i)
                c.sliders[i]->set(100 * number_or(rec, (prefix + keys[i]).c_str(), defaults[i]));
        }

        set_background_mode(text_or(rec, "background_mode", "none"));
        bg_scale_slider->set(number_or(rec, "background_scale", 100));
        bg_rotate_slider->set(number_or(rec, "background_rotation", 0));
        bg_x_slider->set(number_or(rec, "background_x_offset", 0));
        bg_y_slider->set(number_or(rec, "background_y_offset", 0));

        set_folder_var(nation_menu, selected_nation_folder_var, text_or(rec, "nation_folder", ""));
        set_folder_var(tier_menu, selected_tier_folder_var, text_or(rec, "tier_folder", ""));
        set_folder_var(type_menu, selected_type_folder_var, text_or(rec, "type_folder", ""));

        const char* adj_keys[4] = {"brightness", "contrast", "saturation", "sharpness"};
        for (bool premium : {true, false}) {
            Column c = column(premium);
            const std::string prefix = premium ? "gold_adj_" : "silver_adj_";
            for (int i = 0; i < 4; ++i)
                _set_adj(*c.adj[i], static_cast<int>(number_or(rec, (prefix + adj_keys[i]).c_str(), 100)));
        }

        p_dark_color = colour_or(rec, "p_dark_rgb", {60, 40, 0});
        p_light_color = colour_or(rec, "p_light_rgb", {255, 215, 0});
        np_dark_color = colour_or(rec, "np_dark_rgb", {100, 100, 110});
        np_light_color = colour_or(rec, "np_light_rgb", {220, 220, 230});
        _apply_colour_to_row(p_dark_color, p_dark_row);
        _apply_colour_to_row(p_light_color, p_light_row);
        _apply_colour_to_row(np_dark_color, np_dark_row);
        _apply_colour_to_row(np_light_color, np_light_row);

        const QString stored = text_or(rec, "user_image_path", "");
        custom_background_path = stored.isEmpty() ? QString() : resolve_user_image_path(APP_BASE, stored);
        custom_bg_label->setText(custom_background_path.isEmpty()
                                     ? QStringLiteral("None")
                                     : QFileInfo(custom_background_path).fileName());
    } catch (const std::exception& e) {
        interaction_->error("Error", "Failed to load config:\n" + QString::fromUtf8(e.what()));
        return;
    }
    _update_background_ui();
    update_preview();
}

}  // namespace tarrowind
