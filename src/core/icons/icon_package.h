#pragma once
// The icon package: the res tree of the application folder packed as ICONS-{name}.wotmod. An older
// package of the same name is replaced only when the caller says so (after asking); a failed run leaves
// neither its temporary archive nor a changed package behind.
//
// Threads: create_wotmod_process asks for the name (UI thread); create_wotmod_worker packs on a worker.

#include <QString>
#include <QStringList>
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

struct IconPackageOptions {
    bool replace_existing = false;  // otherwise an existing package of that name fails the run
    QStringList leave_out;          // files below res/ ('/' separators) that the package does not take
};

// Packs app_dir/res into app_dir/{basename}.zip and renames it to {basename}.wotmod. Calls `on_done` (if
// given) with the outcome and returns it as well.
IconPackageResult create_wotmod_worker(const QString& app_dir, const QString& name,
                                       const IconPackageCallback& on_done = {},
                                       const IconPackageOptions& package = {});

// The icon files below app_dir/res ('/' separators, sorted by code point).
QStringList res_icon_files(const QString& app_dir);

}  // namespace tarrowind
