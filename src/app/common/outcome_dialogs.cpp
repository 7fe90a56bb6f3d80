/*
 * Tells the user that a package is finished and carries out the next step they pick. The buttons
 * depend on whether an installer is registered at that moment, so the answer is matched by
 * caption, not by a fixed number.
 */
#include "app/common/outcome_dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "core/support/interaction.h"

namespace tarrowind {

namespace {
std::function<void(const QString&)>& installer() {
    static std::function<void(const QString&)> install;
    return install;
}
}  // namespace

void set_package_installer(std::function<void(const QString&)> install) {
    installer() = std::move(install);
}

void show_package_made(Interaction& ui, const QString& title, const QString& text,
                       const QString& package_path) {
    QStringList buttons = {"OK"};
    const bool can_install = bool(installer());
    if (can_install) buttons << "Install";
    buttons << "Open Folder";
    const int chosen = ui.ask_choice(Interaction::Kind::Info, title, text, buttons);
    // Index 0 is "OK", which needs no action; the upper bound protects the lookup below.
    if (chosen <= 0 || chosen >= buttons.size()) return;
    // Index 1 means "Install" with an installer registered, but "Open Folder" without one.
    if (buttons[chosen] == "Install") {
        installer()(package_path);
    } else {
        const QString folder = QFileInfo(package_path).absolutePath();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            ui.warning("Warning", "Could not open the folder:\n" + QDir::toNativeSeparators(folder));
    }
}

}  // namespace tarrowind
