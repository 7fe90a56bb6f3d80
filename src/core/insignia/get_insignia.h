#pragma once
// Copies the game's own mark-of-excellence textures (a set of three levels per nation, plus the special
// "custom" sets) out of its interface packages into one flat folder, with a small manifest of the set
// names found. Runs on the caller's thread.

#include <QSet>
#include <QString>
#include <QStringList>

#include "core/packaging/game_packages.h"

namespace tarrowind {

inline const QString INSIGNIA_PATH_PREFIX = "gui/maps/vehicles/decals/insignia/";
inline const QString CUSTOM_SUBPREFIX = "custom/";
inline const QString INSIGNIA_MANIFEST = "insignia_manifest.json";

// True for "gun_usa_1.dds" unless "gun_usa_1_1.dds" is among all_filenames (then gun_usa_1 is a set of
// its own). Case-sensitive, as the game's names are.
bool is_genuine_set_member(const QString& filename, const QSet<QString>& all_filenames);

// The set name of a member: "gun_usa_2.dds" -> "gun_usa".
QString insignia_set_name(const QString& filename);

// File names (not paths) of every insignia texture in the packages present in pkg_folder. Packages that
// cannot be read are skipped.
QSet<QString> collect_insignia_filenames(const QString& pkg_folder);

struct InsigniaExtraction {
    int count = 0;  // textures written
    QString error;  // set when writing into the output folder failed; `count` says how far it got
};

// Writes every genuine set member of every package flat into output_folder (created if missing) and,
// when any set was recognised, the manifest beside them.
InsigniaExtraction run_extraction(const QString& pkg_folder, const QString& output_folder);

}  // namespace tarrowind
