#pragma once
// The texts a long job shows while it runs: "12/340  •  ETA 42s" and a file name shortened to fit.

#include <QString>

namespace tarrowind {

// floor(done / max(total, 1) * 100)
int progress_percent(int done, int total);
// "ETA 42s" below a minute (halves to even), "ETA 3m 05s" from a minute on, "ETA …" before any rate is known.
QString eta_text(int done, int total, double elapsed_seconds);
// "{done}/{total}  •  {eta}"
QString progress_label(int done, int total, double elapsed_seconds);
// Names over 26 characters become their first 11 characters, "…" and their last 14.
QString shorten_file_name(const QString& name);

}  // namespace tarrowind
