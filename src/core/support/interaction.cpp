/*
 * Asks before a file is replaced, through whichever Interaction the caller passes, and writes
 * whole diagnostic lines to standard output.
 */
#include "core/support/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <mutex>

namespace tarrowind {

bool confirm_replace(Interaction& ui, const QString& path) {
    const QFileInfo info(path);
    // exists() follows a symbolic link, so a dangling link counts as missing; the isSymLink() test
    // still brings up the question for it.
    if (!info.exists() && !info.isSymLink()) return true;
    return ui.ask_yes_no("Replace", QString("Replace %1?\nIt is in %2")
                                        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
}

void console_line(const QString& line) {
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8();
    // Text, line end and flush go out under one lock, so lines from several threads do not mix.
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace tarrowind
