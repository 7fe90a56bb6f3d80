#pragma once
// The tank icon builder's settings store: one JSON document, json/Tank_Icon_Builder_data.json under the
// application folder, holding named configurations, user colour-mode presets, Type Creator colour presets,
// the global image adjustments and the web API settings. Nothing is kept in memory between operations:
// every operation reads the file, changes the document and writes the whole document back, so edits made
// by hand between two operations are picked up. Members the store does not know are kept.
//
// All operations are meant for the UI thread; the ones that talk to the user do so through `Interaction`.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/image/image.h"
#include "core/support/interaction.h"

namespace tarrowind {

using OrderedJson = nlohmann::ordered_json;

inline const QString NO_CONFIGS_SAVED = QStringLiteral("No configs saved");
inline const QString NO_FOLDERS_FOUND = QStringLiteral("No folders found");
inline const QString DATA_FILE_NAME = QStringLiteral("Tank_Icon_Builder_data.json");

// application folder / json / Tank_Icon_Builder_data.json
QString data_file_path(const QString& app_dir);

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

// ---- mode presets --------------------------------------------------------------------------------

// One column's values as the mode-preset operations store them: slider positions in per cent.
struct ModePresetValues {
    double intensity = 48, brightness = 200, contrast = 110, saturation = 123, sharpness = 200;
    int adj_brightness = 100, adj_contrast = 100, adj_saturation = 100, adj_sharpness = 100;
    std::optional<Rgb> dark_rgb, light_rgb;  // absent: [60, 40, 0] and [255, 215, 0]
};

// Runs the migrations (writing the document if one changed it) and returns the `mode_presets` object in
// menu order: name -> record with intensity, brightness, contrast, saturation, sharpness (per cent),
// adj_brightness, adj_contrast, adj_saturation, adj_sharpness, dark_rgb, light_rgb. Empty object if the
// file cannot be used (the reason is shown).
OrderedJson load_mode_presets(const QString& app_dir, Interaction& ui);
bool save_mode_preset(const QString& app_dir, const QString& name, const ModePresetValues& values,
                      Interaction& ui);
bool update_mode_preset(const QString& app_dir, const QString& old_name, const QString& new_name,
                        const ModePresetValues& values, Interaction& ui);
bool delete_mode_preset(const QString& app_dir, const QString& name, Interaction& ui);

// ---- global image adjustments --------------------------------------------------------------------

struct AdjustmentValues {
    int brightness = 100, contrast = 100, saturation = 100, sharpness = 100;
    friend bool operator==(const AdjustmentValues&, const AdjustmentValues&) = default;
};
// gold_adj_* belong to the premium column, silver_adj_* to the non-premium one.
struct ImageAdjustments {
    AdjustmentValues gold, silver;
    friend bool operator==(const ImageAdjustments&, const ImageAdjustments&) = default;
};

// Missing keys (or a missing section) read as 100. Never writes.
ImageAdjustments load_image_adjustments(const QString& app_dir, Interaction& ui);
bool save_image_adjustments(const QString& app_dir, const ImageAdjustments& values, Interaction& ui);

// ---- configurations ------------------------------------------------------------------------------

// The tab's settings that make up a configuration. Strength sliders in per cent (the record stores them
// as fractions); background sliders as the sliders report them.
struct ColumnSliders {
    double intensity = 48, brightness = 200, contrast = 110, saturation = 123, sharpness = 200;
};
struct ConfigSettings {
    QString premium_mode = QStringLiteral("gold");
    QString non_premium_mode = QStringLiteral("silver");
    QString nation_folder, tier_folder, type_folder;
    ColumnSliders premium;
    ColumnSliders non_premium{48, 180, 115, 20, 200};
    QString background_mode = QStringLiteral("none");  // none, nation, tier, type or user
    double background_scale = 100, background_rotation = 0, background_x_offset = 0, background_y_offset = 0;
    ImageAdjustments adjustments;
    std::optional<QString> user_image_path;  // custom background picture, if one is set
    std::optional<Rgb> p_dark, p_light, np_dark, np_light;
};

// The configuration record, members in their fixed order.
OrderedJson _build_config_dict(const QString& app_dir, const ConfigSettings& settings);
// A stored configuration record read back into settings, members that are missing (or of the wrong kind)
// taking the configuration table's defaults; the custom background path comes back resolved.
ConfigSettings config_settings_from_record(const QString& app_dir, const OrderedJson& record);
// The stored custom background path as a usable path: relative values are resolved against the
// application folder; either separator is accepted.
QString resolve_user_image_path(const QString& app_dir, const QString& stored);

// Sets the tab's current-configuration selection (which loads that configuration).
using SelectConfig = std::function<void(const QString& name)>;

// Asks for a name (proposed: "{premium}_{non_premium}"), refuses empty names and the characters
// < > : " / \ | ? *, saves, then selects the new name and reports success.
void save_config(const QString& app_dir, const ConfigSettings& settings, const SelectConfig& select,
                 Interaction& ui);
// Renames the selected configuration to an asked name (asking before replacing another one) and stores
// the current settings under it at the end of the list.
void update_config(const QString& app_dir, const QString& current_selection, const ConfigSettings& settings,
                   const SelectConfig& select, Interaction& ui);
// Deletes the selected configuration after asking. The selection is left to the caller's refresh.
void delete_config(const QString& app_dir, const QString& current_selection, Interaction& ui);
// The stored record of one configuration, if it exists.
std::optional<OrderedJson> load_config_record(const QString& app_dir, const QString& name, Interaction& ui);

struct ConfigDropdown {
    QStringList names;  // sorted by code point, or the single entry "No configs saved"
    QString selection;  // what the selection must be set to (set it even when unchanged: that reloads)
    bool ok = false;    // false after "Failed to update config dropdown" was shown; leave the menu alone
};
// The dropdown's entries and the selection to set: the current one if it still exists, else the first
// name equal to "default" ignoring case, else the last name, else "No configs saved".
ConfigDropdown update_config_dropdown(const QString& app_dir, const QString& current_selection,
                                      Interaction& ui);

// ---- Type Creator presets ------------------------------------------------------------------------

// Array of {"name": text, "colors": [five entries, each [r, g, b] or null]} in menu order.
OrderedJson load_type_creator_presets(const QString& app_dir, Interaction& ui);
bool save_type_creator_presets(const QString& app_dir, const OrderedJson& presets, Interaction& ui);

// ---- web API settings ----------------------------------------------------------------------------

struct WebApiSettings {
    QString host = QStringLiteral("api.worldoftanks.eu");  // may carry a scheme, e.g. http://127.0.0.1:8080
    QString application_id;
    friend bool operator==(const WebApiSettings&, const WebApiSettings&) = default;
};
// The "web_api" member; defaults for whatever is missing or unreadable. Never shows anything.
WebApiSettings load_web_api_settings(const QString& app_dir);
bool save_web_api_settings(const QString& app_dir, const WebApiSettings& settings, Interaction& ui);

// ---- background sets -----------------------------------------------------------------------------

// Immediate sub-folder names sorted by code point, or the single name "No folders found".
QStringList get_subfolders(const QString& folder);

}  // namespace tarrowind
