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
#include <memory>
#include <optional>
#include <vector>

#include "core/image/image.h"
#include "core/settings/background_mode.h"
#include "core/settings/column_params.h"
#include "core/support/interaction.h"

namespace tarrowind {

inline const QString NO_CONFIGS_SAVED = QStringLiteral("No configs saved");
inline const QString NO_FOLDERS_FOUND = QStringLiteral("No folders found");
inline const QString DATA_FILE_NAME = QStringLiteral("Tank_Icon_Builder_data.json");

// application folder / json / Tank_Icon_Builder_data.json
QString data_file_path(const QString& app_dir);

// The document itself (reading, migrations, writing) is internal to the store: file_manager_tables.h.

// ---- mode presets --------------------------------------------------------------------------------

// A user mode preset as the store holds it. The store writes all eleven members; a record edited by hand
// may lack some, and a member that is missing (or not a number, or not three numbers for a colour) is
// absent here.
struct ModePreset {
    QString name;
    std::optional<double> intensity, brightness, contrast, saturation, sharpness;  // per cent
    std::optional<int> adj_brightness, adj_contrast, adj_saturation, adj_sharpness;
    bool has_dark_rgb = false;  // the record has a dark_rgb member, usable or not
    std::optional<Rgb> dark_rgb, light_rgb;
};
// In the store's order, which is the order of the user modes in the mode menus.
using ModePresets = std::vector<ModePreset>;
// The preset of that name, or null.
const ModePreset* find_mode_preset(const ModePresets& presets, const QString& name);

// Runs the migrations (writing the document if one changed it) and returns the user presets. Empty if the
// file cannot be used (the reason is shown).
ModePresets load_mode_presets(const QString& app_dir, Interaction& ui);
// Store a column's strengths, adjustments and colours under `name` (the column's mode is not stored).
bool save_mode_preset(const QString& app_dir, const QString& name, const ColumnParams& values,
                      Interaction& ui);
bool update_mode_preset(const QString& app_dir, const QString& old_name, const QString& new_name,
                        const ColumnParams& values, Interaction& ui);
bool delete_mode_preset(const QString& app_dir, const QString& name, Interaction& ui);

// ---- global image adjustments --------------------------------------------------------------------

// gold_adj_* belong to the premium column, silver_adj_* to the non-premium one.
struct ImageAdjustments {
    ColumnAdjustments gold, silver;
    friend bool operator==(const ImageAdjustments&, const ImageAdjustments&) = default;
};

// Missing keys (or a missing section) read as 100. Never writes.
ImageAdjustments load_image_adjustments(const QString& app_dir, Interaction& ui);
bool save_image_adjustments(const QString& app_dir, const ImageAdjustments& values, Interaction& ui);

// ---- configurations ------------------------------------------------------------------------------

// The tab's settings that make up a configuration. A default-constructed one is the tab's fresh state and
// holds the configuration record's defaults. Background sliders as the sliders report them.
struct ConfigSettings {
    ColumnParams premium = PREMIUM_COLUMN_DEFAULTS;
    ColumnParams non_premium = NON_PREMIUM_COLUMN_DEFAULTS;
    QString nation_folder, tier_folder, type_folder;
    BackgroundMode background_mode = BackgroundMode::None;
    double background_scale = 100, background_rotation = 0, background_x_offset = 0, background_y_offset = 0;
    std::optional<QString> user_image_path;  // custom background picture, if one is set
    friend bool operator==(const ConfigSettings&, const ConfigSettings&) = default;
};

struct ConfigRead {
    // The configuration, members that it lacks (or that are null) taking the table's defaults and the
    // custom background path resolved. Absent when there is no such configuration (or it is empty), or
    // when it cannot be used.
    std::optional<ConfigSettings> settings;
    // Why it cannot be used: the file cannot be read, or a member is of the wrong kind. Empty otherwise.
    QString error;
};
// The one reader of a saved configuration, for the tab and the command line.
ConfigRead read_config(const QString& app_dir, const QString& name, Interaction& ui);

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

// One optional colour per tank type, in the order lightTank, mediumTank, heavyTank, at-spg, spg.
constexpr int TYPE_CREATOR_COLOUR_COUNT = 5;
using TypeCreatorColours = std::array<std::optional<Rgb>, TYPE_CREATOR_COLOUR_COUNT>;

// The stored list of Type Creator presets ({"name": text, "colors": [five entries, [r, g, b] or null]} in
// menu order), as a handle: the window works on it by name, and entries it does not understand (no text
// name, other members, duplicates) are kept as they are.
class TypeCreatorPresets {
  public:
    TypeCreatorPresets();
    TypeCreatorPresets(const TypeCreatorPresets& other);
    TypeCreatorPresets& operator=(const TypeCreatorPresets& other);
    TypeCreatorPresets(TypeCreatorPresets&&) noexcept;
    TypeCreatorPresets& operator=(TypeCreatorPresets&&) noexcept;
    ~TypeCreatorPresets();

    // The names of the entries that have a text name, in order, duplicates included.
    QStringList names() const;
    // The colours of the first entry of that name, or absent without one. Colours that are null, missing
    // or not three numbers are absent; components are clamped to 0..255.
    std::optional<TypeCreatorColours> colours(const QString& name) const;
    // Removes every entry of that name and appends a new one with these colours.
    void put(const QString& name, const TypeCreatorColours& colours);
    // Replaces the colours of the first entry of that name; false without one.
    bool set_colours(const QString& name, const TypeCreatorColours& colours);
    // Removes every entry of that name.
    void remove(const QString& name);
    int size() const;  // entries, named or not

    struct Document;  // the stored array; only the store looks inside
    const Document& document() const { return *doc_; }
    Document& document() { return *doc_; }

  private:
    std::unique_ptr<Document> doc_;
};

// The `type_creator_presets` array of the document (empty if missing or unreadable, the reason shown).
TypeCreatorPresets load_type_creator_presets(const QString& app_dir, Interaction& ui);
bool save_type_creator_presets(const QString& app_dir, const TypeCreatorPresets& presets, Interaction& ui);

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
