// tarrowind-cli splat / sticker-mod: generate a paint splat, and package a sticker image as a damage
// sticker mod, as the damage sticker tab does.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/image/image_io.h"
#include "core/stickers/splat_generator.h"
#include "core/stickers/sticker_export.h"

namespace tarrowind {

namespace {

// Gives exit code 2 for mistakes on the command line. Work that fails later returns 1 instead, so
// callers can tell the two apart.
int usage_error(const QString& error) {
    std::fprintf(stderr, "Error: %s\n", qUtf8Printable(error));
    return 2;
}

// Takes the word after args[i] if it is one of the choices, spelled with the same case. On success
// i moves onto that word, so the caller's loop steps past it; on failure i and out stay unchanged.
// An option at the end of the line has no next word and is refused.
bool take_choice(const QStringList& args, int& i, const QStringList& choices, QString& out) {
    if (i + 1 >= args.size() || !choices.contains(args[i + 1])) return false;
    out = args[++i];
    return true;
}

int splat_command(const QStringList& args) {
    SplatSettings settings;
    // A random seed unless --seed replaces it. The closing message prints the seed used, so a
    // splat made by chance can be drawn again.
    int seed = random_splat_seed();
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--seed") {
            bool ok = false;
            // When --seed is the last word, ok stays false and the check below refuses it, just as
            // it does for text that is not a number.
            seed = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || seed < SPLAT_SEED_MIN || seed > SPLAT_SEED_MAX)
                return usage_error("--seed needs a whole number from 1 to 99999");
        } else if (arg == "--size") {
            if (!take_choice(args, i, {"Small", "Medium", "Large"}, settings.size))
                return usage_error("--size needs Small, Medium or Large");
        } else if (arg == "--splatter") {
            if (!take_choice(args, i, {"Few", "Some", "Many"}, settings.splatter))
                return usage_error("--splatter needs Few, Some or Many");
        } else if (arg == "--drips") {
            if (!take_choice(args, i, {"None", "Few", "Many"}, settings.drips))
                return usage_error("--drips needs None, Few or Many");
        } else if (arg.startsWith("--")) {
            return usage_error("Unknown option: " + arg);
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 1) return usage_error("Expected OUT.png");
    // save_png returns an error text, and an empty one means the file was written.
    if (const QString error = save_png(make_splat_image(settings, seed), positional[0]); !error.isEmpty()) {
        std::fprintf(stderr, "Error: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("Wrote %s (seed %d)\n", qUtf8Printable(positional[0]), seed);
    return 0;
}

// Reads "R,G,B" with spaces allowed around the numbers: "255, 128,0" gives 255, 128 and 0, while
// "255,128" and "256,0,0" are refused. out is written only after all three parts pass, so a
// refused text leaves the old colour in place.
bool parse_rgb(const QString& text, Rgb& out) {
    const QStringList parts = text.split(',');
    if (parts.size() != 3) return false;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < 0 || values[i] > 255) return false;
    }
    out = {values[0], values[1], values[2]};
    return true;
}

int sticker_mod_command(const QStringList& args) {
    StickerExportRequest request;
    request.app_dir = QCoreApplication::applicationDirPath();
    request.work_dir = QDir::currentPath();
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--colors") {
            // Consumes one word per hit type, moving i each time. It ends on the last colour, and
            // the outer loop continues with the word after it. Too few words are refused by the
            // size test before args[i] is read.
            for (int c = 0; c < HIT_TYPE_COUNT; ++c)
                if (++i >= args.size() || !parse_rgb(args[i], request.colors[c]))
                    return usage_error("--colors needs three colours written R,G,B (0 to 255)");
        } else if (arg == "--app-dir") {
            if (++i >= args.size()) return usage_error("--app-dir needs a folder");
            request.app_dir = QDir(args[i]).absolutePath();
        } else if (arg.startsWith("--")) {
            return usage_error("Unknown option: " + arg);
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2) return usage_error("Expected IMAGE and NAME");
    // Made absolute against the current folder, as --app-dir is, so the request does not depend on
    // how the path was typed.
    request.image_path = QDir(positional[0]).absolutePath();

    CliInteraction interaction;
    // The name is not part of the request. It travels as the prepared text answer of the
    // interaction that save_images_to_root receives.
    interaction.text_answer = positional[1];
    const StickerExportResult result = save_images_to_root(request, interaction);
    // Any outcome other than Created gives exit code 1, and no further message is printed here.
    return result.outcome == StickerExportOutcome::Created ? 0 : 1;
}

const CliCommandRegistration splat_registration{
    {"splat",
     "splat OUT.png [--seed N] [--size Small|Medium|Large] [--splatter Few|Some|Many] "
     "[--drips None|Few|Many]",
     splat_command}};

const CliCommandRegistration sticker_mod_registration{
    {"sticker-mod", "sticker-mod IMAGE NAME [--colors R,G,B R,G,B R,G,B] [--app-dir DIR]",
     sticker_mod_command}};

}  // namespace

}  // namespace tarrowind
