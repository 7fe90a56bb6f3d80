// tarrowind-cli capcircle OUT.png [design options]: the cap circle texture as it is exported.
// tarrowind-cli capcircle-mod NAME [design options] [--app-dir DIR]: CapCircle-{NAME}.wotmod.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <functional>

#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/capcircle/cap_circle_mod.h"
#include "core/capcircle/cap_circle_renderer.h"
#include "core/image/image_io.h"

namespace tarrowind {
namespace {

using cap_circle::Settings;

// Shared by the error output and both registered usage lines, so the two commands list the same
// design options.
const char* DESIGN_OPTIONS =
    "[--pattern NAME] [--tiles 2|4|8] [--color1 #rrggbb] [--color2 #rrggbb] [--zone-bg #rrggbb] "
    "[--no-zone-bg] [--image FILE] [--repeats K] [--edge-style NAME] [--thickness T] [--edge-color #rrggbb] "
    "[--transparent]";

// A name from `options` matched without regard to case, blanks, hyphens and underscores
// ("hex-grid" finds "Hex Grid").
std::optional<QString> match_name(const QString& wanted, const QStringList& options) {
    // Takes its argument by value because remove() edits the string in place. Both sides go
    // through it, so "hex-grid" and "Hex Grid" each become "hexgrid" and compare equal.
    const auto key = [](QString s) { return s.remove(' ').remove('-').remove('_').toLower(); };
    for (const QString& option : options)
        if (key(option) == key(wanted)) return option;
    return std::nullopt;
}

// What the words of one command gave. The settings count only while the error is empty, since
// parsing stops at the first problem and leaves the rest at their defaults.
struct Parsed {
    Settings settings;
    QStringList positional;
    QString app_dir;
    QString error;
};

// Looks each option up in a table of handlers that write straight into the result and return an
// error text, empty on success. Both commands share the table; allow_app_dir only decides whether
// --app-dir is accepted.
Parsed parse(const QStringList& args, bool allow_app_dir) {
    Parsed p;
    p.app_dir = QCoreApplication::applicationDirPath();
    Settings& s = p.settings;

    // Like the two helpers after it, this one changes the target only once the text has proved
    // valid.
    const auto colour = [&](const QString& text, Rgb& target) {
        const std::optional<Rgb> rgb = cap_circle::hex_to_rgb(text);
        if (!rgb) return "not a colour: " + text;
        target = *rgb;
        return QString();
    };
    // Both limits are included: with 1 to 10, "10" is accepted, while "11", "0" and "2.5" are
    // refused.
    const auto integer = [](const QString& text, int low, int high, int& target) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < low || v > high)
            return QString("%1 is not a whole number from %2 to %3").arg(text).arg(low).arg(high);
        target = v;
        return QString();
    };
    const auto named = [](const QString& text, const QStringList& options, QString& target) {
        const std::optional<QString> name = match_name(text, options);
        if (!name) return "unknown name: " + text + " (one of: " + options.join(", ") + ")";
        // Stores the spelling from the list, not the one typed, so "hex-grid" ends up as "Hex
        // Grid".
        target = *name;
        return QString();
    };

    const std::map<QString, std::function<QString(const QString&)>> valued = {
        {"--pattern", [&](const QString& v) { return named(v, cap_circle::pattern_options(), s.pattern); }},
        {"--tiles",
         [&](const QString& v) {
             // Compared as text with the offered counts, so a number outside the list is refused
             // before the conversion.
             if (!cap_circle::tile_count_options().contains(v)) return "--tiles takes 2, 4 or 8, not " + v;
             s.tile_count = v.toInt();
             return QString();
         }},
        {"--color1", [&](const QString& v) { return colour(v, s.color1); }},
        {"--color2", [&](const QString& v) { return colour(v, s.color2); }},
        {"--zone-bg", [&](const QString& v) { return colour(v, s.active_zone_bg); }},
        {"--image",
         [&](const QString& v) {
             // The picture is loaded while the options are still being read, so an unreadable file
             // ends the command with the usage text before any output is written.
             const ImageLoadResult loaded = load_image(v);
             if (!loaded.ok()) return "Could not load image: " + loaded.error;
             s.user_image = loaded.image;
             return QString();
         }},
        {"--repeats", [&](const QString& v) { return integer(v, 1, 10, s.image_repeats); }},
        {"--edge-style",
         [&](const QString& v) { return named(v, cap_circle::edge_style_options(), s.edge.style); }},
        // Far beyond the window's 30; only the time a huge value takes sets the limit.
        {"--thickness", [&](const QString& v) { return integer(v, 1, 1000, s.edge.thickness); }},
        {"--edge-color", [&](const QString& v) { return colour(v, s.edge.color); }},
        {"--app-dir",
         [&](const QString& v) {
             // Worded like the error for an unlisted option, so the command without --app-dir
             // seems not to know it at all.
             if (!allow_app_dir) return QString("Unknown option: --app-dir");
             p.app_dir = v;
             return QString();
         }},
    };

    for (int i = 0; i < args.size() && p.error.isEmpty(); ++i) {
        const QString& arg = args[i];
        if (arg == "--no-zone-bg") {
            s.active_zone_bg_enabled = false;
        } else if (arg == "--transparent") {
            s.edge.transparent = true;
        } else if (const auto it = valued.find(arg); it != valued.end()) {
            // The handler gets the following word and the index moves past it, so a value is never
            // read again as an option or positional. An option at the very end has no word to
            // take.
            if (i + 1 >= args.size())
                p.error = arg + " needs a value";
            else
                p.error = it->second(args[++i]);
        } else if (arg.startsWith("--")) {
            p.error = "Unknown option: " + arg;
        } else {
            p.positional << arg;
        }
    }
    return p;
}

// Returns 2 for a command line that could not be used, which a script can tell from the 1 of a
// failed export. The app folder option is added to the usage only for the command that accepts it.
int fail_usage(const QString& error, const char* command, const char* first) {
    std::fprintf(stderr, "Error: %s\nUsage: tarrowind-cli %s %s %s%s\n", qUtf8Printable(error), command,
                 first, DESIGN_OPTIONS, QString(command) == "capcircle-mod" ? " [--app-dir DIR]" : "");
    return 2;
}

int capcircle(const QStringList& args) {
    const Parsed p = parse(args, false);
    if (!p.error.isEmpty()) return fail_usage(p.error, "capcircle", "OUT.png");
    if (p.positional.size() != 1) return fail_usage("one output file expected", "capcircle", "OUT.png");
    // The save error lives only inside this if; an empty text means the picture was written.
    if (const QString error = save_png(cap_circle::generate_image(p.settings), p.positional[0]);
        !error.isEmpty()) {
        std::fprintf(stderr, "Error: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("Wrote %s\n", qUtf8Printable(p.positional[0]));
    return 0;
}

int capcircle_mod(const QStringList& args) {
    const Parsed p = parse(args, true);
    if (!p.error.isEmpty()) return fail_usage(p.error, "capcircle-mod", "NAME");
    if (p.positional.size() != 1) return fail_usage("one mod name expected", "capcircle-mod", "NAME");
    CliInteraction ui;
    // The mod name is handed over as the prepared text answer of the interaction object, as
    // create_mod has no parameter for it.
    ui.text_answer = p.positional[0];
    // The app folder is made absolute first, so a relative --app-dir counts from the current
    // directory.
    return cap_circle::create_mod(p.settings, QDir(p.app_dir).absolutePath(), QDir::currentPath(), ui).success
               ? 0
               : 1;
}

// Constructed during static initialisation, before main runs. DESIGN_OPTIONS is set from a
// constant, so it is ready by then.
const CliCommandRegistration capcircle_registration({"capcircle",
                                                     QString("capcircle OUT.png ") + DESIGN_OPTIONS,
                                                     capcircle});
const CliCommandRegistration capcircle_mod_registration(
    {"capcircle-mod", QString("capcircle-mod NAME ") + DESIGN_OPTIONS + " [--app-dir DIR]", capcircle_mod});

}  // namespace
}  // namespace tarrowind
