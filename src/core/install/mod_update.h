#pragma once
// After a game update: every patch makes a new mods/<version>/ folder, and the packages in the older one
// stop loading. When the version in version.xml has no folder yet, or its folder holds none of the
// packages that an older version folder holds, those packages are offered for copying across (with the
// install's safe copy and its question before a replace).
//
// Threads: find_game_update touches no shared state.

#include <QString>
#include <vector>

#include "core/install/mod_install.h"

namespace tarrowind {

struct GameUpdate {
    QString version;       // the game's version, from version.xml
    QString from_version;  // the older version folder the packages are in
    QString source_folder;
    QString target_folder;
    std::vector<PackageFile> packages;  // in the older folder and not (by name, any case) in the new one
    QString error;                      // why nothing can be offered, for a requested source folder
};

// The update to offer, or one with no packages when there is none. `from_version` picks the older folder;
// by default the newest version folder older than the game's that holds packages. A game version that
// does not come from version.xml (the fallback to the newest folder) never offers one.
GameUpdate find_game_update(const QString& game_dir, const QString& from_version = {});

// True when the window should say so: the new folder is missing or holds none of the older packages.
bool update_note_due(const GameUpdate& update);

// "The game was updated to 1.27.1.0; 4 packages in mods/1.27.0.0 are not installed for it"
QString update_note(const GameUpdate& update);

}  // namespace tarrowind
