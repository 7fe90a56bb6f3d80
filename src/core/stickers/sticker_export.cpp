/*
 * Exports one sticker image as a packaged mod, in steps that each end the export on failure with a
 * message and an outcome. The image is loaded, tinted and scaled once per hit type, and written as
 * one PNG per entry of STICKER_TEXTURES. Each PNG is then converted to DDS and renamed to its
 * final name inside the build folder. Only when all textures are in place is the user asked for a
 * mod name, and the build folder is packed under it.
 */
#include "core/stickers/sticker_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/packaging/dds_converter.h"
#include "core/packaging/mod_build.h"
#include "core/packaging/wotmod_packer.h"
#include "core/stickers/sticker_colors.h"

namespace tarrowind {

namespace {

struct PendingTexture {
    QString png_path;
    QString final_name;  // "{texture}.dds"
};

// Only for endings reported as Failed; those with an outcome of their own build their result in
// place.
StickerExportResult fail(Interaction& interaction, const QString& text) {
    interaction.error("Error", text);
    return {StickerExportOutcome::Failed, {}};
}

}  // namespace

// The result is indexed by hit type, in the same order as `colors`. The plate preview uses it too,
// so a change here shows in both the mod and the preview.
std::array<Image, HIT_TYPE_COUNT> make_sticker_textures(const Image& sticker,
                                                        const std::array<Rgb, HIT_TYPE_COUNT>& colors) {
    std::array<Image, HIT_TYPE_COUNT> textures;
    for (int i = 0; i < HIT_TYPE_COUNT; ++i)
        textures[i] = resize_lanczos(replace_color_with_selected(sticker, colors[i]), STICKER_TEXTURE_SIZE,
                                     STICKER_TEXTURE_SIZE);
    return textures;
}

StickerExportResult save_images_to_root(const StickerExportRequest& request, Interaction& interaction) {
    if (request.image_path.isEmpty()) {
        interaction.warning("No Images", "No images to save. Generate or load one first.");
        return {StickerExportOutcome::NoImage, {}};
    }
    // Only the last extension is dropped: "star.v2.png" gives "star.v2". The base names the build
    // folder and the PNGs, and is the first name suggested for the mod.
    const QString base = QFileInfo(request.image_path).completeBaseName();
    const ImageLoadResult loaded = load_image(request.image_path);
    if (!loaded.ok()) return fail(interaction, "Could not read image: " + loaded.error);

    const QDir app_dir(request.app_dir);
    // This run's own build folder; the temporary PNGs live in it too, outside `res`, so a second run at
    // once never converts or removes this run's files.
    ModBuildFolder build = ModBuildFolder::unique(request.work_dir, "temp_ds_build_" + base + "_");
    if (!build.ok()) return fail(interaction, build.error());
    const QString& build_dir = build.path();
    const QString texture_dir = build.file_path(STICKER_TEXTURE_FOLDER);
    if (!QDir().mkpath(texture_dir)) return fail(interaction, "Could not create the folder " + texture_dir);

    const auto textures = make_sticker_textures(loaded.image, request.colors);
    std::vector<PendingTexture> pending;
    // Three images serve nine files: hit type 0 is written once, 1 three times and 2 five times.
    for (const StickerTexture& texture : STICKER_TEXTURES) {
        // Both values go into one arg call, so a "%2" within the picture's own name is not taken
        // for a placeholder.
        const QString png = build.file_path(QString("temp_%1_%2.png").arg(base, texture.name));
        const QString error = save_png(textures[texture.hit_type], png);
        if (!error.isEmpty()) return fail(interaction, error);
        pending.push_back({png, QString(texture.name) + ".dds"});
    }

    // Comes after the PNGs are written, so an unreadable image or a failed write is reported ahead
    // of a missing converter.
    if (!texconv_present(request.app_dir)) {
        interaction.error("Texconv Not Found", "Texconv.exe not found.");
        return {StickerExportOutcome::ConverterMissing, {}};
    }

    // One texture at a time, and the first failure ends the export, so a package with some
    // textures missing is not made.
    for (const PendingTexture& item : pending) {
        const DdsConversionResult converted = convert_png_to_dds(
            request.app_dir, item.png_path, texture_dir, "dxt5", STICKER_MIP_LEVELS, {"--separate-alpha"});
        QFile::remove(item.png_path);
        if (!converted.success) {
            // The remaining PNGs go with the build folder.
            interaction.error("Texconv Error",
                              QString("Texconv failed for %1:\n%2")
                                  .arg(QFileInfo(item.png_path).fileName(), converted.error));
            return {StickerExportOutcome::ConversionFailed, {}};
        }
        const QString final_path = QDir(texture_dir).filePath(item.final_name);
        // QFile::rename does not overwrite, so a file already under the final name has to go
        // first.
        if (QFileInfo::exists(final_path)) QFile::remove(final_path);
        if (!QFile::rename(converted.dds_path, final_path))
            return fail(interaction, QString("Could not rename %1 to %2")
                                         .arg(QDir::toNativeSeparators(converted.dds_path),
                                              QDir::toNativeSeparators(final_path)));
    }

    QString name = base, output;
    // Goes round again only when may_replace says no, and then suggests the name just entered.
    // Closing the question, an empty answer or an invalid name ends the export.
    for (;;) {
        const std::optional<QString> answer = interaction.ask_text(
            "Save Mod", "Enter a name for the damage sticker mod file (no extension):", name);
        if (!answer || answer->isEmpty()) {
            interaction.warning("Mod Not Created", "Mod creation cancelled.");
            return {StickerExportOutcome::Cancelled, {}};
        }
        if (const FileNameProblem problem = check_file_name(*answer); problem != FileNameProblem::None) {
            interaction.error("Invalid Name", file_name_problem_text(problem, "The mod name"));
            return {StickerExportOutcome::InvalidName, {}};
        }
        name = *answer;
        output = app_dir.absoluteFilePath("Damage-Sticker-" + name + ".wotmod");
        // The callback is asked for every accepted name, whether or not that package exists, so it
        // has to look for the file itself.
        if (!request.may_replace || request.may_replace(output)) break;
    }

    // Takes the build folder, not the texture folder, since the textures' path within it begins
    // with "res".
    const PackResult packed = pack_res_folder_to_wotmod(build_dir, output);
    if (!packed.success) {
        interaction.error("Mod Creation Error", "An error occurred: " + packed.error);
        return {StickerExportOutcome::PackFailed, {}};
    }
    const QString text = "Damage Sticker Mod created:\n" + QDir::toNativeSeparators(output);
    // Success is reported once: a `created` callback takes the place of the plain box.
    if (request.created)
        request.created("Mod Created", text, output);
    else
        interaction.info("Mod Created", text);
    return {StickerExportOutcome::Created, output};
}

}  // namespace tarrowind
