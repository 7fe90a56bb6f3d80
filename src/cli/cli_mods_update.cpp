// tarrowind-cli update-mods --game-dir DIR [--from VERSION] [--dry-run]: copies the packages of an older
// version folder that the game's version folder lacks (after a game update).
// tarrowind-cli conflicts --game-dir DIR: entries held by more than one installed package.

#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/install/game_folder.h"
#include "core/install/mod_conflicts.h"
#include "core/install/mod_install.h"
#include "core/install/mod_update.h"

namespace tarrowind {
namespace {

// The text is converted to UTF-8 because main switches a Windows console to that code page.
// Package and folder names therefore print as they are spelled.
void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

// The game folder of --game-dir, or an empty string after saying why it is none.
QString game_dir_of(const CliArgs& args) {
    const QString game_dir = game_folder_from_choice(args.values["--game-dir"]);
    if (looks_like_game_folder(game_dir)) return game_dir;
    // Called here only for its message; its exit code is dropped. Callers see the empty string and
    // return 1 themselves, so they must not print a second error.
    cli_fail(not_a_game_folder_text(args.values["--game-dir"]).replace('\n', ' '));
    return {};
}

int update_mods_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--game-dir", "--from"}, {"--dry-run"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (!args.positional.isEmpty() || !args.values.contains("--game-dir"))
        return cli_fail("usage: update-mods --game-dir DIR [--from VERSION] [--dry-run]", 2);
    const QString game_dir = game_dir_of(args);
    if (game_dir.isEmpty()) return 1;
    // Without --from, value() hands over an empty string instead of a version.
    const GameUpdate update = find_game_update(game_dir, args.values.value("--from"));
    if (!update.error.isEmpty()) return cli_fail(update.error);
    // Nothing to copy counts as success. An empty from_version means there was no older folder to
    // name, so the text leaves the versions out.
    if (update.packages.empty()) {
        print(update.from_version.isEmpty()
                  ? QStringLiteral("No older version folder holds packages: nothing to copy.")
                  : QStringLiteral("Every package in mods/%1 is installed for %2: nothing to copy.")
                        .arg(update.from_version, update.version));
        return 0;
    }
    // The note and the list below come before the copying, so a dry run and a real run show the
    // same plan and differ only in the verb.
    print(update_note(update) + QLatin1Char('.'));
    QStringList sources;
    for (const PackageFile& package : update.packages) {
        sources << package.path;
        print(QStringLiteral("  %1 %2").arg(args.flags.contains("--dry-run") ? "would copy" : "copy",
                                            package.name));
    }
    // The dry run must leave here, after the list and before install_packages, which is the step
    // that copies.
    if (args.flags.contains("--dry-run")) return 0;
    CliInteraction ui;
    const InstallSummary summary = install_packages(sources, update.target_folder, ui);
    // Only failures make the exit code 1. Packages that were kept do not count here, whereas the
    // install command treats them as not done.
    return summary.failed > 0 ? 1 : 0;
}

int conflicts_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--game-dir"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (!args.positional.isEmpty() || !args.values.contains("--game-dir"))
        return cli_fail("usage: conflicts --game-dir DIR", 2);
    const QString game_dir = game_dir_of(args);
    if (game_dir.isEmpty()) return 1;
    const GameVersion version = read_game_version(game_dir);
    // The note is printed before the version is tested, so it is on screen when the command stops
    // for lack of a version. Without a version there is no mods folder to list.
    print(version.note);
    if (version.version.isEmpty()) return 1;
    const ConflictReport report =
        find_conflicts(list_packages(mods_version_folder(game_dir, version.version)));
    // An unreadable package does not stop the report. Its line goes through cli_fail for the
    // message alone, and the conflicts found among the other packages still follow.
    for (const QString& line : report.unreadable) cli_fail(QStringLiteral("cannot read ") + line);
    for (const EntryConflict& conflict : report.conflicts) print(conflict_line(conflict));
    if (report.conflicts.empty())
        print(QStringLiteral("No conflicts: no file is held by more than one installed package."));
    // Exit code 0 needs both no conflict and no unreadable package, so a script can tell a
    // complete check from a partial one.
    return report.conflicts.empty() && report.unreadable.isEmpty() ? 0 : 1;
}

// Constructed during static initialisation, so the command is known before main looks up its first
// argument.
const CliCommandRegistration update_registration({"update-mods",
                                                  "update-mods --game-dir DIR [--from VERSION] [--dry-run]",
                                                  update_mods_command});
const CliCommandRegistration conflicts_registration({"conflicts", "conflicts --game-dir DIR",
                                                     conflicts_command});

}  // namespace
}  // namespace tarrowind
