#pragma once
// Icon packages and the vehicles they miss: a game patch adds vehicles whose icons an older icon package
// does not hold, so those show the game's own icon among the recoloured ones. The game's vehicles are
// the icons its GUI packages hold in the folder the icon extraction reads; a package covers a vehicle in
// one of its size folders when it holds an icon of that name there.
//
// Threads: everything here touches no shared state.

#include <QString>
#include <QStringList>
#include <vector>

namespace tarrowind {

// Where icon packages put their icons.
inline const QString VEHICLE_ICON_FOLDER = QStringLiteral("res/gui/maps/icons/vehicle/");

// The game's vehicle icon file names (lower case, sorted) from <game>/res/packages, or an error text.
struct GameVehicleIcons {
    QStringList names;
    QString error;
};
GameVehicleIcons read_game_vehicle_icons(const QString& game_dir);

struct SizeFolderCoverage {
    QString folder;       // "x380x304"; empty for icons directly in vehicle/
    int covered = 0;      // game icons the folder holds
    QStringList missing;  // game icon file names it does not hold
};

// Per size folder of the package's entries, the game's icons it does not hold; empty when the entries
// hold no vehicle icon (no icon package).
std::vector<SizeFolderCoverage> icon_coverage(const QStringList& package_entries,
                                              const QStringList& game_icons);

// "x380x304: 3 of 33 vehicle icons missing (a.png, b.png, c.png, ...)", one line per size folder.
QStringList coverage_lines(const std::vector<SizeFolderCoverage>& coverage, int named = 5);

struct MissingIcons {
    QStringList files;  // the extracted icon files the package does not hold in each of its size folders
    QString error;
};
// For rendering only what the last package lacked: the extracted icons (paths, named as the game names
// them) that the package misses in any of its size folders; all of them when it holds no icon at all.
MissingIcons icons_missing_from_package(const QString& package_path, const QStringList& extracted_files);

}  // namespace tarrowind
