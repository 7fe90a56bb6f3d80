/*
 * Takes an icon package from its name to the finished archive in two steps that the caller joins:
 * create_wotmod_process only asks for a name and checks it, and create_wotmod_worker builds the
 * package from it. Both use _icons_wotmod_basename, so the name may arrive with or without the
 * prefix. When files are to be left out, stage_res copies the rest of res into a temporary folder,
 * and that copy is packed in place of the original.
 */
#include "core/icons/icon_package.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "core/packaging/mod_build.h"
#include "core/packaging/wotmod_packer.h"
#include "core/support/code_point_order.h"

namespace tarrowind {

QString _icons_wotmod_basename(const QString& name) {
    const QString trimmed = name.trimmed();
    // An existing prefix keeps its spelling: "icons-gold" stays as typed, while "gold" becomes
    // "ICONS-gold".
    if (trimmed.isEmpty() || trimmed.startsWith(ICONS_WOTMOD_PREFIX, Qt::CaseInsensitive)) return trimmed;
    return ICONS_WOTMOD_PREFIX + trimmed;
}

std::optional<QString> create_wotmod_process(const QString& app_dir, Interaction& ui,
                                             const QString& premium_mode, const QString& non_premium_mode) {
    if (!QFileInfo(QDir(app_dir).filePath("res")).isDir()) {
        ui.warning("Warning", "The 'res' folder does not exist. Please generate files first.");
        return std::nullopt;
    }
    const std::optional<QString> name =
        ui.ask_text("File Name", "Enter a name for the .wotmod file (without extension):",
                    _icons_wotmod_basename(premium_mode + "_" + non_premium_mode));
    // Cancelling or clearing the field ends quietly, without a warning.
    if (!name || name->isEmpty()) return std::nullopt;
    // Blanks alone would make a package without a name.
    if (const FileNameProblem problem = check_file_name(*name); problem != FileNameProblem::None) {
        ui.warning("Invalid Name", file_name_problem_text(problem, "File name"));
        return std::nullopt;
    }
    // Returned as typed; the worker trims it and adds the prefix.
    return name;
}

QStringList res_icon_files(const QString& app_dir) {
    const QDir res(QDir(app_dir).filePath("res"));
    QStringList files;
    QDirIterator it(res.path(), {"*.png", "*.PNG", "*.dds", "*.DDS"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << res.relativeFilePath(it.next());
    // The directory iterator promises no order of its own.
    sort_by_code_point(files);
    return files;
}

namespace {

// A build folder holding a copy of app_dir/res without the files left out.
void stage_res(const QString& app_dir, const QStringList& leave_out, const QString& stage, QString& error) {
    const QDir from(QDir(app_dir).filePath("res")), to(QDir(stage).filePath("res"));
    // Compared with paths relative to res, the form res_icon_files returns, so its entries can be
    // passed on as they are.
    const QSet<QString> skipped(leave_out.begin(), leave_out.end());
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = from.relativeFilePath(it.next());
        if (skipped.contains(relative)) continue;
        const QString target = to.filePath(relative);
        // QFile::copy neither creates folders nor overwrites, so the target's folder is made
        // first. A folder whose files are all left out does not appear in the copy. The first
        // failure ends the copying.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(it.filePath(), target)) {
            error = "cannot copy " + QDir::toNativeSeparators(it.filePath());
            return;
        }
    }
}

}  // namespace

IconPackageResult create_wotmod_worker(const QString& app_dir, const QString& name,
                                       const IconPackageCallback& on_done,
                                       const IconPackageOptions& package) {
    IconPackageResult result;
    const QString base = _icons_wotmod_basename(name);
    // Files left out: the package is built from a copy of res without them, made beside res.
    std::optional<QTemporaryDir> stage;
    if (!base.isEmpty() && !package.leave_out.isEmpty()) {
        // Held until the function returns, because its destructor deletes the folder that
        // write_res_package reads.
        stage.emplace(QDir(app_dir).filePath("temp_icons_stage_XXXXXX"));
        if (!stage->isValid())
            result.error = "cannot create a build folder: " + stage->errorString();
        else
            stage_res(app_dir, package.leave_out, stage->path(), result.error);
    }
    // An error from the staging above passes through here unchanged and skips the packing.
    if (base.isEmpty()) {
        result.error = "The package name is empty.";
    } else if (result.error.isEmpty()) {
        const QDir dir(app_dir);
        PackageOptions options;
        options.temp_path = dir.filePath(base + ".zip");
        options.replace_existing = package.replace_existing;
        const PackResult packed =
            write_res_package(stage ? stage->path() : app_dir, dir.filePath(base + ".wotmod"), options);
        result.success = packed.success;
        if (packed.success)
            result.file_name = base + ".wotmod";
        else
            result.error = packed.error;
    }
    // Reached on success and on failure alike, so a given callback runs once per call.
    if (on_done) {
        if (result.success)
            on_done(result.file_name, std::nullopt);
        else
            on_done(std::nullopt, result.error);
    }
    return result;
}

}  // namespace tarrowind
