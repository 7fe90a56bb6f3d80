/*
 * Turns the packages' entry lists round into a map from entry key to the packages holding it; a
 * key with more than one holder is a conflict. A package that cannot be opened or fully listed is
 * noted with its reason, and the scan goes on with the next.
 */
#include "core/install/mod_conflicts.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/packaging/zip_reader.h"
#include "core/support/code_point_order.h"

namespace tarrowind {

QString game_entry_key(const QString& name) {
    return QString(name).replace('\\', '/').toLower();
}

QStringList ConflictReport::packages_in_conflict() const {
    // Keeps the order of first appearance, and names a package once however many conflicts it has.
    QStringList names;
    for (const EntryConflict& conflict : conflicts)
        for (const QString& package : conflict.packages)
            if (!names.contains(package)) names << package;
    return names;
}

ConflictReport find_conflicts(const std::vector<PackageFile>& packages) {
    ConflictReport report;
    QHash<QString, EntryConflict> holders;  // entry key -> the packages holding it
    for (const PackageFile& package : packages) {
        ZipArchiveReader reader;
        if (reader.open(package.path) != ZipArchiveReader::OpenStatus::Ok) {
            report.unreadable << QStringLiteral("%1: %2").arg(package.name, reader.error());
            continue;
        }
        QSet<QString> own;  // a name twice in one package is the inspection's finding, not a conflict
        for (qint64 i = 0; i < reader.entry_count(); ++i) {
            const std::optional<QString> name = reader.entry_name(i);
            if (!name) {
                // Entries listed before the failure stay in the map, so they can still show up as
                // conflicts.
                report.unreadable << QStringLiteral("%1: %2").arg(package.name, reader.error());
                break;
            }
            // Folder entries are skipped, since packages commonly share folders without replacing
            // each other's files.
            if (name->endsWith('/') || name->endsWith('\\')) continue;
            const QString key = game_entry_key(*name);
            if (own.contains(key)) continue;
            own.insert(key);
            EntryConflict& holder = holders[key];
            // A holder just created by the lookup has an empty entry, so the first package's
            // spelling is the one shown.
            if (holder.entry.isEmpty()) holder.entry = *name;
            holder.packages << package.name;
        }
    }
    for (const EntryConflict& holder : std::as_const(holders))
        if (holder.packages.size() > 1) report.conflicts.push_back(holder);
    // QHash iterates in no fixed order; sorting by key makes the report repeatable.
    std::sort(report.conflicts.begin(), report.conflicts.end(),
              [](const EntryConflict& a, const EntryConflict& b) {
                  return code_point_less(game_entry_key(a.entry), game_entry_key(b.entry));
              });
    return report;
}

QString conflict_line(const EntryConflict& conflict) {
    return QStringLiteral("%1: %2").arg(conflict.entry, conflict.packages.join(QStringLiteral(", ")));
}

}  // namespace tarrowind
