// User colour-mode presets: reading them, saving, renaming and deleting. Their order is the order of the mode
// saving over a name keeps its place and an update moves the preset to the end.

#include <algorithm>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"

namespace tarrowind {

namespace {

// Converts mode presets between the "mode_presets" object of the settings document and ModePreset
// values, and edits that object on request. Reading passes each record through small readers that
// turn a missing or unusable value into an absent one, so a damaged field does not cost the rest
// of the list. The editing calls share one path: check the name, read the document afresh, change
// it in memory, write it back whole, then report success. They return false when the name is
// refused, the user declines, or reading or writing fails. No state is kept between calls.
OrderedJson mode_preset_record(const ColumnParams& v) {
    const ColumnStrengths& s = v.strengths;
    const ColumnAdjustments& a = v.adjustments;
    OrderedJson r = OrderedJson::object();
    r["intensity"] = s.intensity;
    r["brightness"] = s.brightness;
    r["contrast"] = s.contrast;
    r["saturation"] = s.saturation;
    r["sharpness"] = s.sharpness;
    r["adj_brightness"] = a.brightness;
    r["adj_contrast"] = a.contrast;
    r["adj_saturation"] = a.saturation;
    r["adj_sharpness"] = a.sharpness;
    r["dark_rgb"] = rgb_json(v.dark);
    r["light_rgb"] = rgb_json(v.light);
    return r;
}

// An absent result keeps "not stored" apart from a stored 0. Text is not converted: "80" in quotes
// counts as absent, 80 does not.
std::optional<double> number_of(const OrderedJson& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// The cast drops the fraction toward zero, so 12.9 reads as 12 and -3.7 as -3.
std::optional<int> whole_number_of(const OrderedJson& record, const char* key) {
    const std::optional<double> v = number_of(record, key);
    if (!v) return std::nullopt;
    return static_cast<int>(std::clamp(*v, -1e9, 1e9));  // within the range of an int for the cast
}

// One component that is not a number discards the whole colour, while numbers out of range are
// pulled in: [300, -5, 127.9] reads as 255, 0, 127.
std::optional<Rgb> colour_of(const OrderedJson& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array() || it->size() != 3) return std::nullopt;
    int c[3];
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return std::nullopt;
        c[i] = static_cast<int>(std::clamp((*it)[i].get<double>(), 0.0, 255.0));
    }
    return Rgb{c[0], c[1], c[2]};
}

// Shows the reason itself when there is no document, so callers just return false and must not
// write.
std::optional<OrderedJson> read_document(const QString& app_dir, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc)
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
    return std::move(load.doc);
}

}  // namespace

ModePresets mode_presets_from_json(const OrderedJson& presets) {
    ModePresets result;
    if (!presets.is_object()) return result;
    for (auto it = presets.begin(); it != presets.end(); ++it) {
        const OrderedJson& r = it.value();
        ModePreset p;
        p.name = QString::fromStdString(it.key());
        // A record that is not an object still yields a preset with its name and no values, so it
        // stays in the list and can be deleted or overwritten.
        if (r.is_object()) {
            p.intensity = number_of(r, "intensity");
            p.brightness = number_of(r, "brightness");
            p.contrast = number_of(r, "contrast");
            p.saturation = number_of(r, "saturation");
            p.sharpness = number_of(r, "sharpness");
            p.adj_brightness = whole_number_of(r, "adj_brightness");
            p.adj_contrast = whole_number_of(r, "adj_contrast");
            p.adj_saturation = whole_number_of(r, "adj_saturation");
            p.adj_sharpness = whole_number_of(r, "adj_sharpness");
            // Records that the member exists, whatever it holds: "dark_rgb": [1, 2] sets this flag
            // but leaves dark_rgb absent.
            p.has_dark_rgb = r.contains("dark_rgb");
            p.dark_rgb = colour_of(r, "dark_rgb");
            p.light_rgb = colour_of(r, "light_rgb");
        }
        result.push_back(std::move(p));
    }
    return result;
}

// The match is exact, case included. The pointer refers into `presets`, so it must not be used
// after that list is changed or destroyed.
const ModePreset* find_mode_preset(const ModePresets& presets, const QString& name) {
    for (const ModePreset& p : presets)
        if (p.name == name) return &p;
    return nullptr;
}

// Goes through the document call that runs the migrations, so loading can also write the file.
ModePresets load_mode_presets(const QString& app_dir, Interaction& ui) {
    return mode_presets_from_json(load_mode_presets_document(app_dir, ui));
}

bool save_mode_preset(const QString& app_dir, const QString& name, const ColumnParams& values,
                      Interaction& ui) {
    if (name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Mode name cannot be empty."));
        return false;
    }
    // An existing preset of this name is replaced below without a question; a caller that wants a
    // confirmation has to ask first.
    std::optional<OrderedJson> doc = read_document(app_dir, ui);
    if (!doc) return false;
    (*doc)["mode_presets"][name.toStdString()] = mode_preset_record(values);
    if (!_save_data_file(app_dir, *doc, ui)) return false;
    ui.info(QStringLiteral("Success"), QStringLiteral("Mode preset '%1' saved.").arg(name));
    return true;
}

bool update_mode_preset(const QString& app_dir, const QString& old_name, const QString& new_name,
                        const ColumnParams& values, Interaction& ui) {
    if (new_name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Mode name cannot be empty."));
        return false;
    }
    std::optional<OrderedJson> doc = read_document(app_dir, ui);
    if (!doc) return false;
    // A reference into *doc, so the edits below change the very document that is saved.
    OrderedJson& presets = (*doc)["mode_presets"];
    // Keeping the name is not a clash with itself, so the question appears just for a rename onto
    // another stored preset. Declining leaves the file as it was.
    if (new_name != old_name && presets.contains(new_name.toStdString()) &&
        !ui.ask_yes_no(QStringLiteral("Overwrite?"),
                       QStringLiteral("A preset named '%1' already exists. Overwrite it?").arg(new_name)))
        return false;
    // Erasing a name that is not stored does nothing, so an unknown old_name turns the update into
    // a plain addition. Both erasures must come before the assignment, which would otherwise reuse
    // the place of an existing key.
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
    // Checked before the question, so the user is not asked to confirm deleting a preset that is
    // not in the file.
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
