#pragma once
// Constant tables of the settings store, shared by its source files.

#include <QStringList>
#include <string>
#include <vector>

#include "core/image/image.h"

namespace tarrowind {

// The eight adjustment keys of configurations and of "image_adjustments"; each defaults to 100.
inline const std::vector<const char*> CONFIG_ADJ_KEYS = {
    "gold_adj_brightness",   "gold_adj_contrast",   "gold_adj_saturation",   "gold_adj_sharpness",
    "silver_adj_brightness", "silver_adj_contrast", "silver_adj_saturation", "silver_adj_sharpness"};

// The four adjustment keys of a mode preset; each defaults to 100.
inline const std::vector<const char*> MODE_PRESET_ADJ_KEYS = {"adj_brightness", "adj_contrast",
                                                              "adj_saturation", "adj_sharpness"};

struct ModePresetColours {
    Rgb dark, light;
};

// The colours of a mode preset whose name mode_preset_colours does not list.
inline constexpr ModePresetColours FALLBACK_COLOURS = {{60, 40, 0}, {255, 215, 0}};

// The colours the migration gives a preset saved without them, by preset name; FALLBACK_COLOURS for names
// it does not list.
ModePresetColours mode_preset_colours(const std::string& preset_name);

// Sorts names by code point (upper case before lower case), as folder and configuration menus list them.
void sort_by_code_point(QStringList& names);

}  // namespace tarrowind
