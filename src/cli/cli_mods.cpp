// tarrowind-cli inspect PACKAGE [--game-dir DIR]: the package's entries and what would keep the game from
// loading it; with the game folder, the game's vehicle icons an icon package does not cover.
// tarrowind-cli install PACKAGE... --game-dir DIR [--replace]: copies packages into DIR/mods/<version>/.

#include <QFileInfo>
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/install/game_folder.h"
#include "core/install/icon_coverage.h"
#include "core/install/mod_install.h"
#include "core/install/package_inspection.h"

namespace tarrowind {
namespace {

int inspect_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--game-dir"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.size() != 1) return cli_fail("usage: inspect PACKAGE [--game-dir DIR]", 2);
    const QString path = args.positional[0];
    const PackageInspection inspection = inspect_package(path);
    if (!inspection.error.isEmpty()) return cli_fail(inspection.error);
    QStringList lines = inspection_report(QFileInfo(path).fileName(), inspection);
    if (args.values.contains("--game-dir")) {
        const GameVehicleIcons game =
            read_game_vehicle_icons(game_folder_from_choice(args.values["--game-dir"]));
        if (!game.error.isEmpty()) return cli_fail(game.error);
        QStringList entries;
        for (const PackageEntry& entry : inspection.entries) entries << entry.name;
        lines << coverage_lines(icon_coverage(entries, game.names));
    }
    for (const QString& line : lines) std::printf("%s\n", line.toUtf8().constData());
    return inspection.game_can_load() ? 0 : 1;
}

int install_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--game-dir"}, {"--replace"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.isEmpty() || !args.values.contains("--game-dir"))
        return cli_fail("usage: install PACKAGE... --game-dir DIR [--replace]", 2);
    const QString game_dir = game_folder_from_choice(args.values["--game-dir"]);
    if (!looks_like_game_folder(game_dir))
        return cli_fail(not_a_game_folder_text(args.values["--game-dir"]).replace('\n', ' '));
    const GameVersion version = read_game_version(game_dir);
    std::printf("%s\n", version.note.toUtf8().constData());
    if (version.version.isEmpty()) return 1;
    CliInteraction ui;
    ui.yes_answer = args.flags.contains("--replace");
    const InstallSummary summary =
        install_packages(args.positional, mods_version_folder(game_dir, version.version), ui);
    // A package kept because it is installed already was asked for and not installed.
    return summary.failed > 0 || summary.kept > 0 ? 1 : 0;
}

const CliCommandRegistration inspect_registration({"inspect", "inspect PACKAGE [--game-dir DIR]",
                                                   inspect_command});
const CliCommandRegistration install_registration({"install", "install PACKAGE... --game-dir DIR [--replace]",
                                                   install_command});

}  // namespace
}  // namespace tarrowind
