// tarrowind-cli view ingame|ring|plate: the in-game views of the tabs rendered to a PNG.

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/capcircle/cap_circle_renderer.h"
#include "core/capcircle/cap_circle_ring_view.h"
#include "core/icons/column_recolour.h"
#include "core/icons/icon_ingame_view.h"
#include "core/icons/image_processor.h"
#include "core/image/image_io.h"
#include "core/stickers/sticker_plate.h"

namespace tarrowind {
namespace {

// Shared by the error messages and the registration at the end. As a pointer to a literal it is
// set before any constructor runs, so the registration can use it safely during static
// initialisation.
const char* VIEW_USAGE =
    "view ingame ICON.png OUT.png [--hd] [--app-dir DIR] | view ring OUT.png [--angle DEG] | "
    "view plate STICKER.png OUT.png [--paint NAME]";

int write_view(const Image& picture, const QString& path) {
    if (const QString error = save_png(picture, path); !error.isEmpty()) return cli_fail(error);
    std::printf("Wrote %s\n", qUtf8Printable(path));
    return 0;
}

// The icon through the default column of its vehicle's kind, as the batch renders it without a background.
Image render_default_column(const Image& source, const VehicleRecord& vehicle) {
    // Premium and other vehicles have separate default columns, so the vehicle's record must be
    // looked up before its icon is recoloured.
    return apply_filter(
        source, recolour_params(vehicle.is_premium ? PREMIUM_COLUMN_DEFAULTS : NON_PREMIUM_COLUMN_DEFAULTS));
}

// positional[0] is the word "ingame" itself, so two file names make three words and the paths sit
// at 1 and 2. The other views count the same way.
int view_ingame(const CliArgs& a) {
    if (a.positional.size() != 3) return cli_fail(QString("usage: ") + VIEW_USAGE, 2);
    const QString app_dir = a.values.value("--app-dir", QDir::currentPath());
    CliInteraction ui;
    // Must come before the first render call, which looks vehicles up by file name.
    load_vehicle_data(app_dir, ui);
    const bool hd = a.flags.contains("--hd");
    const QFileInfo icon(a.positional[1]);
    // The PNG files beside the icon, sorted by name. The neighbours in the view are picked by
    // position in this list, so the order decides who stands next to the icon.
    const QStringList files = icon.dir().entryList({"*.png"}, QDir::Files, QDir::Name);
    // Fills in the vehicle even when the picture cannot be read; a null image is the sign of that
    // failure.
    const auto render = [&](const QString& name, VehicleRecord& vehicle) {
        vehicle = get_vehicle_info_by_filename(name);
        const ImageLoadResult loaded = load_image(icon.dir().filePath(name));
        return loaded.ok() ? render_default_column(loaded.image, vehicle) : Image();
    };
    VehicleRecord vehicle;
    const Image current = render(icon.fileName(), vehicle);
    if (current.is_null()) return cli_fail("cannot read " + a.positional[1]);
    const IngameNeighbourNames names = ingame_neighbour_names(files, int(files.indexOf(icon.fileName())));
    const auto cells = [&](const QStringList& list) {
        std::vector<IngameCell> out;
        for (const QString& name : list) {
            VehicleRecord v;
            const Image rendered = render(name, v);
            // An unreadable neighbour becomes an empty cell instead of being dropped, so the
            // remaining cells keep their places. Only the chosen icon is required to load.
            out.push_back(rendered.is_null() ? IngameCell{} : ingame_cell(rendered, v, name, hd));
        }
        return out;
    };
    return write_view(
        render_ingame_view(current, vehicle, icon.fileName(), cells(names.before), cells(names.after), hd),
        a.positional[2]);
}

int view_ring(const CliArgs& a) {
    if (a.positional.size() != 2) return cli_fail(QString("usage: ") + VIEW_USAGE, 2);
    // A copy, because number() reports a bad value through the error of the object it is called on
    // and a is const. The error is therefore checked after the call, not before.
    CliArgs args = a;
    const double angle = args.number("--angle", cap_circle::RING_DEFAULT_ANGLE);
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    // The empty braces mean default settings: this view shows the standard circle and only the
    // angle can be changed.
    return write_view(cap_circle::render_ring_view(cap_circle::generate_image({}), angle), a.positional[1]);
}

int view_plate(const CliArgs& a) {
    if (a.positional.size() != 3) return cli_fail(QString("usage: ") + VIEW_USAGE, 2);
    const ImageLoadResult sticker = load_image(a.positional[1]);
    if (!sticker.ok()) return cli_fail(sticker.error);
    // The first paint in the table is the default when --paint is absent.
    Rgb paint = HULL_PAINTS[0].colour;
    if (a.values.contains("--paint")) {
        const QString wanted = a.values["--paint"];
        // Paint names match without regard to case but must otherwise be complete.
        const auto it = std::find_if(HULL_PAINTS.begin(), HULL_PAINTS.end(), [&](const HullPaint& p) {
            return wanted.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0;
        });
        if (it == HULL_PAINTS.end()) return cli_fail("unknown paint: " + wanted, 2);
        paint = it->colour;
    }
    return write_view(render_sticker_plate(sticker.image, DEFAULT_STICKER_COLORS, paint), a.positional[2]);
}

int view_command(const QStringList& words) {
    const CliArgs a = parse_cli_args(words, {"--app-dir", "--angle", "--paint"}, {"--hd"});
    if (!a.error.isEmpty()) return cli_fail(a.error, 2);
    // value(0) gives an empty string when no word follows, so a bare "view" falls through to the
    // usage text instead of reading past the list.
    const QString kind = a.positional.value(0);
    if (kind == "ingame") return view_ingame(a);
    if (kind == "ring") return view_ring(a);
    if (kind == "plate") return view_plate(a);
    return cli_fail(QString("usage: ") + VIEW_USAGE, 2);
}

const CliCommandRegistration view_registration({"view", VIEW_USAGE, view_command});

}  // namespace
}  // namespace tarrowind
