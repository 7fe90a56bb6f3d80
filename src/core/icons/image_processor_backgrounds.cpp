// Background pickers: nation, tier and type pictures from a user-chosen set, decoded once per path.

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>

#include "core/icons/image_processor.h"
#include "core/image/image_io.h"
#include "core/support/interaction.h"

namespace tarrowind {

namespace {

const QString NO_FOLDERS = QStringLiteral("No folders found");

struct BackgroundCache {
    std::mutex lock;
    QHash<QString, BackgroundPtr> pictures;
};

BackgroundCache& nation_cache() {
    static BackgroundCache cache;
    return cache;
}
BackgroundCache& tier_cache() {
    static BackgroundCache cache;
    return cache;
}
BackgroundCache& type_cache() {
    static BackgroundCache cache;
    return cache;
}

// Key values come from downloaded vehicle data and set names from the settings file; neither may lead the
// lookup out of the background root.
bool plain_name(const QString& name) {
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

// The entry `name` of `folder`, matched without regard to letter case as on Windows; empty if missing.
QString find_entry(const QString& folder, const QString& name, bool directory) {
    const QFileInfo exact(QDir(folder).filePath(name));
    if (exact.exists() && exact.isDir() == directory) return exact.filePath();
    const QDir dir(folder);
    const QStringList entries = dir.entryList(
        (directory ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

BackgroundPtr pick_background(BackgroundCache& cache, const QString& value, const QString& selected_folder,
                              const QString& root) {
    if (value.isEmpty() || selected_folder == NO_FOLDERS) return nullptr;
    if (!plain_name(value) || !plain_name(selected_folder)) return nullptr;
    // Keyed by the path as asked for, so a picture once decoded is served without touching the disk, even
    // after its file is gone.
    const QString key = QDir(root).filePath(selected_folder.isEmpty() ? value + QStringLiteral(".png")
                                                                      : selected_folder + QLatin1Char('/') +
                                                                            value + QStringLiteral(".png"));
    {
        std::lock_guard guard(cache.lock);
        const auto it = cache.pictures.constFind(key);
        if (it != cache.pictures.constEnd()) return *it;
    }
    if (root.isEmpty() || !QFileInfo(root).isDir()) return nullptr;
    const QString folder = selected_folder.isEmpty() ? root : find_entry(root, selected_folder, true);
    if (folder.isEmpty()) return nullptr;
    const QString path = find_entry(folder, value + QStringLiteral(".png"), false);
    if (path.isEmpty()) return nullptr;
    // Decoded outside the lock; two threads that miss together both decode and store equal pictures.
    ImageLoadResult loaded = load_image(path);
    if (!loaded.ok()) {
        console_line(QStringLiteral("Background not loaded: ") + loaded.error);
        return nullptr;
    }
    auto picture = std::make_shared<const Image>(std::move(loaded.image));
    std::lock_guard guard(cache.lock);
    cache.pictures.insert(key, picture);
    return picture;
}

}  // namespace

BackgroundPtr get_nation_background(const QString& nation, const QString& selected_folder,
                                    const QString& nation_folders_dir) {
    return pick_background(nation_cache(), nation, selected_folder, nation_folders_dir);
}

BackgroundPtr get_tier_background(int tier, const QString& selected_folder, const QString& tier_folders_dir) {
    if (tier == 0) return nullptr;
    return pick_background(tier_cache(), QString::number(tier), selected_folder, tier_folders_dir);
}

BackgroundPtr get_type_background(const QString& tank_type, const QString& selected_folder,
                                  const QString& type_folders_dir) {
    return pick_background(type_cache(), tank_type, selected_folder, type_folders_dir);
}

QString nation_backgrounds_dir(const QString& app_dir) {
    return QDir(app_dir).filePath(QStringLiteral("images/nation"));
}
QString tier_backgrounds_dir(const QString& app_dir) {
    return QDir(app_dir).filePath(QStringLiteral("images/tier"));
}
QString type_backgrounds_dir(const QString& app_dir) {
    return QDir(app_dir).filePath(QStringLiteral("images/type"));
}

}  // namespace tarrowind
