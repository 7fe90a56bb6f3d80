// The icon package job of the tank icon builder: the check of res/ for icons an earlier batch left, the
// package name (asking before an existing package is replaced), packing on a worker and the success box;
// and clearing res/.
#include <QDir>

#include "app/common/gui_interaction.h"
#include "app/common/job_runner.h"
#include "app/common/outcome_dialogs.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "app/tabs/icons/tab_tank_icon_builder_column.h"
#include "app/tabs/icons/tab_tank_icon_builder_shared.h"
#include "core/icons/icon_package.h"

namespace tarrowind {

namespace {

QString wotmod_success_text(const QString& name) {
    return QString(".wotmod file '%1' created successfully.").arg(name);
}

}  // namespace

// Icons in res/ that the last batch did not write would go into the package unseen: the user chooses to
// leave them out or to delete them first. Nothing when the road stops here.
std::optional<QStringList> TankIconBuilderTab::icons_to_leave_out() {
    if (!tib_last_batch_written()) return QStringList();
    const QStringList all = res_icon_files(APP_BASE);
    QStringList stale;
    for (const QString& file : all)
        if (!tib_last_batch_written()->contains(file)) stale << file;
    if (stale.isEmpty()) return QStringList();
    const int choice = interaction_->ask_choice(
        Interaction::Kind::Warning, "Old Icons in res/",
        QString("res/ holds %1 icon(s) that the last batch did not write. They would go into the package "
                "as well.")
            .arg(stale.size()),
        {"Leave Them Out", "Clear Them from res/", "Cancel"});
    if (choice == 0) return stale;
    if (choice != 1) return std::nullopt;
    const QDir res(QDir(APP_BASE).filePath("res"));
    for (const QString& file : stale)
        if (!QFile::remove(res.filePath(file))) {
            interaction_->error("Error", "Could not delete " + QDir::toNativeSeparators(res.filePath(file)));
            return std::nullopt;
        }
    return QStringList();
}

// The name of a package that may be written: No to replacing an existing one asks for another name.
std::optional<QString> TankIconBuilderTab::ask_package_name() {
    while (true) {
        const std::optional<QString> name =
            create_wotmod_process(APP_BASE, *interaction_, column(true).mode(), column(false).mode());
        if (!name) return std::nullopt;
        const QString path = QDir(APP_BASE).filePath(_icons_wotmod_basename(*name) + ".wotmod");
        if (confirm_replace(*interaction_, path)) return name;
    }
}

void TankIconBuilderTab::_create_wotmod_threaded() {
    const std::optional<QStringList> leave_out = icons_to_leave_out();
    if (!leave_out) return;
    const std::optional<QString> name = ask_package_name();
    if (!name) return;
    set_progress_busy(true);
    shared_->show_status("Creating .wotmod…");
    const IconPackageOptions options{.replace_existing = true, .leave_out = *leave_out};
    jobs_->start(
        "Icon package", interaction_,
        [app = APP_BASE, name = *name, options, self = self_](Interaction&) {
            const IconPackageResult result = create_wotmod_worker(app, name, {}, options);
            tib_post_to_ui([self, app, result] {
                if (result.success) tib_last_package_made() = QDir(app).filePath(result.file_name);
                if (TankIconBuilderTab* tab = *self) {
                    tab->_on_wotmod_done(result.file_name, result.success ? QString() : result.error);
                    return;
                }
                // The tab was rebuilt meanwhile: the outcome is still told.
                GuiInteraction ui;
                if (result.success)
                    show_package_made(ui, "Success", wotmod_success_text(result.file_name),
                                      QDir(app).filePath(result.file_name));
                else
                    ui.error("Error", "Failed to create .wotmod file:\n" + result.error);
            });
        },
        [self = self_](bool threw) {
            // A failure has been shown already; the display goes back to idle.
            if (TankIconBuilderTab* tab = *self; tab && threw) {
                tab->set_progress_busy(false);
                tab->shared_->show_status("Ready");
            }
        });
}

void TankIconBuilderTab::_on_wotmod_done(const QString& name, const QString& error) {
    set_progress_busy(false);
    shared_->show_status("Ready");
    if (!error.isEmpty())
        interaction_->error("Error", "Failed to create .wotmod file:\n" + error);
    else
        show_package_made(*interaction_, "Success", wotmod_success_text(name), QDir(APP_BASE).filePath(name));
}

void TankIconBuilderTab::clear_res_folder() {
    QDir res(QDir(APP_BASE).filePath("res"));
    if (!res.exists()) {
        interaction_->info("Clear res/ Folder", "The res/ folder is empty already.");
        return;
    }
    const int icons = int(res_icon_files(APP_BASE).size());
    if (!interaction_->ask_yes_no(
            "Clear res/ Folder", QString("Delete the res/ folder with its %1 icon(s)?\nThe next package then "
                                         "holds only what the next batch writes.")
                                     .arg(icons)))
        return;
    if (!res.removeRecursively())
        interaction_->error("Error",
                            "Could not delete every file in " + QDir::toNativeSeparators(res.path()));
    tib_last_batch_written().reset();
}

}  // namespace tarrowind
