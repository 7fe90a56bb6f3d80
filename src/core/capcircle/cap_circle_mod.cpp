/*
 * Asks for a package name, draws the cap circle picture, has Texconv turn it into circle.dds and
 * packs the result as a .wotmod file. create_mod runs the steps in a fixed order: the name, the
 * claim on the target path, the build folder for the PNG and the DDS, and last the packing, which
 * still needs the claim. A step that fails shows its own message through the Interaction and
 * returns an empty ModResult, so success is set only at the very end.
 */
#include "core/capcircle/cap_circle_mod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/image/image_io.h"
#include "core/packaging/dds_converter.h"
#include "core/packaging/mod_build.h"
#include "core/packaging/wotmod_packer.h"

namespace tarrowind::cap_circle {

namespace {

const QString TEXTURE_FOLDER = "res/content/Interface/CheckPoint";

// The two error strings are filled only when ok is false; create_mod passes them straight to the
// error box.
struct ConversionOutcome {
    bool ok = false;
    QString error_title, error_text;
};

// Runs the converter with its own command line; "-srgb" marks the texture as sRGB colour data.
ConversionOutcome convert_texture(const QString& converter, const QString& png_path,
                                  const QString& texture_dir) {
    const ConverterRun run =
        run_converter(converter, {"-f", "dxt5", "-m", "1", "-srgb", "-o", texture_dir, png_path});
    // A converter that never started has no exit code or output to report, so this case comes
    // before the exit check.
    if (!run.started) return {false, "Texconv Error", "Could not start Texconv:\n" + run.start_error};
    if (!run.succeeded()) {
        QString details = run.error_output.trimmed();
        // Blank error output falls back to the way the run ended, so the message always carries a
        // reason.
        if (details.isEmpty())
            details = run.crashed ? QString("Texconv crashed.")
                                  : QString("Texconv exited with status %1.").arg(run.exit_code);
        return {false, "Texconv Error", "Failed to convert PNG to DDS:\n" + details};
    }

    // The converter names its output after the PNG. completeBaseName cuts only the last suffix, so
    // "v1.2_temp_capcircle.png" gives "v1.2_temp_capcircle.dds"; baseName would stop at "v1".
    const QString produced = QDir(texture_dir).filePath(QFileInfo(png_path).completeBaseName() + ".dds");
    if (!QFileInfo::exists(produced))
        return {false, "Texconv Error", "Texconv ran but the output DDS was not found."};
    const QString circle = QDir(texture_dir).filePath("circle.dds");
    // QFile::rename refuses to overwrite, so an older circle.dds has to go first. The result is
    // ignored because the rename below fails if the file is still there.
    QFile::remove(circle);
    if (!QFile::rename(produced, circle))
        return {false, "Texconv Error", "Could not rename the converted texture to circle.dds."};
    return {true, {}, {}};
}

}  // namespace

// ask_mod_name makes the same two checks itself, since it needs to know which one failed to word
// its warning.
QString sanitize_mod_name(const QString& name) {
    const QString clean = remove_forbidden_file_name_chars(name);
    return check_file_name(clean) == FileNameProblem::None ? clean : QString();
}

namespace {

// The package name the user settles on: asked until it is usable and either new or allowed to replace the
// old package; nothing when the user gives up or the name is refused.
std::optional<QString> ask_mod_name(const QString& app_dir, Interaction& interaction, const ModSteps& steps) {
    QString proposed;
    // Only a refused replacement leads to another round; a cancelled, empty or unusable answer
    // ends the whole attempt.
    for (;;) {
        const std::optional<QString> answer = interaction.ask_text(
            "Save Mod", "Enter filename for the Cap Circle mod (no extension):", proposed);
        if (!answer || answer->isEmpty()) {
            interaction.warning("Save Cancelled", "Mod creation cancelled.");
            return std::nullopt;
        }
        const QString name = remove_forbidden_file_name_chars(*answer);
        if (name.isEmpty()) {
            interaction.warning("Invalid Name",
                                "The name contained only invalid characters. Use letters, numbers, spaces or "
                                "underscores.");
            return std::nullopt;
        }
        if (const FileNameProblem problem = check_file_name(name); problem != FileNameProblem::None) {
            interaction.warning("Invalid Name", file_name_problem_text(problem, "The name") +
                                                    " Use letters, numbers, spaces or underscores.");
            return std::nullopt;
        }
        // Called for each usable name without looking for an old file here, so the callback itself
        // must tell a new path from a taken one.
        if (!steps.may_replace || steps.may_replace(package_path(app_dir, name))) return name;
        // The next question starts from the cleaned name, not from the text as typed.
        proposed = name;
    }
}

}  // namespace

// Both the replace question and the write use this path, so the file the user agreed to replace is
// the one written.
QString package_path(const QString& app_dir, const QString& name) {
    return QDir::toNativeSeparators(QDir(app_dir).absoluteFilePath("CapCircle-" + name + ".wotmod"));
}

ModResult create_mod(const Settings& settings, const QString& app_dir, const QString& work_dir,
                     Interaction& interaction, const ModSteps& steps) {
    const std::optional<QString> chosen = ask_mod_name(app_dir, interaction, steps);
    if (!chosen) return {};
    const QString& name = *chosen;

    const Image texture = generate_image(settings);

    // Claimed before the build, which is this run's own folder, so two runs never mix their files.
    const QString wotmod_path = package_path(app_dir, name);
    // Must stay alive until write_res_package returns, because the options hold a pointer to it.
    const PackageWriteClaim claim(wotmod_path);
    if (!claim.claimed()) {
        interaction.error("Mod Creation Error", "Error creating .wotmod file: " + claim.error());
        return {};
    }
    ModBuildFolder build = ModBuildFolder::unique(work_dir, "temp_cap_build_" + name + "_");
    const QString& build_path = build.path();
    const QString png_path = build.file_path(name + "_temp_capcircle.png");
    const QString texture_dir = build.file_path(TEXTURE_FOLDER);
    if (!build.ok()) {
        interaction.error("Error", build.error());
        return {};
    }
    if (const QString error = save_png(texture, png_path); !error.isEmpty()) {
        interaction.error("Error", error);
        return {};
    }
    // The PNG stays at the top of the build folder, while the DDS goes into this nested path,
    // which must exist before the converter writes there.
    if (!QDir().mkpath(texture_dir)) {
        interaction.error("Error", "Could not create the folder " + QDir::toNativeSeparators(texture_dir));
        return {};
    }

    if (!texconv_present(app_dir)) {
        interaction.error("Texconv Not Found", "Texconv.exe not found.");
        return {};
    }
    const ConversionOutcome conversion = convert_texture(get_texconv_path(app_dir), png_path, texture_dir);
    if (!conversion.ok) {
        interaction.error(conversion.error_title, conversion.error_text);
        return {};
    }

    PackageOptions options;
    options.temp_path = QDir(build_path).filePath(name + ".zip");
    // Consent was settled in ask_mod_name: either may_replace agreed or there was no such
    // callback, which means replacing.
    options.replace_existing = true;
    options.claim = &claim;
    const PackResult packed = write_res_package(build_path, wotmod_path, options);
    if (!packed.success) {
        interaction.error("Mod Creation Error", "Error creating .wotmod file: " + packed.error);
        return {};
    }
    const QString text = "Cap Circle mod created: '" + wotmod_path + "'.";
    if (steps.created)
        steps.created("Success", text, wotmod_path);
    else
        interaction.info("Success", text);
    return {true, wotmod_path};
}

}  // namespace tarrowind::cap_circle
