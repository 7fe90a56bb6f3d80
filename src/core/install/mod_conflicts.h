#pragma once
// Installed packages that hold the same file: the game loads one of them and ignores the other's copy,
// so the player sees only one of the two mods without being told. Names are compared as the game
// compares them: without regard to letter case, with either separator.
//
// Threads: find_conflicts touches no shared state.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/install/mod_install.h"

namespace tarrowind {

// The name the game looks the entry up by: lower case, '/' separators.
QString game_entry_key(const QString& name);

struct EntryConflict {
    QString entry;         // as the first package holding it stores it
    QStringList packages;  // file names, in list order
};

struct ConflictReport {
    std::vector<EntryConflict> conflicts;  // sorted by entry
    QStringList unreadable;                // "X.wotmod: why" for packages whose entries cannot be listed
    // The file names of packages holding at least one conflicting entry.
    QStringList packages_in_conflict() const;
};

ConflictReport find_conflicts(const std::vector<PackageFile>& packages);

// "res/a.dds: A.wotmod, B.wotmod", one line per conflict.
QString conflict_line(const EntryConflict& conflict);

}  // namespace tarrowind
