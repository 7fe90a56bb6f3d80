// tarrowind-cli pack BUILD_DIR OUT.wotmod: packages BUILD_DIR/res as a .wotmod.

#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "core/packaging/wotmod_packer.h"

namespace tarrowind {
namespace {

// The empty option list means pack takes two positional words and nothing else. Mistakes on the
// command line end with exit code 2.
int pack_folder_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.size() != 2) return cli_fail("usage: pack BUILD_DIR OUT.wotmod", 2);
    const PackResult result = pack_res_folder_to_wotmod(args.positional[0], args.positional[1]);
    if (!result.success) return cli_fail(result.error);
    // On success the output path is the only line this command prints itself, so a script can read
    // it from standard output.
    std::printf("%s\n", qUtf8Printable(args.positional[1]));
    return 0;
}

const CliCommandRegistration pack_folder_registration({"pack", "pack BUILD_DIR OUT.wotmod",
                                                       pack_folder_command});

}  // namespace
}  // namespace tarrowind
