/*
 * Turns the counts and elapsed time of a running job into short display texts; no state is kept
 * between calls.
 */
#include "core/support/progress_text.h"

#include <algorithm>
#include <cmath>

namespace tarrowind {

int progress_percent(int done, int total) {
    // The max() keeps a total of 0 from dividing by zero; 1 of 3 gives 33.
    return static_cast<int>(std::floor(static_cast<double>(done) / std::max(total, 1) * 100));
}

QString eta_text(int done, int total, double elapsed_seconds) {
    if (done <= 0 || elapsed_seconds <= 0) return QStringLiteral("ETA …");
    const double rate = done / elapsed_seconds;
    // Assumes the average rate so far holds: 30 of 120 after 10 s is 3 per second, so 30 s remain.
    const double remaining = (total - done) / rate;
    if (remaining < 60)
        return QStringLiteral("ETA %1s").arg(static_cast<long long>(std::nearbyint(remaining)));
    // Fractions are dropped here, not rounded: 185.9 becomes 185 and shows as "3m 05s".
    const long long whole = static_cast<long long>(remaining);
    return QStringLiteral("ETA %1m %2s").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString progress_label(int done, int total, double elapsed_seconds) {
    return QStringLiteral("%1/%2  •  %3").arg(done).arg(total).arg(eta_text(done, total, elapsed_seconds));
}

QString shorten_file_name(const QString& name) {
    // The shortened form is 11 + 1 + 14 = 26 characters, exactly this limit; keeping the end
    // preserves a usual extension.
    if (name.size() <= 26) return name;
    return name.left(11) + QStringLiteral("…") + name.right(14);
}

}  // namespace tarrowind
