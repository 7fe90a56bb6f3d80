// After an extraction, the icons that the last icon package does not hold (vehicles a game update added):
// the tank icon builder offers to render only those, so the next package can be made without rendering
// the whole folder again.
#include <QDir>
#include <QFileInfo>

#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/install/icon_coverage.h"

namespace tarrowind {

std::optional<QString>& tib_last_package_made() {
    static std::optional<QString> path;  // UI thread only
    return path;
}

// The package made this run while it still exists, else the newest ICONS-*.wotmod of the folder.
QString TankIconBuilderTab::last_icon_package() const {
    if (const auto& made = tib_last_package_made(); made && QFileInfo(*made).isFile()) return *made;
    const QFileInfoList packages = QDir(APP_BASE).entryInfoList({"ICONS-*.wotmod"}, QDir::Files, QDir::Time);
    return packages.isEmpty() ? QString() : packages.first().absoluteFilePath();
}

void TankIconBuilderTab::offer_missing_icons(const QStringList& extracted) {
    const QString package = last_icon_package();
    if (package.isEmpty() || extracted.isEmpty()) return;
    const MissingIcons missing = icons_missing_from_package(package, extracted);
    if (!missing.error.isEmpty()) {
        interaction_->warning("Missing Icons", missing.error);
        return;
    }
    if (missing.files.isEmpty()) return;
    const int choice = interaction_->ask_choice(
        Interaction::Kind::Info, "Missing Icons",
        QString("%1 does not hold %2 of the %3 extracted icon(s), for example those of vehicles a game "
                "update added.\nRender only those %2 icon(s) now?")
            .arg(QFileInfo(package).fileName())
            .arg(missing.files.size())
            .arg(extracted.size()),
        {"Render Missing Icons", "Not Now"});
    if (choice != 0) return;
    start_batch_with(_target_folders_sizes(), std::nullopt, {}, "Saving missing icons…", missing.files);
}

}  // namespace tarrowind
