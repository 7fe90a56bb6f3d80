/*
 * Renders three mark levels to temporary PNGs, converts each to DDS and moves the results into
 * images/Insignia. The work goes in phases: a write check, the name question, folder creation, all
 * the renders, then the conversions. A phase that fails returns early, so no file of an existing
 * set is replaced before every level has rendered and the converter was found. Levels count from 1
 * in file names and messages while the arrays start at 0, hence the repeated `level - 1`. The
 * temporary folder object lives until the function returns, and its destructor then removes the
 * folder.
 */
#include "core/marks/dds_set_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/image/image_io.h"
#include "core/marks/mark_renderer.h"
#include "core/packaging/dds_converter.h"
#include "core/packaging/mod_build.h"
#include "core/support/folder_access.h"

namespace tarrowind {

namespace {

// Must equal the size of the `marks` array, which the render loop indexes up to LEVELS - 1.
constexpr int LEVELS = 3;

// A PNG that was never written is passed over silently, so callers may name all levels after an
// early failure. A failed removal is only logged, as the folder's destructor tries again.
void delete_temp_png(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove())
        console_line(QString("Error deleting temp PNG %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Replaces `final_path` with `produced`; an empty string or the error text. A converted file that cannot
// take its final name is removed, so no temporary file outlives the export.
QString move_into_place(const QString& produced, const QString& final_path) {
    // Without this test the removal below would delete the freshly converted file itself.
    if (produced == final_path) return {};
    QString error;
    QFile old(final_path);
    QFile file(produced);
    // QFile::rename does not overwrite, so the old file has to go first. If it cannot be removed
    // the rename is skipped and the old file stays.
    if (old.exists() && !old.remove())
        error = QString("Cannot replace %1: %2").arg(QDir::toNativeSeparators(final_path), old.errorString());
    else if (!file.rename(final_path))
        error = QString("Cannot rename %1 to %2: %3")
                    .arg(QDir::toNativeSeparators(produced), QDir::toNativeSeparators(final_path),
                         file.errorString());
    if (!error.isEmpty()) QFile::remove(produced);
    return error;
}

}  // namespace

// Cleans first and judges afterwards: a tab inside a name just disappears, while "..." comes
// through the cleaning as dots only and gives an empty result.
QString sanitize_set_name(const QString& typed) {
    const QString name = remove_forbidden_file_name_chars(typed);
    return check_file_name(name) == FileNameProblem::None ? name : QString();
}

DdsSetResult create_dds_set(const QString& app_dir, const std::array<MarkSettings, 3>& marks, Interaction& ui,
                            const std::function<void(const QString&)>& on_created,
                            const std::function<bool(const QString& path)>& may_replace) {
    DdsSetResult result;
    if (!may_write_into(app_dir, ui)) return result;
    const QDir app(app_dir);
    const QString out_dir = app.filePath("images/Insignia");
    // Set "alpha" at level 2 becomes alpha_2.dds. Both values go into one arg() call, which fills
    // the markers in a single pass, so a "%2" typed in the set name stays literal.
    const auto set_file = [&](const QString& set, int level) {
        return QDir(out_dir).filePath(QString("%1_%2.dds").arg(set, QString::number(level)));
    };
    QString set;
    // Asks again only when `may_replace` says no; a cancelled, empty or invalid entry ends the
    // export.
    while (set.isEmpty()) {
        const std::optional<QString> typed = ui.ask_text("Set Name", "Enter a name for this DDS set:");
        if (!typed || typed->isEmpty()) {
            ui.warning("No Set Name", "Set creation cancelled.");
            return result;
        }
        set = sanitize_set_name(*typed);
        if (set.isEmpty()) {
            // `set` is empty for every kind of refusal, so the cleaned text is rebuilt to tell
            // dots only from nothing left.
            const QString cleaned = remove_forbidden_file_name_chars(*typed);
            ui.warning(
                "Invalid Name",
                check_file_name(cleaned) == FileNameProblem::DotsOnly
                    ? "The name cannot be made of dots only. Use letters, numbers, spaces or underscores."
                    : "The name contained only invalid characters. Use letters, numbers, spaces or "
                      "underscores.");
            return result;
        }
        if (!may_replace) break;
        // One question covers the whole set: the first file found is asked about and the loop
        // stops. Clearing `set` is what sends the outer loop round again.
        for (int level = 1; level <= LEVELS; ++level) {
            if (!QFileInfo::exists(set_file(set, level))) continue;
            if (!may_replace(set_file(set, level))) set.clear();
            break;
        }
    }
    result.set_name = set;

    if (!QDir().mkpath(out_dir)) {
        ui.error("Error", QString("Could not create the folder %1.").arg(QDir::toNativeSeparators(out_dir)));
        return result;
    }

    // This run's own folder holds its temporary PNGs and the converter's {set}_temp_{level}.dds, so two
    // exports at once never share a file, and neither meets the files of another set such as {set}_temp
    // in the output folder.
    ModBuildFolder convert_dir = ModBuildFolder::unique(app_dir, "temp_dds_set_");
    if (!convert_dir.ok()) {
        ui.error("Error", convert_dir.error());
        return result;
    }
    // The converter names its output after the input, so alpha_temp_1.png comes back as
    // alpha_temp_1.dds in the same folder.
    std::array<QString, LEVELS> pngs;
    for (int level = 1; level <= LEVELS; ++level)
        pngs[level - 1] = convert_dir.file_path(QString("%1_temp_%2.png").arg(set, QString::number(level)));
    const auto delete_pngs_from = [&](int first_level) {
        for (int level = first_level; level <= LEVELS; ++level) delete_temp_png(pngs[level - 1]);
    };

    // All levels are rendered before the first conversion, so a bad picture in level 3 leaves an
    // existing set as it was.
    for (int level = 1; level <= LEVELS; ++level) {
        const MarkRenderResult mark = create_image_with_effects(level, marks[level - 1]);
        QString error = mark.error;
        if (error.isEmpty()) error = save_png(mark.image, pngs[level - 1]);
        if (!error.isEmpty()) {
            console_line(QString("Error rendering mark %1: %2").arg(QString::number(level), error));
            delete_pngs_from(1);
            ui.error("Error",
                     QString("Mark %1 could not be rendered:\n%2").arg(QString::number(level), error));
            return result;
        }
        console_line("Temporarily saved " + pngs[level - 1]);
    }

    // Tested here because convert_png_to_dds does not report a missing converter as a launch
    // failure, and the loop below would then speak of missing output.
    if (!texconv_present(app_dir)) {
        ui.error("Texconv Not Found",
                 "Texconv.exe not found in script directory or PATH. Please ensure it's accessible.");
        delete_pngs_from(1);
        return result;
    }

    bool all_converted = true;
    for (int level = 1; level <= LEVELS && all_converted; ++level) {
        const QString& png = pngs[level - 1];
        const QString png_name = QFileInfo(png).fileName();
        console_line(QString("Converting '%1' to DDS in '%2'...")
                         .arg(QDir::toNativeSeparators(png), QDir::toNativeSeparators(out_dir)));
        // Nine mip levels take the 256 x 256 mark down to a single pixel: 256, 128, 64, 32, 16, 8,
        // 4, 2, 1.
        const DdsConversionResult converted =
            convert_png_to_dds(app_dir, png, convert_dir.path(), "dxt5", 9, QStringList{"--separate-alpha"});
        if (converted.launch_failed) {
            ui.error("Texconv Execution Error",
                     QString("Failed to convert %1:\n%2").arg(png_name, converted.error));
            all_converted = false;
        } else if (!converted.success) {
            QString dds_name = png_name;
            dds_name.replace(".png", ".dds");
            ui.error("Texconv Error", "Texconv output not found: " + dds_name);
            all_converted = false;
        } else if (const QString error = move_into_place(converted.dds_path, set_file(set, level));
                   !error.isEmpty()) {
            ui.error("Texconv Execution Error", QString("Failed to convert %1:\n%2").arg(png_name, error));
            all_converted = false;
        } else {
            console_line("Successfully created: " + set_file(set, level));
        }
        delete_temp_png(png);
        // Earlier PNGs are already gone, so only later ones remain: a failure at level 1 deletes
        // those of 2 and 3, one at level 3 finds nothing to do.
        if (!all_converted) delete_pngs_from(level + 1);
    }

    if (!all_converted) {
        ui.error("DDS Set Creation Failed",
                 "One or more files could not be converted. Check console for details.");
        return result;
    }
    // Runs before the message, whose text speaks of the set as already selected.
    if (on_created) on_created(set);
    ui.info("DDS Set Created",
            QString("'%1' created \u2014 it has been selected in the mod panel ready to package.").arg(set));
    result.success = true;
    return result;
}

}  // namespace tarrowind
