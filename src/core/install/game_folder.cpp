/*
 * Locates the game installation, works out its version and builds the paths of the folders below
 * it. The version is read from version.xml first; when that fails, the reason travels through
 * `why` into the note and the folder names under mods/ are compared instead. A folder the person
 * picks is reduced to the game folder, checked for the marks of an installation and only then
 * stored. A stored folder is checked again whenever it is looked up, because it may have been
 * moved or deleted since.
 */
#include "core/install/game_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "core/settings/game_folder_setting.h"
#include "core/support/file_read.h"

namespace tarrowind {

namespace {

// "1.27.0.0" -> {1, 27, 0, 0}; empty when the name is not dot-separated numbers.
QList<qulonglong> version_parts(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!pattern.match(name).hasMatch()) return {};
    QList<qulonglong> parts;
    // toULongLong gives 0 for a number too large for it, so such a part counts as 0 in the
    // comparison.
    for (const QString& part : name.split('.')) parts << part.toULongLong();
    return parts;
}

// Returns an empty string when mods/ is missing or holds no folder with a numeric name; other
// folders there are skipped.
QString newest_mods_folder(const QString& game_dir) {
    QString best;
    QList<qulonglong> best_parts;
    const QStringList names = QDir(QDir(game_dir).filePath(QStringLiteral("mods")))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QList<qulonglong> parts = version_parts(name);
        if (parts.isEmpty()) continue;
        if (best.isEmpty() ||
            std::lexicographical_compare(best_parts.begin(), best_parts.end(), parts.begin(), parts.end())) {
            best = name;
            best_parts = parts;
        }
    }
    return best;
}

// The version folder named by version.xml, or an empty string and why (completing "version.xml ...").
QString version_from_xml(const QString& game_dir, QString* why) {
    const QString path = QDir(game_dir).filePath(QStringLiteral("version.xml"));
    // Checked apart from the read so that the note can tell a missing file from an unreadable one.
    if (!QFileInfo::exists(path)) {
        *why = QStringLiteral("was not found");
        return {};
    }
    // A named pipe would block the reader, a device or a huge file fill memory: the file is a few hundred
    // bytes.
    const FileRead file = read_regular_file(path, MAX_VERSION_XML_BYTES);
    if (!file.ok()) {
        *why = QStringLiteral("cannot be read (%1)").arg(file.error);
        return {};
    }
    QXmlStreamReader xml(file.bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("version")) continue;
        // Without IncludeChildElements a child element inside `version` would count as an error;
        // with it, the child's text is joined in.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        // Leaves the loop so that the code below it reports the XML error instead of judging a
        // text that was cut short.
        if (xml.hasError()) break;
        static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)+"));
        const QRegularExpressionMatch match = number.match(text);
        if (!match.hasMatch()) {
            *why = QStringLiteral("holds no version number");
            return {};
        }
        return match.captured(0);
    }
    *why = xml.hasError() ? QStringLiteral("is not valid XML (%1)").arg(xml.errorString())
                          : QStringLiteral("has no version element");
    return {};
}

}  // namespace

GameVersion read_game_version(const QString& game_dir) {
    GameVersion result;
    QString why;
    result.version = version_from_xml(game_dir, &why);
    if (!result.version.isEmpty()) {
        result.from_version_xml = true;
        result.note = QStringLiteral("Game version %1, from version.xml.").arg(result.version);
        return result;
    }
    result.version = newest_mods_folder(game_dir);
    // Every path on which version_from_xml returns an empty string has set `why`, so the note can
    // always complete its sentence.
    result.note = result.version.isEmpty()
                      ? QStringLiteral(
                            "version.xml %1, and mods/ holds no version folder: the game version "
                            "is unknown.")
                            .arg(why)
                      : QStringLiteral("version.xml %1; using the newest folder in mods/, %2.")
                            .arg(why, result.version);
    return result;
}

QString mods_version_folder(const QString& game_dir, const QString& version) {
    return QDir(game_dir).filePath(QStringLiteral("mods/") + version);
}

namespace {
const QString PACKAGES_SUBFOLDER = QStringLiteral("res/packages");
}

QString game_packages_folder(const QString& game_dir) {
    // An empty QDir stands for the current directory, so without this test an empty game folder
    // would give a path below the working directory.
    return game_dir.isEmpty() ? QString()
                              : QDir::toNativeSeparators(QDir(game_dir).filePath(PACKAGES_SUBFOLDER));
}

QString game_folder_from_choice(const QString& chosen) {
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    // The slash in front makes the match cover whole folder names: "D:/WoT/res/packages" loses its
    // last 13 characters and gives "D:/WoT", but "D:/myres/packages" stays. cleanPath has already
    // removed a trailing slash that would defeat the match.
    if (path.endsWith("/" + PACKAGES_SUBFOLDER, Qt::CaseInsensitive))
        path.chop(PACKAGES_SUBFOLDER.size() + 1);
    return QDir::toNativeSeparators(path);
}

bool looks_like_game_folder(const QString& dir) {
    // An empty path would otherwise test the current directory, which may happen to hold a mods
    // folder.
    if (dir.isEmpty()) return false;
    const QDir game(dir);
    return QFileInfo(game.filePath(QStringLiteral("version.xml"))).isFile() ||
           QFileInfo(game.filePath(QStringLiteral("mods"))).isDir();
}

QString not_a_game_folder_text(const QString& dir) {
    return QStringLiteral(
               "%1 does not look like a World of Tanks folder:\nit holds neither version.xml nor a "
               "mods folder.")
        .arg(QDir::toNativeSeparators(dir));
}

QString find_game_folder(const QString& app_dir) {
    const QString stored = load_game_folder(app_dir);
    if (looks_like_game_folder(stored)) return stored;
#ifdef Q_OS_WIN
    if (looks_like_game_folder(DEFAULT_GAME_DIR)) return DEFAULT_GAME_DIR;
#endif
    return {};
}

std::optional<QString> choose_game_folder(const QString& app_dir, const QString& start_folder,
                                          Interaction& ui) {
    const std::optional<QString> chosen = ui.ask_folder(
        QStringLiteral("Select your World of Tanks folder (or its 'res\\packages' folder)"), start_folder);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    const QString game = game_folder_from_choice(*chosen);
    if (!looks_like_game_folder(game)) {
        // Names the folder as it was picked, not the one derived from it, so that the person
        // recognises it.
        ui.warning(QStringLiteral("Invalid Folder"), not_a_game_folder_text(*chosen));
        return std::nullopt;
    }
    save_game_folder(app_dir, game, ui);
    return game;
}

void remember_packages_folder(const QString& app_dir, const QString& pkg_dir, Interaction& ui) {
    const QString game = game_folder_from_choice(pkg_dir);
    // game_folder_from_choice returns its input merely cleaned when there is no res/packages to
    // strip, so equal paths mean that the picked folder is not one. Both sides are normalised
    // because the separators may differ.
    if (QDir::cleanPath(QDir::fromNativeSeparators(game)) ==
        QDir::cleanPath(QDir::fromNativeSeparators(pkg_dir)))
        return;
    // A stored folder that still looks like a game folder is kept; an empty or stale one is
    // replaced.
    if (!looks_like_game_folder(game) || looks_like_game_folder(load_game_folder(app_dir))) return;
    save_game_folder(app_dir, game, ui);
}

}  // namespace tarrowind
