// Reading, checking, repairing and writing the settings document.

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"
#include "core/support/file_read.h"
#include "core/support/folder_access.h"
#include "core/support/json_writer.h"

namespace tarrowind {

namespace {

// Loads the settings document, checks its shape, fills in missing members and writes it back.
// _load_data_file yields either a document that has its three collections or an error, and callers
// must stop on the error, because a save would replace a file that could not be used.
// load_mode_presets_document also runs the migrations, which change the loaded document in place
// and report whether they did, so one write covers them all and an up-to-date file is not written.
OrderedJson new_document() {
    OrderedJson doc = OrderedJson::object();
    doc["configs"] = OrderedJson::object();
    doc["mode_presets"] = OrderedJson::object();
    doc["type_creator_presets"] = OrderedJson::array();
    return doc;
}

// Why the document cannot be used, or an empty text. Operations would otherwise have to guess what a
// hand-edited file of the wrong shape means, and could destroy it by writing.
QString layout_problem(const OrderedJson& doc) {
    if (!doc.is_object()) return QStringLiteral("the top level is not an object");
    // Each row pairs a member with the type test it must pass. A missing member is accepted here,
    // since the loader or a migration adds it later.
    const struct {
        const char* key;
        bool (OrderedJson::*check)() const noexcept;
        const char* kind;
    } members[] = {{"configs", &OrderedJson::is_object, "an object"},
                   {"mode_presets", &OrderedJson::is_object, "an object"},
                   {"type_creator_presets", &OrderedJson::is_array, "an array"},
                   {"image_adjustments", &OrderedJson::is_object, "an object"}};
    for (const auto& m : members) {
        const auto it = doc.find(m.key);
        if (it != doc.end() && !((*it).*m.check)())
            return QStringLiteral("\"%1\" is not %2").arg(QLatin1String(m.key), QLatin1String(m.kind));
    }
    // Runs after the table's checks because entry.key() works on objects alone. The records must
    // be objects too, as the migrations add members to them by key: {"configs": {"a": 5}} is
    // refused for "a".
    for (const char* collection : {"configs", "mode_presets"}) {
        const auto it = doc.find(collection);
        if (it == doc.end()) continue;
        for (auto entry = it->begin(); entry != it->end(); ++entry)
            if (!entry->is_object())
                return QStringLiteral("\"%1\" in \"%2\" is not an object")
                    .arg(QString::fromStdString(entry.key()), QLatin1String(collection));
    }
    return {};
}

}  // namespace

QString data_file_path(const QString& app_dir) {
    return QDir(app_dir).filePath(QStringLiteral("json/") + DATA_FILE_NAME);
}

// The result holds either a document or an error, and the error is left for the caller to show. A
// missing file counts as a fresh document and is not created here.
DataFileLoad _load_data_file(const QString& app_dir, Interaction& ui) {
    DataFileLoad result;
    const QString path = data_file_path(app_dir);
    if (!QFileInfo::exists(path)) {
        result.doc = new_document();
        return result;
    }
    FileRead file = read_regular_file(path, MAX_JSON_FILE_BYTES);
    if (!file.ok()) {
        result.error = std::move(file.error);
        return result;
    }
    const QByteArray& bytes = file.bytes;
    // Decoding happens when the result is converted to a QString, so the discarded conversion is
    // what sets the error flag. Stateless makes a sequence cut off at the end of the file an error
    // instead of a state kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(bytes));
    if (utf8.hasError()) {
        result.error = QStringLiteral("%1 is not UTF-8 text").arg(DATA_FILE_NAME);
        return result;
    }
    JsonReadResult parsed = read_json(bytes);
    if (!parsed.doc) {
        // The fresh document replaces the file at the next write, so the user's file is kept beside it
        // first; without that copy nothing may replace it.
        const QString kept = path + QStringLiteral(".bad");
        if (const QString error = write_file_checked(bytes, kept); !error.isEmpty()) {
            result.error = QStringLiteral("%1 is invalid (%2) and no copy of it could be kept: %3")
                               .arg(DATA_FILE_NAME, parsed.error, error);
            return result;
        }
        // The invalid file itself stays in place until a save writes the fresh document over it.
        ui.warning(QStringLiteral("Warning"),
                   DATA_FILE_NAME +
                       QStringLiteral(" is invalid. Creating a new file.\nThe old file was kept as:\n") +
                       QDir::toNativeSeparators(kept));
        result.doc = new_document();
        return result;
    }
    // Valid JSON of the wrong shape is an error and is not replaced by a fresh document, so the
    // user can still repair it by hand.
    if (const QString problem = layout_problem(*parsed.doc); !problem.isEmpty()) {
        result.error = QStringLiteral("%1 has an unexpected layout: %2").arg(DATA_FILE_NAME, problem);
        return result;
    }
    // Callers index these members without testing for them, even on a const document, so they must
    // exist from here on.
    OrderedJson& doc = *parsed.doc;
    if (!doc.contains("configs")) doc["configs"] = OrderedJson::object();
    if (!doc.contains("mode_presets")) doc["mode_presets"] = OrderedJson::object();
    if (!doc.contains("type_creator_presets")) doc["type_creator_presets"] = OrderedJson::array();
    result.doc = std::move(doc);
    return result;
}

bool _save_data_file(const QString& app_dir, const OrderedJson& doc, Interaction& ui) {
    if (!may_write_into(app_dir, ui)) return false;
    const QString path = data_file_path(app_dir);
    QString error;
    // mkpath also succeeds when the folder already exists, so this fails just when the folder
    // cannot be made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Cannot create the folder %1")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    } else {
        error = write_file_checked(write_json(doc, 4, true), path);
    }
    if (error.isEmpty()) return true;
    ui.error(QStringLiteral("Error"), QStringLiteral("Failed to save data file:\n") + error);
    return false;
}

// ---- migrations ----------------------------------------------------------------------------------

namespace {

// Adds the colours that belong to the preset's name. A record with one of the two keeps it and
// gains the other; a member that is present but null counts as present.
bool _migrate_mode_preset_colours(OrderedJson& doc) {
    bool changed = false;
    for (auto it = doc["mode_presets"].begin(); it != doc["mode_presets"].end(); ++it) {
        OrderedJson& preset = it.value();
        if (preset.contains("dark_rgb") && preset.contains("light_rgb")) continue;
        const ModePresetColours colours = mode_preset_colours(it.key());
        if (!preset.contains("dark_rgb")) preset["dark_rgb"] = rgb_json(colours.dark);
        if (!preset.contains("light_rgb")) preset["light_rgb"] = rgb_json(colours.light);
        changed = true;
    }
    return changed;
}

// Existing values stay untouched, whatever their kind. The result tells the caller whether a write
// is needed.
bool add_missing_keys(OrderedJson& object, const std::vector<const char*>& keys) {
    bool changed = false;
    for (const char* key : keys) {
        if (object.contains(key)) continue;
        object[key] = 100;
        changed = true;
    }
    return changed;
}

bool _migrate_mode_preset_adj_keys(OrderedJson& doc) {
    bool changed = false;
    // The |= evaluates the call for each preset; a short-circuiting || would stop filling in keys
    // after the first change.
    for (auto& preset : doc["mode_presets"]) changed |= add_missing_keys(preset, MODE_PRESET_ADJ_KEYS);
    return changed;
}

bool _migrate_config_adj_keys(OrderedJson& doc) {
    bool changed = false;
    for (auto& config : doc["configs"]) changed |= add_missing_keys(config, CONFIG_ADJ_KEYS);
    return changed;
}

// Tests for the section as a whole: one that exists but lacks some keys is left as it is.
bool _migrate_global_adj_section(OrderedJson& doc) {
    if (doc.contains("image_adjustments")) return false;
    OrderedJson section = OrderedJson::object();
    add_missing_keys(section, CONFIG_ADJ_KEYS);
    doc["image_adjustments"] = std::move(section);
    return true;
}

}  // namespace

OrderedJson load_mode_presets_document(const QString& app_dir, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return OrderedJson::object();
    }
    OrderedJson& doc = *load.doc;
    bool changed = _migrate_mode_preset_colours(doc);
    changed |= _migrate_mode_preset_adj_keys(doc);
    changed |= _migrate_config_adj_keys(doc);
    changed |= _migrate_global_adj_section(doc);
    // A fresh document has no image_adjustments, so the first call without a file ends up here and
    // creates it. If the write fails, the presets are still returned, and the next call migrates
    // again.
    if (changed) _save_data_file(app_dir, doc, ui);
    // This copies the presets out, so they outlive the local document.
    return doc["mode_presets"];
}

}  // namespace tarrowind
