/*
 * Writes a line as UTF-8 to stdout; one static mutex spans text, newline and flush, so concurrent
 * calls cannot interleave.
 */
#include "core/support/interaction.h"

#include <cstdio>
#include <mutex>

namespace tarrowind {

void console_line(const QString& line) {
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace tarrowind
