/*
 * Loads and saves single text values in the settings document, either at the top level or inside a
 * named group object. Loads use a quiet reader that turns each failure into an empty string. Saves
 * go through change_document, which reads the document, applies one edit and writes everything
 * back, reporting errors through Interaction.
 */
#include "core/settings/stored_values.h"

#include <QFile>
#include <optional>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"
#include "core/support/json_writer.h"

namespace tarrowind {

namespace {
const char* const THEME_KEY = "theme";

// Does not use _load_data_file, which needs an Interaction and may show a warning.
std::optional<OrderedJson> read_document(const QString& app_dir) {
    QFile file(data_file_path(app_dir));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    JsonReadResult parsed = read_json(file.readAll());
    if (!parsed.doc || !parsed.doc->is_object()) return std::nullopt;
    return std::move(*parsed.doc);
}

// A stored empty string and a missing member give the same result, so callers cannot tell them
// apart.
QString text_of(const OrderedJson& object, const std::string& key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

// Reads the document, lets `change` edit it and writes it back.
template <class Change>
bool change_document(const QString& app_dir, Interaction& ui, Change change) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return false;
    }
    // Reached just with a usable document, so an unreadable file is not overwritten.
    change(*load.doc);
    return _save_data_file(app_dir, *load.doc, ui);
}
}  // namespace

QString load_stored_text(const QString& app_dir, const char* key) {
    const std::optional<OrderedJson> doc = read_document(app_dir);
    return doc ? text_of(*doc, key) : QString();
}

bool save_stored_text(const QString& app_dir, const char* key, const QString& value, Interaction& ui) {
    return change_document(app_dir, ui, [&](OrderedJson& doc) { doc[key] = value.toStdString(); });
}

QString load_stored_text(const QString& app_dir, const char* group, const QString& key) {
    const std::optional<OrderedJson> doc = read_document(app_dir);
    if (!doc) return {};
    const auto it = doc->find(group);
    if (it == doc->end() || !it->is_object()) return {};
    return text_of(*it, key.toStdString());
}

bool save_stored_text(const QString& app_dir, const char* group, const QString& key, const QString& value,
                      Interaction& ui) {
    return change_document(app_dir, ui, [&](OrderedJson& doc) {
        OrderedJson& members = doc[group];
        // Covers a group that is new (operator[] inserted null) and one of the wrong kind, whose
        // value is replaced. Other members of an existing group stay.
        if (!members.is_object()) members = OrderedJson::object();
        members[key.toStdString()] = value.toStdString();
    });
}

QString load_theme_name(const QString& app_dir) {
    return load_stored_text(app_dir, THEME_KEY);
}

bool save_theme_name(const QString& app_dir, const QString& theme, Interaction& ui) {
    return save_stored_text(app_dir, THEME_KEY, theme, ui);
}

}  // namespace tarrowind
