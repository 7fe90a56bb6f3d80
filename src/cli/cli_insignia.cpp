// tarrowind-cli insignia-extract PKG_DIR OUT_DIR
// tarrowind-cli insignia-mod SET_DIR BASE NAME [--custom] [--app-dir DIR]

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/insignia/get_insignia.h"
#include "core/insignia/insignia_mod.h"

namespace tarrowind {
namespace {

// Connects two insignia jobs to the terminal: pulling the game's insignia files out of a package
// folder, and building a mod from a set folder. Both work on the raw word list, print their own
// usage text and return 2 when the word count is wrong. Extraction reports through a result with
// an error and a count, whereas building signals failure by an empty return value.
int insignia_extract(const QStringList& args) {
    if (args.size() != 2) {
        std::fputs("Usage: tarrowind-cli insignia-extract PKG_DIR OUT_DIR\n", stderr);
        return 2;
    }
    const InsigniaExtraction result = run_extraction(args[0], args[1]);
    if (!result.error.isEmpty()) {
        std::fprintf(stderr, "Extraction Error: %s\n", qUtf8Printable(result.error));
        return 1;
    }
    // Finding nothing is not an error for the extractor, but the command still returns 1 so that a
    // script does not carry on with an empty folder.
    if (result.count == 0) {
        std::fputs("Nothing Extracted: No insignia files were found in the selected folder.\n", stderr);
        return 1;
    }
    std::printf("Extracted %d in-game insignia files to: %s\n", result.count, qUtf8Printable(args[1]));
    return 0;
}

int insignia_mod(const QStringList& args) {
    QStringList positional;
    MoeModRequest request;
    // Defaults are set before the words are read, so --app-dir can replace this one. The working
    // folder has no option and stays the current directory.
    request.app_dir = QCoreApplication::applicationDirPath();
    request.work_dir = QDir::currentPath();
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--custom") {
            request.include_custom = true;
        } else if (args[i] == "--app-dir" && i + 1 < args.size()) {
            // Stepping the index here consumes the folder name, which would otherwise count as a
            // positional word. An --app-dir in last place has no value and falls through to the
            // positional words: "SET BASE NAME --app-dir" makes four of them and brings up the
            // usage text.
            request.app_dir = args[++i];
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 3) {
        std::fputs("Usage: tarrowind-cli insignia-mod SET_DIR BASE NAME [--custom] [--app-dir DIR]\n",
                   stderr);
        return 2;
    }
    request.set_folder = positional[0];
    request.base = positional[1];
    CliInteraction ui;
    // The mod's name travels as the prepared reply to a text question, not as a field of the
    // request.
    ui.text_answer = positional[2];
    return create_moe_from_set(request, ui).isEmpty() ? 1 : 0;
}

const CliCommandRegistration insignia_extract_registration({"insignia-extract",
                                                            "insignia-extract PKG_DIR OUT_DIR",
                                                            insignia_extract});
const CliCommandRegistration insignia_mod_registration(
    {"insignia-mod", "insignia-mod SET_DIR BASE NAME [--custom] [--app-dir DIR]", insignia_mod});

}  // namespace
}  // namespace tarrowind
