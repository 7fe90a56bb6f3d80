// User colour-mode presets: saving, renaming and deleting. Their order is the order of the mode menus, so
// saving over a name keeps its place and an update moves the preset to the end.

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"

namespace tarrowind {

namespace {

OrderedJson mode_preset_record(const ModePresetValues& v) {
    const Rgb dark = v.dark_rgb.value_or(FALLBACK_COLOURS.dark);
    const Rgb light = v.light_rgb.value_or(FALLBACK_COLOURS.light);
    OrderedJson r = OrderedJson::object();
    r["intensity"] = v.intensity;
    r["brightness"] = v.brightness;
    r["contrast"] = v.contrast;
    r["saturation"] = v.saturation;
    r["sharpness"] = v.sharpness;
    r["adj_brightness"] = v.adj_brightness;
    r["adj_contrast"] = v.adj_contrast;
    r["adj_saturation"] = v.adj_saturation;
    r["adj_sharpness"] = v.adj_sharpness;
    r["dark_rgb"] = OrderedJson::array({dark.r, dark.g, dark.b});
    r["light_rgb"] = OrderedJson::array({light.r, light.g, light.b});
    return r;
}

std::optional<OrderedJson> read_document(const QString& app_dir, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc)
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
    return std::move(load.doc);
}

}  // namespace

bool save_mode_preset(const QString& app_dir, const QString& name, const ModePresetValues& values,
                      Interaction& ui) {
    if (name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Mode name cannot be empty."));
        return false;
    }
    std::optional<OrderedJson> doc = read_document(app_dir, ui);
    if (!doc) return false;
    (*doc)["mode_presets"][name.toStdString()] = mode_preset_record(values);
    if (!_save_data_file(app_dir, *doc, ui)) return false;
    ui.info(QStringLiteral("Success"), QStringLiteral("Mode preset '%1' saved.").arg(name));
    return true;
}

bool update_mode_preset(const QString& app_dir, const QString& old_name, const QString& new_name,
                        const ModePresetValues& values, Interaction& ui) {
    if (new_name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Mode name cannot be empty."));
        return false;
    }
    std::optional<OrderedJson> doc = read_document(app_dir, ui);
    if (!doc) return false;
    OrderedJson& presets = (*doc)["mode_presets"];
    if (new_name != old_name && presets.contains(new_name.toStdString()) &&
        !ui.ask_yes_no(QStringLiteral("Overwrite?"),
                       QStringLiteral("A preset named '%1' already exists. Overwrite it?").arg(new_name)))
        return false;
    presets.erase(old_name.toStdString());
    presets.erase(new_name.toStdString());  // the updated preset always goes to the end
    presets[new_name.toStdString()] = mode_preset_record(values);
    if (!_save_data_file(app_dir, *doc, ui)) return false;
    ui.info(QStringLiteral("Success"), QStringLiteral("Mode preset '%1' updated.").arg(new_name));
    return true;
}

bool delete_mode_preset(const QString& app_dir, const QString& name, Interaction& ui) {
    if (name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("No mode preset selected."));
        return false;
    }
    std::optional<OrderedJson> doc = read_document(app_dir, ui);
    if (!doc) return false;
    OrderedJson& presets = (*doc)["mode_presets"];
    if (!presets.contains(name.toStdString())) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Mode preset '%1' not found.").arg(name));
        return false;
    }
    if (!ui.ask_yes_no(QStringLiteral("Confirm Delete"),
                       QStringLiteral("Delete the mode preset '%1'?").arg(name)))
        return false;
    presets.erase(name.toStdString());
    if (!_save_data_file(app_dir, *doc, ui)) return false;
    ui.info(QStringLiteral("Success"), QStringLiteral("Mode preset '%1' deleted.").arg(name));
    return true;
}

}  // namespace tarrowind
