/*
 * Keeps the game folder as a top-level text member by passing one fixed key to the shared
 * stored-text functions, for loading and saving alike.
 */
#include "core/settings/game_folder_setting.h"

#include "core/settings/stored_values.h"

namespace tarrowind {

namespace {
const char* const GAME_FOLDER_KEY = "game_folder";
}

QString load_game_folder(const QString& app_dir) {
    return load_stored_text(app_dir, GAME_FOLDER_KEY);
}

bool save_game_folder(const QString& app_dir, const QString& folder, Interaction& ui) {
    return save_stored_text(app_dir, GAME_FOLDER_KEY, folder, ui);
}

}  // namespace tarrowind
