/*
 * Finds the packages that an older mods/<version> folder holds and the game's current one lacks,
 * and words the notice about them. find_game_update reads the game version, settles on a source
 * folder, either requested or found by comparing folder names as lists of numbers, and fills a
 * GameUpdate. The two note functions take that filled struct; update_note_due also lists both
 * folders again.
 */
#include "core/install/mod_update.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "core/install/game_folder.h"

namespace tarrowind {

namespace {

// "1.27.0.0" -> {1, 27, 0, 0}; empty when the name is not dot-separated numbers.
QList<qulonglong> version_numbers(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!pattern.match(name).hasMatch()) return {};
    QList<qulonglong> parts;
    // A part too large for 64 bits becomes 0, since toULongLong returns 0 on overflow.
    for (const QString& part : name.split('.')) parts << part.toULongLong();
    return parts;
}

// Compares number by number, so 1.9 is older than 1.27, which plain text order would reverse. When
// one list is the start of the other, the shorter is older: {1, 27} comes before {1, 27, 0}.
bool older(const QList<qulonglong>& a, const QList<qulonglong>& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

QSet<QString> lower_names(const std::vector<PackageFile>& packages) {
    QSet<QString> names;
    for (const PackageFile& p : packages) names.insert(p.name.toLower());
    return names;
}

}  // namespace

GameUpdate find_game_update(const QString& game_dir, const QString& from_version) {
    GameUpdate update;
    const GameVersion version = read_game_version(game_dir);
    if (!version.from_version_xml) {
        if (!from_version.isEmpty()) update.error = version.note;
        return update;
    }
    update.version = version.version;
    update.target_folder = mods_version_folder(game_dir, version.version);
    const QList<qulonglong> current = version_numbers(version.version);
    QString source = from_version;
    if (source.isEmpty()) {
        QList<qulonglong> best;
        const QStringList names = QDir(QDir(game_dir).filePath(QStringLiteral("mods")))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const QList<qulonglong> parts = version_numbers(name);
            // Lets through only names strictly older than the game's version and strictly newer
            // than the best so far. If the game's version is not numeric, `current` is empty,
            // nothing is older than it and no folder is picked.
            if (parts.isEmpty() || !older(parts, current) || (!best.isEmpty() && !older(best, parts)))
                continue;
            // Only a folder with packages may become `best`, so an empty 1.26 does not hide a
            // filled 1.25.
            if (list_packages(mods_version_folder(game_dir, name)).empty()) continue;
            best = parts;
            source = name;
        }
        if (source.isEmpty()) return update;
    } else if (!QFileInfo(mods_version_folder(game_dir, source)).isDir()) {
        update.error = QStringLiteral("mods/%1 is not a folder.").arg(source);
        return update;
    } else if (source == version.version) {
        update.error = QStringLiteral("mods/%1 is the game's own version folder.").arg(source);
        return update;
    }
    update.from_version = source;
    update.source_folder = mods_version_folder(game_dir, source);
    const QSet<QString> installed = lower_names(list_packages(update.target_folder));
    for (const PackageFile& package : list_packages(update.source_folder))
        if (!installed.contains(package.name.toLower())) update.packages.push_back(package);
    return update;
}

bool update_note_due(const GameUpdate& update) {
    if (update.packages.empty()) return false;
    // One shared name is enough to stay quiet: with a and b in the older folder and A in the new
    // one, `packages` still holds b, but no note is due.
    const QSet<QString> older_names = lower_names(list_packages(update.source_folder));
    for (const PackageFile& installed : list_packages(update.target_folder))
        if (older_names.contains(installed.name.toLower())) return false;
    return true;
}

QString update_note(const GameUpdate& update) {
    const qsizetype count = qsizetype(update.packages.size());
    return QStringLiteral("The game was updated to %1; %2 %3 in mods/%4 %5 not installed for it")
        .arg(update.version)
        .arg(count)
        .arg(count == 1 ? QStringLiteral("package") : QStringLiteral("packages"))
        .arg(update.from_version)
        .arg(count == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

}  // namespace tarrowind
