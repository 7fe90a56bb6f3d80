// tarrowind-cli filter IN OUT [options]: recolours one tank icon with the factors apply_filter takes
// (1.0 = unchanged) and writes an RGBA PNG.

#include <cmath>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "core/icons/image_processor.h"
#include "core/image/image_io.h"

namespace tarrowind {
namespace {

// Recolours one picture per call: the words are parsed into recolour factors and a background
// placement, then the icon and the optional background are loaded, filtered and saved. Until the
// exit check before loading, mistakes are gathered in args.error, so no file is touched while the
// command line is wrong. Command-line mistakes give cli_fail the code 2, while load and save
// failures use its default. The background scale is judged after its picture is loaded, because
// the limit depends on that picture's size.
const char* const USAGE =
    "filter IN OUT [--mode M] [--intensity F] [--brightness F] [--contrast F] [--saturation F] [--sharpness "
    "F] "
    "[--dark R,G,B] [--light R,G,B] [--bg FILE] [--bg-scale F] [--bg-rotate DEG] [--bg-x F] [--bg-y F] "
    "[--adj-brightness F] [--adj-contrast F] [--adj-saturation F] [--adj-sharpness F]";

// Far beyond any picture: an offset this large moves the background out of sight.
constexpr int MAX_OFFSET = 100000;

// args is not const because its number and rgb readers report a bad value through args.error.
int filter_command(const QStringList& words) {
    CliArgs args = parse_cli_args(
        words, {"--mode", "--intensity", "--brightness", "--contrast", "--saturation", "--sharpness",
                "--dark", "--light", "--bg", "--bg-scale", "--bg-rotate", "--bg-x", "--bg-y",
                "--adj-brightness", "--adj-contrast", "--adj-saturation", "--adj-sharpness"});
    // The word count is tested only when parsing went well, so the more exact parse error is not
    // replaced by the usage text.
    if (args.error.isEmpty() && args.positional.size() != 2) args.error = QString("usage: ") + USAGE;

    // The struct's own defaults serve as fallbacks, so an option left out keeps the value that
    // RecolourParams starts with.
    RecolourParams params;
    params.mode = args.values.value("--mode", params.mode);
    params.intensity = args.number("--intensity", params.intensity);
    params.brightness = args.number("--brightness", params.brightness);
    params.contrast = args.number("--contrast", params.contrast);
    params.saturation = args.number("--saturation", params.saturation);
    params.sharpness = args.number("--sharpness", params.sharpness);
    params.adj_brightness = args.number("--adj-brightness", params.adj_brightness);
    params.adj_contrast = args.number("--adj-contrast", params.adj_contrast);
    params.adj_saturation = args.number("--adj-saturation", params.adj_saturation);
    params.adj_sharpness = args.number("--adj-sharpness", params.adj_sharpness);
    params.custom_dark = args.rgb("--dark");
    params.custom_light = args.rgb("--light");
    BackgroundPlacement placement;
    placement.scale = args.number("--bg-scale", placement.scale);
    placement.rotate = args.number("--bg-rotate", placement.rotate);
    placement.x_offset = args.number("--bg-x", placement.x_offset);
    placement.y_offset = args.number("--bg-y", placement.y_offset);
    if (args.error.isEmpty() &&
        (std::fabs(placement.x_offset) > MAX_OFFSET || std::fabs(placement.y_offset) > MAX_OFFSET))
        args.error = QString("--bg-x and --bg-y must be from -%1 to %1").arg(MAX_OFFSET);
    // Past this point exactly two positional words exist, which the indexing below relies on.
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);

    const ImageLoadResult icon = load_image(args.positional[0]);
    if (!icon.ok()) return cli_fail(icon.error);
    std::optional<Image> background;
    if (args.values.contains("--bg")) {
        ImageLoadResult bg = load_image(args.values["--bg"]);
        if (!bg.ok()) return cli_fail(bg.error);
        // The scaled background is a picture of its own and keeps to the decoders' size limit.
        const double scaled_w = std::nearbyint(bg.image.width() * placement.scale);
        // Rounding decides the edge cases: a 400x300 background at scale 0.5 gives 200x150, while
        // at 0.001 it gives 0.4 and 0.3, which round to 0 and are refused below.
        const double scaled_h = std::nearbyint(bg.image.height() * placement.scale);
        // Written as a negated comparison so that NaN is refused too. The sides stay doubles, so a
        // huge scale cannot overflow an integer before the pixel limit is tested.
        if (!(placement.scale > 0) || scaled_w < 1 || scaled_h < 1 ||
            scaled_w * scaled_h > MAX_DECODED_PIXELS)
            return cli_fail(
                QString("--bg-scale %1 makes the %2x%3 background %4x%5 pixels; it must give at least "
                        "one pixel and at most %6 megapixels")
                    .arg(placement.scale)
                    .arg(bg.image.width())
                    .arg(bg.image.height())
                    .arg(scaled_w)
                    .arg(scaled_h)
                    .arg(MAX_DECODED_PIXELS / 1'000'000),
                2);
        // The optional owns the picture until the function ends, which keeps the pointer given to
        // apply_filter valid. Move it only after its width and height have been used above.
        background = std::move(bg.image);
    }
    const Image out = apply_filter(icon.image, params, background ? &*background : nullptr, placement);
    const QString error = save_png(out, args.positional[1]);
    return error.isEmpty() ? 0 : cli_fail(error);
}

// Nothing refers to this object by name: its constructor runs during static initialisation, so the
// object file must really be linked into the program.
const CliCommandRegistration filter_registration({"filter", USAGE, filter_command});

}  // namespace
}  // namespace tarrowind
