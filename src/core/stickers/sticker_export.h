#pragma once
// Turning one sticker image into a damage sticker mod: the image is tinted once per hit type, scaled to
// 128x128, converted to the nine DDS textures that bear the game's names, and packaged as
// Damage-Sticker-{name}.wotmod in the application folder. Runs on the caller's thread; every question and
// message goes through Interaction.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "core/image/image.h"
#include "core/support/interaction.h"

namespace tarrowind {

constexpr int HIT_TYPE_COUNT = 3;  // 0 Ricochet, 1 HE, 2 Pen
constexpr int STICKER_TEXTURE_SIZE = 128;
constexpr int STICKER_MIP_LEVELS = 8;  // the full chain of a 128x128 texture

inline constexpr std::array<Rgb, HIT_TYPE_COUNT> DEFAULT_STICKER_COLORS{Rgb{255, 0, 0}, Rgb{255, 165, 0},
                                                                        Rgb{0, 255, 0}};

struct StickerTexture {
    int hit_type;      // colour index
    const char* name;  // the game's texture name, without ".dds"
};

// The game's names, in export order. Their zero padding is irregular on purpose (D_4_AM but D_02_AM).
inline constexpr std::array<StickerTexture, 9> STICKER_TEXTURES{{
    {0, "D_12_AM"},
    {1, "D_4_AM"},
    {1, "D_5_AM"},
    {1, "D_6_AM"},
    {2, "D_02_AM"},
    {2, "D_07_AM"},
    {2, "D_08_AM"},
    {2, "D_09_AM"},
    {2, "D_11_AM"},
}};

// The folder inside the package (and the build folder) that holds the textures.
inline constexpr const char* STICKER_TEXTURE_FOLDER = "res/maps/fx/damage_stickers";

struct StickerExportRequest {
    QString app_dir;     // converter, temporary PNGs and the finished package
    QString work_dir;    // where the temporary build folder is made (the process's working folder)
    QString image_path;  // the current sticker image; empty when there is none
    std::array<Rgb, HIT_TYPE_COUNT> colors = DEFAULT_STICKER_COLORS;
    // What the window adds to the road; without them an older package is replaced and a plain box reports
    // the success. may_replace is asked with the package's path before it is written: false keeps the
    // old file and asks for another name.
    std::function<bool(const QString& package_path)> may_replace;
    std::function<void(const QString& title, const QString& text, const QString& package_path)> created;
};

enum class StickerExportOutcome {
    NoImage,
    Failed,  // the image could not be read, or a temporary file could not be written or renamed
    ConverterMissing,
    ConversionFailed,
    Cancelled,
    InvalidName,
    PackFailed,
    Created,
};

struct StickerExportResult {
    StickerExportOutcome outcome = StickerExportOutcome::Failed;
    QString package_path;  // set when Created
};

// The three tinted 128x128 textures, one per hit type.
std::array<Image, HIT_TYPE_COUNT> make_sticker_textures(const Image& sticker,
                                                        const std::array<Rgb, HIT_TYPE_COUNT>& colors);

// The whole export. The build folder and the temporary PNGs are gone on every way out.
StickerExportResult save_images_to_root(const StickerExportRequest& request, Interaction& interaction);

}  // namespace tarrowind
