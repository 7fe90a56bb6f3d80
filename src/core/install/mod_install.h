#pragma once
// Installing packages into the game's mods/<version>/ folder and removing them again. A package is
// copied under a temporary name in the target folder and renamed into place only when complete, so the
// folder holds the old package or the new one, never a half-copied file.
//
// Threads: install_packages may run on a worker thread when `ui` can be called from it; it reports
// progress through its callback on that thread.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/support/interaction.h"

namespace tarrowind {

struct PackageFile {
    QString name;
    QString path;
    qint64 size = 0;
    QDateTime modified;
};

// The .wotmod files directly in a folder, sorted by name ignoring letter case.
std::vector<PackageFile> list_packages(const QString& folder);

struct InstallSummary {
    int installed = 0;
    int kept = 0;  // already installed and not replaced
    int failed = 0;
};

// (bytes done, bytes total, package name), after each piece copied.
using CopyProgress = std::function<void(qint64 done, qint64 total, const QString& name)>;

// Copies each package into `target_dir` (created when missing). An installed package of the same name
// is replaced only after a yes to the replace question ("Replace {name}?"). Each failure is shown and the
// others go on; a closing "Done" message sums up.
InstallSummary install_packages(const QStringList& sources, const QString& target_dir, Interaction& ui,
                                const CopyProgress& progress = {});

// Deletes an installed package after a yes to "Remove Package". True when it was removed.
bool remove_installed_package(const QString& path, Interaction& ui);

}  // namespace tarrowind
