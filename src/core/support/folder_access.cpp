#include "core/support/folder_access.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <mutex>

namespace tarrowind {

namespace {

std::mutex probe_mutex;
std::function<bool(const QString&)>& probe_override() {
    static std::function<bool(const QString&)> probe;
    return probe;
}

thread_local int quiet_depth = 0;

// The folder itself, or its nearest parent that exists.
QString existing_folder(const QString& folder) {
    QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

}  // namespace

bool folder_is_writable(const QString& folder) {
    {
        std::lock_guard lock(probe_mutex);
        if (probe_override()) return probe_override()(folder);
    }
    const QString target = existing_folder(folder);
    // A file where a folder should be is not a matter of rights; the writer's own message says what it is.
    if (!QFileInfo(target).isDir()) return true;
    // Permissions alone tell too little (access lists, read-only media, a system folder under Windows'
    // redirection): only a file that is really made says yes.
    // The file goes again with the object.
    QTemporaryFile probe(QDir(target).filePath(QStringLiteral(".tarrowind-write-probe-XXXXXX")));
    return probe.open();
}

QString unwritable_folder_reason(const QString& folder) {
    return QStringLiteral(
               "Tarrowind cannot write into its folder:\n%1\n\nMove the Tarrowind folder to a folder you can "
               "write (for example Documents), or install it with Tarrowind-Setup-x64.exe.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath())));
}

QString write_refusal(const QString& folder) {
    // Named is the folder that exists and refuses, not a sub-folder that would have been made in it.
    return folder_is_writable(folder) ? QString() : unwritable_folder_reason(existing_folder(folder));
}

bool may_write_into(const QString& folder, Interaction& ui) {
    const QString refusal = write_refusal(folder);
    if (refusal.isEmpty()) return true;
    if (quiet_depth == 0) ui.error(QStringLiteral("Error"), refusal);
    return false;
}

QuietWriteRefusals::QuietWriteRefusals() {
    ++quiet_depth;
}

QuietWriteRefusals::~QuietWriteRefusals() {
    --quiet_depth;
}

void set_folder_probe_override(std::function<bool(const QString&)> probe) {
    std::lock_guard lock(probe_mutex);
    probe_override() = std::move(probe);
}

}  // namespace tarrowind
