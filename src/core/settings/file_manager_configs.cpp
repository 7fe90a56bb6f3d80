// Named configurations: building the record, saving, renaming, deleting and the dropdown's entries.

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"

namespace tarrowind {

namespace {

// Keeps named tab settings as JSON records under the "configs" member of the settings document.
// Saving turns ConfigSettings into a record with _build_config_dict and reading goes back through
// config_settings_from_record, so the two must agree on member names and units. Each operation
// loads the document afresh and changes that loaded copy, so a return before _save_data_file
// leaves the stored configurations as they were. After a save or an update the selection callback
// must follow the write, because selecting a name loads it from the file.
const QString FORBIDDEN_NAME_CHARACTERS = QStringLiteral("<>:\"/\\|?*");

// Inside the application folder the path is kept relative, so the configuration survives moving the
// folder; elsewhere it is kept exactly as chosen.
QString stored_user_image_path(const QString& app_dir, const QString& path) {
    // Both paths are made absolute and cleaned of "." and ".." parts, so that the prefix test
    // below compares like with like.
    const QString app = QDir::cleanPath(QFileInfo(app_dir).absoluteFilePath());
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    // Windows file names ignore case, so a path written with other capitals still counts as inside
    // the folder.
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The added slash stops a sibling folder from matching: with the application in /apps/tool,
    // /apps/tool/pics/a.png is stored as pics/a.png, while /apps/tool2/a.png stays as it is.
    if (!full.startsWith(app + QLatin1Char('/'), cs)) return path;
    return QDir::toNativeSeparators(QDir(app).relativeFilePath(full));
}

// The JSON library holds keys and texts as UTF-8 std::string, so a name must be converted the same
// way when it is stored and when it is looked up.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// The loader hands its reason back without showing it. Save and delete show it with this wording;
// update and the dropdown have their own.
void report_read_failure(const DataFileLoad& load, Interaction& ui) {
    ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
}

}  // namespace

// The order of insertion here is the order of the members in the file. A member added here needs a
// matching read in config_settings_from_record.
OrderedJson _build_config_dict(const QString& app_dir, const ConfigSettings& s) {
    OrderedJson r = OrderedJson::object();
    // The mode, the five strengths as fractions and the two colours of one column.
    const auto column = [&r](const char* prefix, const char* colour_prefix, const ColumnParams& c) {
        // Strengths and colours carry different prefixes: the premium column gives
        // premium_intensity but p_dark_rgb.
        const std::string p(prefix), cp(colour_prefix);
        r[p + "_mode"] = utf8(c.mode);
        // The settings hold per cent and the record fractions: 75 is stored as 0.75, and the
        // reader multiplies by 100 again.
        r[p + "_intensity"] = c.strengths.intensity / 100;
        r[p + "_brightness"] = c.strengths.brightness / 100;
        r[p + "_contrast"] = c.strengths.contrast / 100;
        r[p + "_saturation"] = c.strengths.saturation / 100;
        r[p + "_sharpness"] = c.strengths.sharpness / 100;
        r[cp + "_dark_rgb"] = rgb_json(c.dark);
        r[cp + "_light_rgb"] = rgb_json(c.light);
    };
    column("premium", "p", s.premium);
    column("non_premium", "np", s.non_premium);
    r["background_mode"] = utf8(background_mode_name(s.background_mode));
    r["background_scale"] = s.background_scale;
    r["background_rotation"] = s.background_rotation;
    r["background_x_offset"] = s.background_x_offset;
    r["background_y_offset"] = s.background_y_offset;
    r["nation_folder"] = utf8(s.nation_folder);
    r["tier_folder"] = utf8(s.tier_folder);
    r["type_folder"] = utf8(s.type_folder);
    // Adjustments are stored undivided, unlike the strengths. The prefix already ends in an
    // underscore, which gives gold_adj_brightness.
    const auto adjustments = [&r](const std::string& p, const ColumnAdjustments& a) {
        r[p + "brightness"] = a.brightness;
        r[p + "contrast"] = a.contrast;
        r[p + "saturation"] = a.saturation;
        r[p + "sharpness"] = a.sharpness;
    };
    adjustments("gold_adj_", s.premium.adjustments);
    adjustments("silver_adj_", s.non_premium.adjustments);
    // Without a picture the member is left out, which the reader takes as no custom background.
    if (s.user_image_path && !s.user_image_path->isEmpty())
        r["user_image_path"] = utf8(stored_user_image_path(app_dir, *s.user_image_path));
    return r;
}

namespace {

// Reads the members of one record. A member that is missing or null keeps the value it is given (the
// table's default); one of the wrong kind is an error, and the first error is kept.
class RecordReader {
  public:
    // The record is held by reference, so it must outlive the reader.
    explicit RecordReader(const OrderedJson& record) : r_(record) {}
    const QString& error() const { return error_; }

    // The scale applies to the stored value alone; a default that stays in place is already in the
    // caller's units.
    void number(const char* key, double& out, double scale = 1) {
        if (const OrderedJson* v = member(key)) {
            if (v->is_number())
                out = scale * v->get<double>();
            else
                fail(key, "a number");
        }
    }
    // The cast drops the fraction, so 99.7 reads as 99, while 5e12 is first cut to 1000000000;
    // casting a double beyond the int range would be undefined.
    void whole_number(const char* key, int& out) {
        if (const OrderedJson* v = member(key)) {
            // Kept within the range of an int for the cast.
            if (v->is_number())
                out = static_cast<int>(std::clamp(v->get<double>(), -1e9, 1e9));
            else
                fail(key, "a number");
        }
    }
    void text(const char* key, QString& out) {
        if (const OrderedJson* v = member(key)) {
            if (v->is_string())
                out = QString::fromStdString(v->get<std::string>());
            else
                fail(key, "a text");
        }
    }
    // Components are clamped, then truncated: [300, -5, 12.9] reads as 255, 0, 12. The colour is
    // assigned after all three have passed, so a bad component leaves the default whole instead of
    // half replaced.
    void colour(const char* key, Rgb& out) {
        const OrderedJson* v = member(key);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) return fail(key, "a colour of three numbers");
        int c[3];
        for (int i = 0; i < 3; ++i) {
            if (!(*v)[i].is_number()) return fail(key, "a colour of three numbers");
            c[i] = static_cast<int>(std::clamp((*v)[i].get<double>(), 0.0, 255.0));
        }
        out = {c[0], c[1], c[2]};
    }

  private:
    const OrderedJson* member(const char* key) const {
        const auto it = r_.find(key);
        return it == r_.end() || it->is_null() ? nullptr : &*it;
    }
    // Reading goes on after a failure, but later ones do not replace the message, so the user is
    // told of the first bad member in reading order.
    void fail(const char* key, const char* kind) {
        if (error_.isEmpty())
            error_ = QStringLiteral("%1 is not %2").arg(QLatin1String(key), QLatin1String(kind));
    }

    const OrderedJson& r_;
    QString error_;
};

}  // namespace

// There are three outcomes: settings for a usable record, an error for a malformed one, and
// neither for an empty object, the same result read_config gives for an unknown name. One member
// of the wrong kind rejects the whole record.
ConfigRead config_settings_from_record(const QString& app_dir, const OrderedJson& record) {
    ConfigRead result;
    if (!record.is_object()) {
        result.error = QStringLiteral("the configuration is not an object");
        return result;
    }
    if (record.empty()) return result;
    // Default-constructed settings supply the values for members the record lacks, so they must be
    // in place before the reads start.
    ConfigSettings s;
    RecordReader read(record);
    const auto column = [&read](const std::string& p, const std::string& cp, ColumnParams& c) {
        read.text((p + "_mode").c_str(), c.mode);
        read.number((p + "_intensity").c_str(), c.strengths.intensity, 100);
        read.number((p + "_brightness").c_str(), c.strengths.brightness, 100);
        read.number((p + "_contrast").c_str(), c.strengths.contrast, 100);
        read.number((p + "_saturation").c_str(), c.strengths.saturation, 100);
        read.number((p + "_sharpness").c_str(), c.strengths.sharpness, 100);
        read.colour((cp + "_dark_rgb").c_str(), c.dark);
        read.colour((cp + "_light_rgb").c_str(), c.light);
    };
    const auto adjustments = [&read](const std::string& p, ColumnAdjustments& a) {
        read.whole_number((p + "brightness").c_str(), a.brightness);
        read.whole_number((p + "contrast").c_str(), a.contrast);
        read.whole_number((p + "saturation").c_str(), a.saturation);
        read.whole_number((p + "sharpness").c_str(), a.sharpness);
    };
    column("premium", "p", s.premium);
    column("non_premium", "np", s.non_premium);
    // Starting from the default's own name lets a record without the member pass through the same
    // conversion as one that has it.
    QString mode_name = background_mode_name(s.background_mode);
    read.text("background_mode", mode_name);
    s.background_mode = background_mode_from_name(mode_name);
    read.number("background_scale", s.background_scale);
    read.number("background_rotation", s.background_rotation);
    read.number("background_x_offset", s.background_x_offset);
    read.number("background_y_offset", s.background_y_offset);
    read.text("nation_folder", s.nation_folder);
    read.text("tier_folder", s.tier_folder);
    read.text("type_folder", s.type_folder);
    adjustments("gold_adj_", s.premium.adjustments);
    adjustments("silver_adj_", s.non_premium.adjustments);
    QString stored;
    read.text("user_image_path", stored);
    // A path of the wrong kind leaves the text empty, so it is not resolved, and the check below
    // returns the error.
    if (!stored.isEmpty()) s.user_image_path = resolve_user_image_path(app_dir, stored);
    if (!read.error().isEmpty()) {
        result.error = read.error();
        return result;
    }
    result.settings = std::move(s);
    return result;
}

// A load failure is returned and not shown, which leaves the caller to report it; ui serves the
// loader's own warning about invalid JSON.
ConfigRead read_config(const QString& app_dir, const QString& name, Interaction& ui) {
    const DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) return {std::nullopt, load.error};
    // Indexing a const document requires the member to exist. The loader guarantees this by adding
    // "configs" where a file lacks it.
    const OrderedJson& configs = (*load.doc)["configs"];
    const auto it = configs.find(utf8(name));
    if (it == configs.end()) return {};
    return config_settings_from_record(app_dir, *it);
}

// Separators are unified before the test for an absolute path. With the application in /apps/tool,
// pics\a.png becomes /apps/tool/pics/a.png, and ../a.png becomes /apps/a.png.
QString resolve_user_image_path(const QString& app_dir, const QString& stored) {
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(app_dir).filePath(path));
}

// The document is loaded after the name dialog has closed, so a change made to the file in the
// meantime is kept. A configuration that already has the name is replaced at its place in the
// list, whereas update_config moves it to the end.
void save_config(const QString& app_dir, const ConfigSettings& settings, const SelectConfig& select,
                 Interaction& ui) {
    // An empty mode falls back to a fixed word for its column: modes "" and "silver" propose
    // premium_silver.
    const QString premium =
        settings.premium.mode.isEmpty() ? QStringLiteral("premium") : settings.premium.mode;
    const QString non_premium =
        settings.non_premium.mode.isEmpty() ? QStringLiteral("non_premium") : settings.non_premium.mode;
    // An absent answer becomes an empty name, so both end in the warning below.
    const QString name = ui.ask_text(QStringLiteral("Save Configuration"),
                                     QStringLiteral("Enter a name for this configuration:"),
                                     premium + QLatin1Char('_') + non_premium)
                             .value_or(QString());
    if (name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"),
                   QStringLiteral("Configuration name cannot be empty. Save cancelled."));
        return;
    }
    // The first hit ends the search with a message that lists all the forbidden characters, not
    // just the one found.
    for (QChar c : FORBIDDEN_NAME_CHARACTERS) {
        if (!name.contains(c)) continue;
        QString text = QStringLiteral("Configuration name cannot contain:");
        for (QChar f : FORBIDDEN_NAME_CHARACTERS) text += QLatin1Char(' ') + f;
        ui.warning(QStringLiteral("Invalid Name"), text);
        return;
    }
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) return report_read_failure(load, ui);
    (*load.doc)["configs"][utf8(name)] = _build_config_dict(app_dir, settings);
    if (!_save_data_file(app_dir, *load.doc, ui)) return;
    // The callback may be unset, and calling an empty std::function would throw.
    if (select) select(name);
    ui.info(QStringLiteral("Success"), QStringLiteral("Configuration '%1' saved successfully.").arg(name));
}

// The new record is built from the current settings, not from the old record. Accepting the
// proposed name therefore overwrites the selected configuration with the tab's state.
void update_config(const QString& app_dir, const QString& current_selection, const ConfigSettings& settings,
                   const SelectConfig& select, Interaction& ui) {
    const QString old_name = current_selection;
    if (old_name == NO_CONFIGS_SAVED) {
        ui.warning(QStringLiteral("Warning"),
                   QStringLiteral("No configuration is currently selected to update."));
        return;
    }
    const QString new_name = ui.ask_text(QStringLiteral("Update Configuration"),
                                         QStringLiteral("Enter a new name for the configuration:"), old_name)
                                 .value_or(QString());
    if (new_name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"),
                   QStringLiteral("Update cancelled. Configuration name cannot be empty."));
        return;
    }
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"),
                 QStringLiteral("An unexpected error occurred while updating: ") + load.error);
        return;
    }
    OrderedJson& configs = (*load.doc)["configs"];
    // Keeping the old name skips the question, because the configuration then replaces itself.
    if (new_name != old_name && configs.contains(utf8(new_name)) &&
        !ui.ask_yes_no(
            QStringLiteral("Overwrite Existing Config?"),
            QStringLiteral("A configuration named '%1' already exists. Overwrite it?").arg(new_name)))
        return;
    // Erasing an absent key does nothing, so the old record may already be gone from the file.
    // With A, B, C, renaming C to A gives B, A; without the second erase the new content would
    // take A's place at the front.
    configs.erase(utf8(old_name));
    configs.erase(utf8(new_name));  // the updated configuration always goes to the end
    configs[utf8(new_name)] = _build_config_dict(app_dir, settings);
    if (!_save_data_file(app_dir, *load.doc, ui)) return;
    if (select) select(new_name);
    ui.info(QStringLiteral("Success"),
            QStringLiteral("Configuration '%1' updated successfully.").arg(new_name));
}

void delete_config(const QString& app_dir, const QString& current_selection, Interaction& ui) {
    const QString name = current_selection;
    // An empty selection and the dropdown's placeholder both mean that there is nothing to delete.
    if (name.isEmpty() || name == NO_CONFIGS_SAVED) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("No configuration selected to delete."));
        return;
    }
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) return report_read_failure(load, ui);
    OrderedJson& configs = (*load.doc)["configs"];
    // Checked before the question, so the user is not asked to confirm the removal of something
    // the file no longer holds.
    if (!configs.contains(utf8(name))) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Configuration '%1' not found.").arg(name));
        return;
    }
    if (!ui.ask_yes_no(QStringLiteral("Confirm Delete"),
                       QStringLiteral("Are you sure you want to delete '%1'?").arg(name)))
        return;
    configs.erase(utf8(name));
    // The erase above touched just the loaded copy, so success is announced after the write has
    // worked.
    if (_save_data_file(app_dir, *load.doc, ui))
        ui.info(QStringLiteral("Success"),
                QStringLiteral("Configuration '%1' deleted successfully.").arg(name));
}

ConfigDropdown update_config_dropdown(const QString& app_dir, const QString& current_selection,
                                      Interaction& ui) {
    ConfigDropdown result;
    const DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to update config dropdown:\n") + load.error);
        return result;
    }
    const OrderedJson& configs = (*load.doc)["configs"];
    for (auto it = configs.begin(); it != configs.end(); ++it)
        result.names << QString::fromStdString(it.key());
    // The sort must come before the selection is chosen, since the last name and the first
    // "default" depend on it. The document keeps its own order.
    sort_by_code_point(result.names);
    result.ok = true;
    // The placeholder is both entry and selection here; update_config and delete_config recognise
    // it by the same constant.
    if (result.names.isEmpty()) {
        result.names << NO_CONFIGS_SAVED;
        result.selection = NO_CONFIGS_SAVED;
        return result;
    }
    if (result.names.contains(current_selection)) {
        result.selection = current_selection;
        return result;
    }
    // The last name is the fallback, which the loop replaces with the first match. Alpha, DEFAULT,
    // default, zeta gives DEFAULT, as capitals sort before small letters; without those two it
    // would be zeta.
    result.selection = result.names.last();
    for (const QString& name : result.names) {
        if (name.toLower() == QLatin1String("default")) {
            result.selection = name;
            break;
        }
    }
    return result;
}

}  // namespace tarrowind
