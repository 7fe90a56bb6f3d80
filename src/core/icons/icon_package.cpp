/*
 * Asks for a package name and later packs the res folder under it, in two separate calls so that
 * the question and the slow packing can run on different threads. The name passes from the first
 * to the second as typed, and the second brings it into its final form.
 */
#include "core/icons/icon_package.h"

#include <QDir>
#include <QFileInfo>

#include "core/packaging/mod_build.h"
#include "core/packaging/wotmod_packer.h"

namespace tarrowind {

// Applying it twice changes nothing: gold becomes ICONS-gold, which is then left alone, as is
// icons-gold.
QString _icons_wotmod_basename(const QString& name) {
    const QString trimmed = name.trimmed();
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
    // Cancelling and an empty answer both end quietly, without a message.
    if (!name || name->isEmpty()) return std::nullopt;
    // Blanks alone would make a package without a name.
    if (const FileNameProblem problem = check_file_name(*name); problem != FileNameProblem::None) {
        ui.warning("Invalid Name", file_name_problem_text(problem, "File name"));
        return std::nullopt;
    }
    // Returned without trimming or prefix; create_wotmod_worker adds both through
    // _icons_wotmod_basename.
    return name;
}

IconPackageResult create_wotmod_worker(const QString& app_dir, const QString& name,
                                       const IconPackageCallback& on_done) {
    IconPackageResult result;
    const QString base = _icons_wotmod_basename(name);
    if (base.isEmpty()) {
        result.error = "The package name is empty.";
    } else {
        const QDir dir(app_dir);
        PackageOptions options;
        // The temporary file lies in the same folder as the final package and differs from it just
        // in its extension.
        options.temp_path = dir.filePath(base + ".zip");
        options.replace_existing = false;
        options.keep_temp_on_failure = true;
        const PackResult packed = write_res_package(app_dir, dir.filePath(base + ".wotmod"), options);
        result.success = packed.success;
        if (packed.success)
            result.file_name = base + ".wotmod";
        else
            result.error = packed.error;
    }
    // Every outcome reaches the callback, the empty name included, and it runs on the calling
    // thread before the return.
    if (on_done) {
        if (result.success)
            on_done(result.file_name, std::nullopt);
        else
            on_done(std::nullopt, result.error);
    }
    return result;
}

}  // namespace tarrowind
