/*
 * Turns a picture's path into the reference stored in a design, and a reference back into a path.
 */
#include "core/support/design_picture.h"

#include <QDir>
#include <QFileInfo>

namespace tarrowind {

nlohmann::ordered_json picture_ref(const QString& app_dir, const QString& path) {
    // Both paths are made absolute and cleaned so that their beginnings can be compared. The added
    // '/' keeps "/apps/tool2/a.png" from counting as inside "/apps/tool".
    const QString app = QDir::cleanPath(QFileInfo(app_dir).absoluteFilePath());
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Relative inside the application folder, so a design survives moving the folder.
    const QString stored = full.startsWith(app + '/') ? QDir(app).relativeFilePath(full) : path;
    return {{"picture", stored.toStdString()}};
}

std::optional<QString> picture_ref_path(const QString& app_dir, const nlohmann::ordered_json& ref) {
    if (!ref.is_object()) return std::nullopt;
    const auto it = ref.find("picture");
    if (it == ref.end() || !it->is_string()) return std::nullopt;
    const QString path = QString::fromStdString(it->get<std::string>());
    // Whether the file exists is not checked here.
    if (QDir::isAbsolutePath(path)) return path;
    return QDir(app_dir).filePath(QDir::fromNativeSeparators(path));
}

// Wider than picture_ref_path: a value with "png" alone counts as a reference, though it has no
// path to give.
bool is_picture_ref(const nlohmann::ordered_json& value) {
    return value.is_object() && (value.contains("picture") || value.contains("png"));
}

}  // namespace tarrowind
