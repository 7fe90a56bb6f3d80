#pragma once
// The tank icon recolour filter and the background pickers.
//
// `apply_filter` turns a source icon and one column's parameters into the finished RGBA icon in three
// stages: recolour (lightness stretched over the opaque pixels and mapped through a two-colour gradient,
// finished according to the mode's class, then the column's four strengths), an optional background
// scaled, rotated and offset behind the icon, and four post adjustments over the composed picture. The
// mode "none" skips the first and last stage. The filter is pure and runs on the UI thread and the batch
// threads at once; the three background caches are the only shared state and are locked.

#include <QString>
#include <memory>
#include <optional>

#include "core/image/image.h"

namespace tarrowind {

// How a colour mode is rendered, decided by its exact (case-sensitive) name alone.
enum class ModeClass { None, Grayscale, Metallic, Plastic, Matte, Standard };
ModeClass mode_class(const QString& mode);

struct GradientColours {
    Rgb dark, light;
};
// The built-in gradient (COLOR_MAP) of a mode, used only when the caller gives no colours.
std::optional<GradientColours> color_map_entry(const QString& mode);

// One column's recolour parameters. Strengths are factors where 1.0 leaves the picture unchanged (the
// tab's per-cent sliders divided by 100).
struct RecolourParams {
    QString mode = QStringLiteral("grayscale");
    double intensity = 0.5;  // gradient mix: 0 grey only, 1 gradient only, above 1 extrapolates
    double brightness = 1.0, contrast = 1.0, saturation = 1.0, sharpness = 1.0;
    // Post adjustments, applied after the background is composed (not in mode "none").
    double adj_brightness = 1.0, adj_contrast = 1.0, adj_saturation = 1.0, adj_sharpness = 1.0;
    // Each colour given replaces the COLOR_MAP colour of the mode (black / white for unknown modes).
    std::optional<Rgb> custom_dark, custom_light;
};

// Where a background goes: scale factor, degrees counter-clockwise, pixels from the centred position
// (x to the right, y downwards).
struct BackgroundPlacement {
    double scale = 1.0, rotate = 0.0, x_offset = 0.0, y_offset = 0.0;
};

using BackgroundPtr = std::shared_ptr<const Image>;

// The finished icon, always of the source's size. `bg_img` may be null (no background).
Image apply_filter(const Image& img, const RecolourParams& params, const Image* bg_img = nullptr,
                   const BackgroundPlacement& placement = {});
// The same for a shared background (as the pickers return): its scaled and rotated form is kept in a
// small cache while the background lives, so a preview or a batch that renders many icons over the same
// background and placement prepares it once. The result is identical to the overload above.
Image apply_filter(const Image& img, const RecolourParams& params, const BackgroundPtr& bg_img,
                   const BackgroundPlacement& placement = {});

// ---- background pickers -----------------------------------------------------------------------------

// The picture `{value}.png` in `{root}/{selected_folder}`, or null: for an empty (or zero) key, for the
// set "No folders found", for a missing folder or file and for a file that cannot be decoded. File and
// folder names are matched without regard to letter case. Keys and set names that are not plain file
// names (a path separator, "." or "..") are refused. Decoded pictures are cached by the path asked for,
// for the whole run, one cache per kind, and served from there without touching the disk; a failed load
// is not cached.
BackgroundPtr get_nation_background(const QString& nation, const QString& selected_folder,
                                    const QString& nation_folders_dir);
BackgroundPtr get_tier_background(int tier, const QString& selected_folder, const QString& tier_folders_dir);
BackgroundPtr get_type_background(const QString& tank_type, const QString& selected_folder,
                                  const QString& type_folders_dir);

// The background roots under the application folder: images/nation, images/tier, images/type.
QString nation_backgrounds_dir(const QString& app_dir);
QString tier_backgrounds_dir(const QString& app_dir);
QString type_backgrounds_dir(const QString& app_dir);

}  // namespace tarrowind
