// Named configurations: building the record, saving, renaming, deleting and the dropdown's entries.

#include <QDir>
#include <algorithm>
#include <QFileInfo>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"

namespace tarrowind {

namespace {

const QString FORBIDDEN_NAME_CHARACTERS = QStringLiteral("<>:\"/\\|?*");

OrderedJson rgb_or(const std::optional<Rgb>& c, Rgb fallback) {
    const Rgb v = c.value_or(fallback);
    return OrderedJson::array({v.r, v.g, v.b});
}

// Inside the application folder the path is kept relative, so the configuration survives moving the
// folder; elsewhere it is kept exactly as chosen.
QString stored_user_image_path(const QString& app_dir, const QString& path) {
    const QString app = QDir::cleanPath(QFileInfo(app_dir).absoluteFilePath());
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (!full.startsWith(app + QLatin1Char('/'), cs)) return path;
    return QDir::toNativeSeparators(QDir(app).relativeFilePath(full));
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

void report_read_failure(const DataFileLoad& load, Interaction& ui) {
    ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
}

}  // namespace

OrderedJson _build_config_dict(const QString& app_dir, const ConfigSettings& s) {
    OrderedJson r = OrderedJson::object();
    const auto column = [&r](const char* prefix, const ColumnSliders& c) {
        const std::string p(prefix);
        r[p + "_intensity"] = c.intensity / 100;
        r[p + "_brightness"] = c.brightness / 100;
        r[p + "_contrast"] = c.contrast / 100;
        r[p + "_saturation"] = c.saturation / 100;
        r[p + "_sharpness"] = c.sharpness / 100;
    };
    r["premium_mode"] = utf8(s.premium_mode);
    column("premium", s.premium);
    r["p_dark_rgb"] = rgb_or(s.p_dark, {60, 40, 0});
    r["p_light_rgb"] = rgb_or(s.p_light, {255, 215, 0});
    r["non_premium_mode"] = utf8(s.non_premium_mode);
    column("non_premium", s.non_premium);
    r["np_dark_rgb"] = rgb_or(s.np_dark, {100, 100, 110});
    r["np_light_rgb"] = rgb_or(s.np_light, {220, 220, 230});
    r["background_mode"] = utf8(s.background_mode);
    r["background_scale"] = s.background_scale;
    r["background_rotation"] = s.background_rotation;
    r["background_x_offset"] = s.background_x_offset;
    r["background_y_offset"] = s.background_y_offset;
    r["nation_folder"] = utf8(s.nation_folder);
    r["tier_folder"] = utf8(s.tier_folder);
    r["type_folder"] = utf8(s.type_folder);
    const AdjustmentValues* columns[] = {&s.adjustments.gold, &s.adjustments.silver};
    const char* prefixes[] = {"gold_adj_", "silver_adj_"};
    for (int i = 0; i < 2; ++i) {
        const std::string p(prefixes[i]);
        r[p + "brightness"] = columns[i]->brightness;
        r[p + "contrast"] = columns[i]->contrast;
        r[p + "saturation"] = columns[i]->saturation;
        r[p + "sharpness"] = columns[i]->sharpness;
    }
    if (s.user_image_path && !s.user_image_path->isEmpty())
        r["user_image_path"] = utf8(stored_user_image_path(app_dir, *s.user_image_path));
    return r;
}

namespace {

double number_member(const OrderedJson& r, const char* key, double fallback) {
    const auto it = r.find(key);
    return it != r.end() && it->is_number() ? it->get<double>() : fallback;
}

QString text_member(const OrderedJson& r, const char* key, const QString& fallback) {
    const auto it = r.find(key);
    return it != r.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

std::optional<Rgb> rgb_member(const OrderedJson& r, const char* key) {
    const auto it = r.find(key);
    if (it == r.end() || !it->is_array() || it->size() != 3) return std::nullopt;
    int c[3];
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return std::nullopt;
        c[i] = std::clamp((*it)[i].get<int>(), 0, 255);
    }
    return Rgb{c[0], c[1], c[2]};
}

ColumnSliders column_member(const OrderedJson& r, const std::string& prefix) {
    const ColumnSliders d;
    return {100 * number_member(r, (prefix + "_intensity").c_str(), d.intensity / 100),
            100 * number_member(r, (prefix + "_brightness").c_str(), d.brightness / 100),
            100 * number_member(r, (prefix + "_contrast").c_str(), d.contrast / 100),
            100 * number_member(r, (prefix + "_saturation").c_str(), d.saturation / 100),
            100 * number_member(r, (prefix + "_sharpness").c_str(), d.sharpness / 100)};
}

AdjustmentValues adjustment_member(const OrderedJson& r, const std::string& prefix) {
    return {static_cast<int>(number_member(r, (prefix + "brightness").c_str(), 100)),
            static_cast<int>(number_member(r, (prefix + "contrast").c_str(), 100)),
            static_cast<int>(number_member(r, (prefix + "saturation").c_str(), 100)),
            static_cast<int>(number_member(r, (prefix + "sharpness").c_str(), 100))};
}

}  // namespace

ConfigSettings config_settings_from_record(const QString& app_dir, const OrderedJson& record) {
    ConfigSettings s;
    if (!record.is_object()) return s;
    s.premium_mode = text_member(record, "premium_mode", s.premium_mode);
    s.non_premium_mode = text_member(record, "non_premium_mode", s.non_premium_mode);
    s.premium = column_member(record, "premium");
    s.non_premium = column_member(record, "non_premium");
    s.p_dark = rgb_member(record, "p_dark_rgb").value_or(Rgb{60, 40, 0});
    s.p_light = rgb_member(record, "p_light_rgb").value_or(Rgb{255, 215, 0});
    s.np_dark = rgb_member(record, "np_dark_rgb").value_or(Rgb{100, 100, 110});
    s.np_light = rgb_member(record, "np_light_rgb").value_or(Rgb{220, 220, 230});
    s.background_mode = text_member(record, "background_mode", s.background_mode);
    s.background_scale = number_member(record, "background_scale", s.background_scale);
    s.background_rotation = number_member(record, "background_rotation", s.background_rotation);
    s.background_x_offset = number_member(record, "background_x_offset", s.background_x_offset);
    s.background_y_offset = number_member(record, "background_y_offset", s.background_y_offset);
    s.nation_folder = text_member(record, "nation_folder", {});
    s.tier_folder = text_member(record, "tier_folder", {});
    s.type_folder = text_member(record, "type_folder", {});
    s.adjustments.gold = adjustment_member(record, "gold_adj_");
    s.adjustments.silver = adjustment_member(record, "silver_adj_");
    const QString stored = text_member(record, "user_image_path", {});
    if (!stored.isEmpty()) s.user_image_path = resolve_user_image_path(app_dir, stored);
    return s;
}

QString resolve_user_image_path(const QString& app_dir, const QString& stored) {
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(app_dir).filePath(path));
}

void save_config(const QString& app_dir, const ConfigSettings& settings, const SelectConfig& select,
                 Interaction& ui) {
    const QString premium =
        settings.premium_mode.isEmpty() ? QStringLiteral("premium") : settings.premium_mode;
    const QString non_premium =
        settings.non_premium_mode.isEmpty() ? QStringLiteral("non_premium") : settings.non_premium_mode;
    const QString name = ui.ask_text(QStringLiteral("Save Configuration"),
                                     QStringLiteral("Enter a name for this configuration:"),
                                     premium + QLatin1Char('_') + non_premium)
                             .value_or(QString());
    if (name.isEmpty()) {
        ui.warning(QStringLiteral("Warning"),
                   QStringLiteral("Configuration name cannot be empty. Save cancelled."));
        return;
    }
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
    if (select) select(name);
    ui.info(QStringLiteral("Success"), QStringLiteral("Configuration '%1' saved successfully.").arg(name));
}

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
    if (new_name != old_name && configs.contains(utf8(new_name)) &&
        !ui.ask_yes_no(
            QStringLiteral("Overwrite Existing Config?"),
            QStringLiteral("A configuration named '%1' already exists. Overwrite it?").arg(new_name)))
        return;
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
    if (name.isEmpty() || name == NO_CONFIGS_SAVED) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("No configuration selected to delete."));
        return;
    }
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) return report_read_failure(load, ui);
    OrderedJson& configs = (*load.doc)["configs"];
    if (!configs.contains(utf8(name))) {
        ui.warning(QStringLiteral("Warning"), QStringLiteral("Configuration '%1' not found.").arg(name));
        return;
    }
    if (!ui.ask_yes_no(QStringLiteral("Confirm Delete"),
                       QStringLiteral("Are you sure you want to delete '%1'?").arg(name)))
        return;
    configs.erase(utf8(name));
    if (_save_data_file(app_dir, *load.doc, ui))
        ui.info(QStringLiteral("Success"),
                QStringLiteral("Configuration '%1' deleted successfully.").arg(name));
}

std::optional<OrderedJson> load_config_record(const QString& app_dir, const QString& name, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        report_read_failure(load, ui);
        return std::nullopt;
    }
    const OrderedJson& configs = (*load.doc)["configs"];
    const auto it = configs.find(utf8(name));
    if (it == configs.end()) return std::nullopt;
    return *it;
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
    sort_by_code_point(result.names);
    result.ok = true;
    if (result.names.isEmpty()) {
        result.names << NO_CONFIGS_SAVED;
        result.selection = NO_CONFIGS_SAVED;
        return result;
    }
    if (result.names.contains(current_selection)) {
        result.selection = current_selection;
        return result;
    }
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
