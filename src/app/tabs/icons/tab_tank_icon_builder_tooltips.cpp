// Hover help of the tank icon builder page.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/common/tooltip_helper.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"

namespace tarrowind {

namespace {
const char* const ADJ_TIP = "Post-filter %1 tweak applied after the colour mode.\n100 = no change.";
}

void TankIconBuilderTab::_attach_tooltips() {
    const std::vector<std::pair<QWidget*, QString>> tips = {
        {_btn_extract,
         "Extract tank icon PNGs from your WoT res\\packages folder\n"
         "into images/extracted/ — only needed once per game patch."},
        {_btn_vehicle,
         "Download vehicle.json so the app knows each tank's\nnation, tier, type, and premium status."},
        {btn_web_api, "Web API host and application ID used by the vehicle.json download."},
        {config_menu,
         "Select a saved configuration. Loads all sliders, modes,\nand background settings in one click."},
        {nation_menu, "Select a nation background folder."},
        {tier_menu, "Select a tier background folder."},
        {type_menu, "Select a vehicle-type background folder."},
        {custom_bg_button, "Browse for a custom background image (PNG/JPG)."},
        {bg_scale_slider, "Scale the background image (10 = 10 %, 200 = 200 %)."},
        {bg_rotate_slider, "Rotate the background image (\u2212180 to 180 °)."},
        {bg_x_slider, "Shift the background image left (\u2212) or right (+)."},
        {bg_y_slider, "Shift the background image up (\u2212) or down (+)."},
        {p_preview_canvas, "Premium icon preview — rendered with the current\nPremium filter settings."},
        {np_preview_canvas,
         "Non-Premium icon preview — rendered with the current\nNon-Premium filter settings."},
        {p_mode_menu,
         "Choose a colour mode for the premium icon.\nSwitching loads the saved gradient and filter values."},
        {np_mode_menu,
         "Choose a colour mode for the non-premium icon.\nSwitching loads the saved gradient and filter "
         "values."},
    };
    for (const auto& [widget, text] : tips)
        if (widget) new Tooltip(widget, text);

    const QString dark =
        "Dark gradient colour swatch. Edit R/G/B entries or\nclick Pick to open the colour picker.";
    const QString light =
        "Light gradient colour swatch. Edit R/G/B entries or\nclick Pick to open the colour picker.";
    for (QLabel* swatch : {p_dark_swatch, np_dark_swatch}) new Tooltip(swatch, dark);
    for (QLabel* swatch : {p_light_swatch, np_light_swatch}) new Tooltip(swatch, light);

    const std::vector<std::pair<std::array<QWidget*, 2>, QString>> sliders = {
        {{p_intensity_slider, np_intensity_slider},
         "Blend strength of the gradient onto the tank image.\n0 = original colours only,  200 = fully "
         "tinted."},
        {{p_brightness_slider, np_brightness_slider},
         "Overall brightness (100 = unchanged,\nhigher = brighter,  lower = darker)."},
        {{p_contrast_slider, np_contrast_slider},
         "Contrast (100 = unchanged,  higher = more contrast,\nlower = flatter image)."},
        {{p_saturation_slider, np_saturation_slider},
         "Colour vividness (0 = greyscale,  100 = unchanged,\nhigher = more vivid)."},
        {{p_sharpness_slider, np_sharpness_slider},
         "Edge sharpness (100 = unchanged,\nhigher = crisper edges)."},
    };
    for (const auto& [pair, text] : sliders)
        for (QWidget* w : pair) new Tooltip(w, text);

    for (const AdjControl& c : adj_controls) new Tooltip(c.slider, QString(ADJ_TIP).arg(c.name.toLower()));
}

}  // namespace tarrowind
