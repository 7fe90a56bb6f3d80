#pragma once
// Inside the settings store: the JSON document and the constant tables, shared by the store's source
// files (and its tests). Nothing outside the store includes this header, so the JSON library stays here.

#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/image/image.h"
#include "core/settings/file_manager.h"
#include "core/support/code_point_order.h"

namespace tarrowind {

using OrderedJson = nlohmann::ordered_json;

// ---- the document --------------------------------------------------------------------------------

struct DataFileLoad {
    std::optional<OrderedJson> doc;  // always an object holding the three collections when present
    QString error;                   // why the file cannot be used (unreadable, wrong layout)
};

// Reads the document. A missing file gives a new document; invalid JSON shows the warning and gives a new
// document (the file is replaced by the next write). A file that cannot be read or whose layout is wrong
// gives no document and the reason, and the caller stops without writing.
DataFileLoad _load_data_file(const QString& app_dir, Interaction& ui);
// Writes the whole document (four-space indentation, CR LF). Shows the error and returns false on failure.
bool _save_data_file(const QString& app_dir, const OrderedJson& doc, Interaction& ui);

// Runs the migrations (writing the document if one changed it) and returns the `mode_presets` object:
// name -> record. Empty object if the file cannot be used (the reason is shown).
OrderedJson load_mode_presets_document(const QString& app_dir, Interaction& ui);
// The `mode_presets` object read into presets, in its order.
ModePresets mode_presets_from_json(const OrderedJson& presets);

// The configuration record, members in their fixed order.
OrderedJson _build_config_dict(const QString& app_dir, const ConfigSettings& settings);
// A stored configuration record read into settings: missing (or null) members take the table's defaults,
// a member of the wrong kind makes it unusable (the result's error names it).
ConfigRead config_settings_from_record(const QString& app_dir, const OrderedJson& record);

// A colour as the document stores it: [r, g, b].
inline OrderedJson rgb_json(const Rgb& c) {
    return OrderedJson::array({c.r, c.g, c.b});
}

// The stored Type Creator presets array.
struct TypeCreatorPresets::Document {
    OrderedJson array = OrderedJson::array();
};

// A preset's "colors" array: [r, g, b] per chosen type, null for the others.
OrderedJson type_colours_to_json(const TypeCreatorColours& colours);
// Reads a preset's "colors" array; entries that are null, missing or not three numbers are absent.
// Components are clamped to 0..255.
TypeCreatorColours type_colours_from_json(const OrderedJson& colors);

// ---- constant tables -----------------------------------------------------------------------------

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

}  // namespace tarrowind
