/*
 * Loading parses the file directly and turns every failure into an empty string without telling
 * the user. Saving goes through the file manager, which reports through the Interaction.
 */
#include "core/settings/game_folder_setting.h"

#include <QFile>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"
#include "core/support/json_writer.h"

namespace tarrowind {

namespace {
const char* const GAME_FOLDER_KEY = "game_folder";
}

QString load_game_folder(const QString& app_dir) {
    QFile file(data_file_path(app_dir));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const JsonReadResult parsed = read_json(file.readAll());
    if (!parsed.doc || !parsed.doc->is_object()) return {};
    const auto it = parsed.doc->find(GAME_FOLDER_KEY);
    if (it == parsed.doc->end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

bool save_game_folder(const QString& app_dir, const QString& folder, Interaction& ui) {
    // The save writes the whole document back, so it is loaded first: only this member is
    // replaced, and a document that cannot be loaded is not overwritten.
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return false;
    }
    (*load.doc)[GAME_FOLDER_KEY] = folder.toStdString();
    return _save_data_file(app_dir, *load.doc, ui);
}

}  // namespace tarrowind
