#pragma once
// The icon package: the whole res tree of the application folder packed as ICONS-{name}.wotmod. Unlike the
// other packages it never replaces an older package of the same name, and a failed run leaves its .zip
// behind for inspection.
//
// Threads: create_wotmod_process asks for the name (UI thread); create_wotmod_worker packs on a worker.

#include <QString>
#include <functional>
#include <optional>

#include "core/support/interaction.h"

namespace tarrowind {

inline const QString ICONS_WOTMOD_PREFIX = QStringLiteral("ICONS-");

// The package's base name: blanks trimmed; the prefix added unless the name already starts with it in any
// letter case; an empty name stays empty.
QString _icons_wotmod_basename(const QString& name);

// Asks for the package name, proposing ICONS-{premium mode}_{non-premium mode}. Empty when there is no
// res folder, the question is cancelled or the name is refused (each refusal is explained through `ui`).
std::optional<QString> create_wotmod_process(const QString& app_dir, Interaction& ui,
                                             const QString& premium_mode, const QString& non_premium_mode);

struct IconPackageResult {
    bool success = false;
    QString file_name;  // e.g. ICONS-gold_silver.wotmod
    QString error;
};

// (package file name, absent) on success, (absent, error text) on failure.
using IconPackageCallback =
    std::function<void(const std::optional<QString>& file_name, const std::optional<QString>& error)>;

// Packs app_dir/res into app_dir/{basename}.zip and renames it to {basename}.wotmod, failing when that
// package already exists. Calls `on_done` (if given) with the outcome and returns it as well.
IconPackageResult create_wotmod_worker(const QString& app_dir, const QString& name,
                                       const IconPackageCallback& on_done = {});

}  // namespace tarrowind
