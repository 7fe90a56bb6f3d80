// tarrowind-cli mark / barrel: render one mark level, flat or on the 3D barrel, to a PNG.

#include <cstdio>
#include <optional>

#include "cli/cli_command.h"
#include "core/image/image_io.h"
#include "core/marks/barrel_render.h"
#include "core/marks/mark_renderer.h"
#include "core/support/file_read.h"

namespace tarrowind {

namespace {

// Renders one mark level to a PNG, either flat or wrapped on a barrel, through one shared path.
// The words are parsed into this struct, whose error text decides whether rendering starts; the
// other fields count only when it is empty. The flat mark is made first in both cases, and the
// barrel render takes that image as its input. Failures go to stderr with exit code 1, argument
// mistakes included.
struct MarkArgs {
    int level = 0;
    QString out;
    MarkSettings settings;
    double thickness = 0.6;
    QString error;
};

// Starts from a fresh struct, so values parsed before the mistake are dropped.
MarkArgs failed(const QString& error) {
    MarkArgs args;
    args.error = error;
    return args;
}

// with_thickness is true only for the barrel command; for the flat mark, --thickness ends up as an
// unknown option. If an option is repeated, the last value wins.
MarkArgs parse_args(const QStringList& args, bool with_thickness) {
    MarkArgs parsed;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == "--settings") {
            if (!has_value) return failed("--settings needs a file name");
            const QString path = args[++i];
            const FileRead file = read_regular_file(path, MAX_JSON_FILE_BYTES);
            if (!file.ok()) return failed(file.error);
            MarkSettingsParseResult read = mark_settings_from_json(file.bytes);
            // The parser sees only bytes, so the path is put in front of its message here.
            if (!read.ok()) return failed(QString("%1: %2").arg(path, read.error));
            parsed.settings = read.settings;
        } else if (with_thickness && arg == "--thickness") {
            bool ok = false;
            // A missing value leaves ok false and so gets the same message as a malformed number.
            // The limits themselves are allowed. The message spells them out as text, so it must
            // be changed along with the constants.
            parsed.thickness = has_value ? args[++i].toDouble(&ok) : 0.0;
            if (!ok || parsed.thickness < BARREL_MIN_THICKNESS || parsed.thickness > BARREL_MAX_THICKNESS)
                return failed("--thickness needs a number from 0.15 to 1.0");
        } else if (arg.startsWith("--")) {
            // Only words with two dashes count as options. A level of -1 is therefore taken as
            // positional and refused by the range check below.
            return failed("Unknown option: " + arg);
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2) return failed("Expected LEVEL and OUT.png");
    bool ok = false;
    parsed.level = positional[0].toInt(&ok);
    // The ok flag catches words that are not whole numbers, such as "2.5".
    if (!ok || parsed.level < 1 || parsed.level > 3) return failed("LEVEL must be 1, 2 or 3");
    parsed.out = positional[1];
    return parsed;
}

int render_command(const QStringList& args, bool barrel) {
    const MarkArgs parsed = parse_args(args, barrel);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "Error: %s\n", qUtf8Printable(parsed.error));
        return 1;
    }
    const MarkRenderResult mark = create_image_with_effects(parsed.level, parsed.settings);
    if (!mark.ok()) {
        std::fprintf(stderr, "Error: %s\n", qUtf8Printable(mark.error));
        return 1;
    }
    const Image out = barrel ? render_barrel(mark.image, parsed.thickness) : mark.image;
    if (const QString error = save_png(out, parsed.out); !error.isEmpty()) {
        std::fprintf(stderr, "Error: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("Wrote %s\n", qUtf8Printable(parsed.out));
    return 0;
}

// The lambda fixes the barrel flag, because a registered handler receives nothing but the word
// list.
const CliCommandRegistration mark_registration{
    {"mark", "mark LEVEL OUT.png [--settings FILE.json]",
     [](const QStringList& a) { return render_command(a, false); }}};
const CliCommandRegistration barrel_registration{
    {"barrel", "barrel LEVEL OUT.png [--thickness T] [--settings FILE.json]",
     [](const QStringList& a) { return render_command(a, true); }}};

}  // namespace

}  // namespace tarrowind
