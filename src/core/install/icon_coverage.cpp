/*
 * Compares the vehicle icons held by the game's GUI packages with those in an icon package. Both
 * sides are read as lists of zip entry names, without unpacking the images, and brought to one
 * form by game_entry_key, so that plain set lookups can match them. The package's icons are
 * grouped by size folder, and each folder is measured on its own. The groups serve both the
 * coverage report and the choice of extracted files that still need rendering.
 */
#include "core/install/icon_coverage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <optional>

#include "core/install/game_folder.h"
#include "core/install/mod_conflicts.h"
#include "core/packaging/game_packages.h"
#include "core/packaging/zip_reader.h"
#include "core/support/code_point_order.h"

namespace tarrowind {

namespace {

// The folder of the game's packages that the icon extraction reads (the icons layer is above this one).
const QString GAME_ICON_FOLDER = QStringLiteral("gui/maps/icons/vehicle/x380x304/");

// The entries' icons by size folder: folder -> lower-case file names.
std::map<QString, QSet<QString>> icons_by_folder(const QStringList& entries) {
    // The entry keys are in lower case, so the prefix must be too or startsWith could miss.
    const QString prefix = VEHICLE_ICON_FOLDER.toLower();
    std::map<QString, QSet<QString>> folders;
    for (const QString& entry : entries) {
        const QString key = game_entry_key(entry);
        if (!key.startsWith(prefix) || !key.endsWith(QLatin1String(".png"))) continue;
        const QString rest = key.mid(prefix.size());
        const qsizetype slash = rest.lastIndexOf('/');
        // "res/gui/maps/icons/vehicle/x380x304/a.png" leaves "x380x304/a.png", filed as a.png
        // under x380x304. Without a slash lastIndexOf gives -1: the folder is empty and mid(0) is
        // the whole name.
        folders[slash < 0 ? QString() : rest.left(slash)].insert(rest.mid(slash + 1));
    }
    return folders;
}

// Gives the complete list or none: one unreadable name discards those already read, so callers
// never work with a partial list.
std::optional<QStringList> entry_names(const QString& path, QString* error) {
    ZipArchiveReader reader;
    if (reader.open(path) != ZipArchiveReader::OpenStatus::Ok) {
        *error = reader.error();
        return std::nullopt;
    }
    QStringList names;
    for (qint64 i = 0; i < reader.entry_count(); ++i) {
        const std::optional<QString> name = reader.entry_name(i);
        if (!name) {
            *error = reader.error();
            return std::nullopt;
        }
        names << *name;
    }
    return names;
}

}  // namespace

GameVehicleIcons read_game_vehicle_icons(const QString& game_dir) {
    GameVehicleIcons result;
    const QDir packages(game_packages_folder(game_dir));
    // A set, so that an icon held by several packages is counted once.
    QSet<QString> names;
    bool any = false;
    for (const QString& file : PKG_FILES) {
        const QString path = packages.filePath(file);
        // A missing package is passed over, but an unreadable one ends the search with an error,
        // because its icons would silently drop out of the list and coverage would look better
        // than it is.
        if (!QFileInfo(path).isFile()) continue;
        any = true;
        QString error;
        const std::optional<QStringList> entries = entry_names(path, &error);
        if (!entries) {
            result.error = QStringLiteral("%1 cannot be read: %2").arg(file, error);
            return result;
        }
        for (const QString& entry : *entries) {
            const QString key = game_entry_key(entry);
            if (key.startsWith(GAME_ICON_FOLDER) && key.endsWith(QLatin1String(".png")))
                names.insert(key.mid(key.lastIndexOf('/') + 1));
        }
    }
    // Keeps "no packages here" apart from packages that hold no vehicle icons; the latter gives an
    // empty list without an error.
    if (!any) {
        result.error = QStringLiteral("No gui-part*.pkg files found in %1.")
                           .arg(QDir::toNativeSeparators(packages.path()));
        return result;
    }
    // QSet has no fixed order, so the names are sorted to give the same list on every run.
    result.names = names.values();
    sort_by_code_point(result.names);
    return result;
}

std::vector<SizeFolderCoverage> icon_coverage(const QStringList& package_entries,
                                              const QStringList& game_icons) {
    std::vector<SizeFolderCoverage> coverage;
    // std::map iterates by key, so the result comes in folder order.
    for (const auto& [folder, held] : icons_by_folder(package_entries)) {
        SizeFolderCoverage size{folder, 0, {}};
        for (const QString& icon : game_icons) {
            // The held names are in lower case, so `game_icons` must be as well;
            // read_game_vehicle_icons delivers them that way.
            if (held.contains(icon))
                ++size.covered;
            else
                size.missing << icon;
        }
        coverage.push_back(std::move(size));
    }
    return coverage;
}

QStringList coverage_lines(const std::vector<SizeFolderCoverage>& coverage, int named) {
    QStringList lines;
    for (const SizeFolderCoverage& size : coverage) {
        // Each game icon was counted either as covered or as missing, so the sum is the number of
        // game icons: 30 covered and 3 missing give 33.
        const int total = size.covered + int(size.missing.size());
        const QString folder = size.folder.isEmpty() ? QStringLiteral("vehicle") : size.folder;
        if (size.missing.isEmpty()) {
            lines
                << QStringLiteral("%1: all %2 vehicle icons of the game are covered").arg(folder).arg(total);
            continue;
        }
        QString line = QStringLiteral("%1: %2 of %3 vehicle icons missing (%4")
                           .arg(folder)
                           .arg(size.missing.size())
                           .arg(total)
                           .arg(size.missing.mid(0, named).join(QStringLiteral(", ")));
        // With `named` at 5, seven missing icons show five names and ", ...)", while exactly five
        // end with a plain ")".
        line += size.missing.size() > named ? QStringLiteral(", ...)") : QStringLiteral(")");
        lines << line;
    }
    return lines;
}

MissingIcons icons_missing_from_package(const QString& package_path, const QStringList& extracted_files) {
    MissingIcons result;
    QString error;
    const std::optional<QStringList> entries = entry_names(package_path, &error);
    if (!entries) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(package_path).fileName(), error);
        return result;
    }
    const std::map<QString, QSet<QString>> folders = icons_by_folder(*entries);
    for (const QString& file : extracted_files) {
        const QString name = QFileInfo(file).fileName().toLower();
        // Starts false when the package has no size folder, so every extracted file is returned.
        // Otherwise one folder without the icon is enough: a.png held in x380x304 but absent from
        // a second folder is listed.
        bool held_everywhere = !folders.empty();
        for (const auto& entry : folders) held_everywhere = held_everywhere && entry.second.contains(name);
        if (!held_everywhere) result.files << file;
    }
    return result;
}

}  // namespace tarrowind
