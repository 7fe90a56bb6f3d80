// Hover help of the tank icon builder page, panel by panel.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/common/tooltip_helper.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "app/tabs/icons/tab_tank_icon_builder_toolbar.h"

namespace tarrowind {

namespace {
// The %1 takes the adjustment's name in lower case, so a control named, say, "Gamma" would read
// "Post-filter gamma tweak".
const char* const ADJ_TIP = "Post-filter %1 tweak applied after the colour mode.\n100 = no change.";

// Gives each widget in the list its own Tooltip and passes over null pointers. The callers list
// concrete types such as QPushButton and QSlider; turning those pointers into QWidget* needs the
// full class definitions, hence the widget includes above.
void attach(const std::vector<std::pair<QWidget*, QString>>& tips) {
    for (const auto& [widget, text] : tips)
        if (widget) new Tooltip(widget, text);
}
}  // namespace

// Runs once the toolbar, the shared panel and both columns exist, since all four are dereferenced.
// No check is made for tooltips already attached: another call would create a second set.
void TankIconBuilderTab::_attach_tooltips() {
    toolbar_->attach_tooltips();
    shared_->attach_tooltips();
    premium_column_->attach_tooltips();
    np_column_->attach_tooltips();
}

namespace tib {

// Only four of the eight buttons get a tip here; Open, Save, Create .wotmod and Type Creator are
// left out.
void Toolbar::attach_tooltips() {
    attach({
        {btn_extract_,
         "Extract tank icon PNGs from your WoT res\\packages folder\n"
         "into images/extracted/ — only needed once per game patch."},
        {btn_vehicle_,
         "Download vehicle.json so the app knows each tank's\nnation, tier, type, and premium status."},
        {btn_web_api_, "Web API host and application ID used by the vehicle.json download."},
        {btn_clear_res_,
         "Delete the res/ folder, so the next package holds only\nthe icons of the next batch (asks first)."},
    });
}

// The menus and sliders are addressed by position: nation, tier, type, then scale, rotation,
// horizontal and vertical offset. If the panel builds them in another order, the tips must be
// reordered too.
void SharedPanel::attach_tooltips() {
    attach({
        {config_menu_,
         "Select a saved configuration. Loads all sliders, modes,\nand background settings in one click."},
        {set_menus_[0], "Select a nation background folder."},
        {set_menus_[1], "Select a tier background folder."},
        {set_menus_[2], "Select a vehicle-type background folder."},
        {custom_bg_button_, "Browse for a custom background image (PNG/JPG)."},
        {bg_sliders_[0], "Scale the background image (10 = 10 %, 200 = 200 %)."},
        {bg_sliders_[1], "Rotate the background image (\u2212180 to 180 °)."},
        {bg_sliders_[2], "Shift the background image left (\u2212) or right (+)."},
        {bg_sliders_[3], "Shift the background image up (\u2212) or down (+)."},
    });
}

// Serves both columns: premium_ picks the wording for the canvas and the mode menu, and the other
// tips are shared. The sliders go by index here as well: blend, brightness, contrast, vividness,
// sharpness.
void ColumnPanel::attach_tooltips() {
    attach({
        {canvas_, premium_
                      ? "Premium icon preview — rendered with the current\nPremium filter settings."
                      : "Non-Premium icon preview — rendered with the current\nNon-Premium filter settings."},
        {mode_menu_, premium_
                         ? "Choose a colour mode for the premium icon.\nSwitching loads the saved gradient "
                           "and filter values."
                         : "Choose a colour mode for the non-premium icon.\nSwitching loads the saved "
                           "gradient and filter values."},
        {dark_.swatch,
         "Dark gradient colour swatch. Edit R/G/B entries or\nclick Pick to open the colour picker."},
        {light_.swatch,
         "Light gradient colour swatch. Edit R/G/B entries or\nclick Pick to open the colour picker."},
        {sliders_[0],
         "Blend strength of the gradient onto the tank image.\n0 = original colours only,  200 = fully "
         "tinted."},
        {sliders_[1], "Overall brightness (100 = unchanged,\nhigher = brighter,  lower = darker)."},
        {sliders_[2], "Contrast (100 = unchanged,  higher = more contrast,\nlower = flatter image)."},
        {sliders_[3], "Colour vividness (0 = greyscale,  100 = unchanged,\nhigher = more vivid)."},
        {sliders_[4], "Edge sharpness (100 = unchanged,\nhigher = crisper edges)."},
    });
    // Built from the list itself, so an adjustment added to the column gets its tip without a
    // change here.
    for (const AdjControl& c : adjustments_) new Tooltip(c.slider, QString(ADJ_TIP).arg(c.name.toLower()));
}

}  // namespace tib
}  // namespace tarrowind
