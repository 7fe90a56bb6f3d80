#pragma once
// Copies the game's carousel tank icons out of its GUI packages (ZIP archives) into images/extracted under
// the application folder, each at twice its size, for the batch export and the icon browser.
//
// Threads: extract_from_pkgs runs on one worker thread; `ui` must be callable from it (the GUI shows the
// dialogs on the UI thread and waits). The callbacks are called on that thread; the decoding and encoding
// of the icons runs on a few helper threads of its own.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/packaging/game_packages.h"
#include "core/support/interaction.h"

namespace tarrowind {

inline const QString DEFAULT_PKG_DIR = "C:\\Games\\World_of_Tanks_EU\\res\\packages";
inline const QStringList TARGET_FOLDERS = {"gui/maps/icons/vehicle/x380x304/"};

QString extracted_dir(const QString& app_dir);

// (done, total, item name): done counts from 0 and is reported before the item is processed.
using IconProgressCallback = std::function<void(int done, int total, const QString& name)>;

struct ExtractionRequest {
    QString app_dir;
    QString pkg_dir = DEFAULT_PKG_DIR;  // looked at first; the person is asked for another when it has none
    std::function<void(const QStringList& files)> on_complete;  // only when at least one icon was written
    IconProgressCallback progress;
};

// Returns the number of icons written (also reported through `ui`).
int extract_from_pkgs(const ExtractionRequest& request, Interaction& ui);

}  // namespace tarrowind
