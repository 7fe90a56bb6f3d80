// tarrowind-cli design export|import: one named design of the MOE creator, the cap circle or the damage
// stickers between the settings document and a shareable JSON file.

#include <QCoreApplication>

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/capcircle/cap_circle_design.h"
#include "core/marks/mark_design.h"
#include "core/settings/design_file.h"
#include "core/stickers/sticker_design.h"

namespace tarrowind {
namespace {

const char* DESIGN_USAGE =
    "design export moe|capcircle|stickers NAME OUT.json [--app-dir DIR] | "
    "design import moe|capcircle|stickers IN.json [--app-dir DIR] [--replace]";

DesignCheck check_of(DesignKind kind) {
    switch (kind) {
        case DesignKind::Moe:
            return check_moe_design;
        case DesignKind::CapCircle:
            return cap_circle::check_design;
        case DesignKind::Stickers:
            return check_sticker_design;
    }
    return {};
}

int design_command(const QStringList& words) {
    const CliArgs a = parse_cli_args(words, {"--app-dir"}, {"--replace"});
    if (!a.error.isEmpty()) return cli_fail(a.error, 2);
    const QString action = a.positional.value(0);
    const std::optional<DesignKind> kind = design_kind_from_key(a.positional.value(1));
    const int expected = action == "export" ? 4 : 3;
    if ((action != "export" && action != "import") || !kind || a.positional.size() != expected)
        return cli_fail(QString("usage: ") + DESIGN_USAGE, 2);
    const QString app_dir = a.values.value("--app-dir", QCoreApplication::applicationDirPath());
    CliInteraction ui;
    if (action == "export")
        return export_design(app_dir, *kind, a.positional[2], a.positional[3], ui) ? 0 : 1;
    // Replacing a design of the same name is the terminal's "yes"; without --replace it is refused.
    ui.yes_answer = a.flags.contains("--replace");
    return import_design(app_dir, *kind, a.positional[2], check_of(*kind), ui) ? 0 : 1;
}

const CliCommandRegistration design_registration({"design", DESIGN_USAGE, design_command});

}  // namespace
}  // namespace tarrowind
