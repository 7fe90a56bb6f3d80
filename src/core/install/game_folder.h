#pragma once
// The game installation that packages go into: <game>/mods/<game version>/. The version comes from
// <game>/version.xml (its `version` element, "v.1.27.0.0 #1234" gives 1.27.0.0); when that file cannot
// be used, the highest-numbered folder under <game>/mods/ stands in, and the note says so.

#include <QString>
#include <optional>

#include "core/support/interaction.h"

namespace tarrowind {

// Where the game installs itself unless told otherwise; tried first on Windows.
inline const QString DEFAULT_GAME_DIR = QStringLiteral("C:\\Games\\World_of_Tanks_EU");

struct GameVersion {
    QString version;  // e.g. "1.27.0.0"; empty when neither version.xml nor mods/ gives one
    bool from_version_xml = false;
    QString note;  // one line for the user: which source was used, or why there is none
};

GameVersion read_game_version(const QString& game_dir);

// <game>/mods/<version>
QString mods_version_folder(const QString& game_dir, const QString& version);

// The game's interface packages: <game>/res/packages (empty for an empty game folder).
QString game_packages_folder(const QString& game_dir);

// A folder the person picked: the game folder itself, or its res/packages folder (the one the
// extractions ask for), which gives the game folder two levels up.
QString game_folder_from_choice(const QString& chosen);
// True when the folder holds version.xml or a mods folder.
bool looks_like_game_folder(const QString& dir);
// What is said about a folder that does not.
QString not_a_game_folder_text(const QString& dir);

// The stored game folder while it still looks like one; else, on Windows, the default installation;
// else an empty string.
QString find_game_folder(const QString& app_dir);
// Asks for the game folder (or its res/packages folder), checks it and stores it. Nothing when the
// person cancels or picks a folder that is no game folder (after saying so).
std::optional<QString> choose_game_folder(const QString& app_dir, const QString& start_folder,
                                          Interaction& ui);

// Keeps the game folder of a res/packages folder the person picked for an extraction, unless a usable
// game folder is stored already. Folders that are not <game>/res/packages are ignored.
void remember_packages_folder(const QString& app_dir, const QString& pkg_dir, Interaction& ui);

}  // namespace tarrowind
