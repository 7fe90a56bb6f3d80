#pragma once
// The game folder (the World of Tanks installation that packages are installed into), kept in the
// settings document as the top-level member "game_folder". Files without it read as "not chosen yet";
// the member is written like every other one and ignored by versions that do not know it.

#include <QString>

#include "core/support/interaction.h"

namespace tarrowind {

// The stored folder, or an empty string when none is stored or the file cannot be read. Never shows
// anything.
QString load_game_folder(const QString& app_dir);
// Stores the folder; shows the error and returns false when the document cannot be read or written.
bool save_game_folder(const QString& app_dir, const QString& folder, Interaction& ui);

}  // namespace tarrowind
