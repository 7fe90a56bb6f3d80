// tarrowind-cli icons-extract / icons-batch / icons-mod: the tank icon road without the window: extract the
// icons from game packages, render them in the game's icon sizes and pack the res tree as ICONS-{name}.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <map>

#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/batch_export.h"
#include "core/icon_extraction.h"
#include "core/icon_package.h"
#include "core/image_processor.h"

namespace tarrowind {

namespace {

struct ParsedArgs {
    QStringList positional;
    std::map<QString, QString> options;  // "--name" -> value ("" for flags)
    QString error;
};

// Splits the arguments into positional ones and the known options; `flags` take no value.
ParsedArgs parse(const QStringList& args, const QStringList& valued, const QStringList& flags = {}) {
    ParsedArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (flags.contains(arg)) {
            parsed.options[arg] = "";
        } else if (valued.contains(arg)) {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return parsed;
            }
            parsed.options[arg] = args[++i];
        } else if (arg.startsWith("--")) {
            parsed.error = "Unknown option: " + arg;
            return parsed;
        } else {
            parsed.positional << arg;
        }
    }
    return parsed;
}

QString option(const ParsedArgs& parsed, const QString& name, const QString& fallback = {}) {
    const auto it = parsed.options.find(name);
    return it == parsed.options.end() ? fallback : it->second;
}

QString app_dir_of(const ParsedArgs& parsed) {
    return QDir(option(parsed, "--app-dir", QCoreApplication::applicationDirPath())).absolutePath();
}

int usage_error(const QString& error) {
    std::fprintf(stderr, "Error: %s\n", qPrintable(error));
    return 2;
}

// Prints a progress line at every tenth of the work, so long runs show life without flooding the terminal.
IconProgressCallback progress_printer() {
    return [last = -1](int done, int total, const QString& name) mutable {
        const int tenth = total > 0 ? done * 10 / total : 0;
        if (tenth == last) return;
        last = tenth;
        std::printf("%d/%d %s\n", done, total, qPrintable(name));
        std::fflush(stdout);
    };
}

int extract_command(const QStringList& args) {
    const ParsedArgs parsed = parse(args, {"--app-dir"});
    if (!parsed.error.isEmpty()) return usage_error(parsed.error);
    if (parsed.positional.size() != 1) return usage_error("Expected PKG_DIR");
    CliInteraction ui;
    ExtractionRequest request;
    request.app_dir = app_dir_of(parsed);
    request.pkg_dir = parsed.positional[0];
    request.progress = progress_printer();
    return extract_from_pkgs(request, ui) > 0 ? 0 : 1;
}

BatchColumn column(const QString& mode) {
    BatchColumn c;
    c.mode = mode;
    if (const auto colours = color_map_entry(mode)) {
        c.dark = colours->dark;
        c.light = colours->light;
    }
    return c;
}

std::optional<double> number(const ParsedArgs& parsed, const QString& name, double fallback) {
    const QString text = option(parsed, name);
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

int batch_command(const QStringList& args) {
    const ParsedArgs parsed =
        parse(args,
              {"--app-dir", "--sizes", "--premium", "--type", "--premium-mode", "--mode", "--intensity",
               "--background", "--set", "--custom-background", "--threads"},
              {"--hd"});
    if (!parsed.error.isEmpty()) return usage_error(parsed.error);
    if (!parsed.positional.isEmpty()) return usage_error("Unexpected argument: " + parsed.positional[0]);

    BatchRequest request;
    request.app_dir = app_dir_of(parsed);
    const bool hd = parsed.options.count("--hd") > 0;
    const QString sizes = option(parsed, "--sizes", "both");
    if (sizes == "tech-tree" || sizes == "both")
        request.targets.push_back(hd ? TECH_TREE_HD_TARGET : TECH_TREE_TARGET);
    if (sizes == "carousel" || sizes == "both")
        request.targets.push_back(hd ? CAROUSEL_HD_TARGET : CAROUSEL_TARGET);
    if (request.targets.empty()) return usage_error("--sizes is tech-tree, carousel or both");

    const QString premium = option(parsed, "--premium", "all");
    if (premium == "yes")
        request.premium_filter = true;
    else if (premium == "no")
        request.premium_filter = false;
    else if (premium != "all")
        return usage_error("--premium is yes, no or all");
    request.type_filter = option(parsed, "--type");

    const std::optional<double> intensity = number(parsed, "--intensity", 50);
    if (!intensity) return usage_error("--intensity needs a number (per cent)");
    request.premium = column(option(parsed, "--premium-mode", "gold"));
    request.non_premium = column(option(parsed, "--mode", "silver"));
    request.premium.intensity = request.non_premium.intensity = *intensity;

    request.background_mode = option(parsed, "--background", "none");
    if (!QStringList{"none", "nation", "tier", "type", "user"}.contains(request.background_mode))
        return usage_error("--background is none, nation, tier, type or user");
    request.nation_set = request.tier_set = request.type_set = option(parsed, "--set");
    request.custom_background_path = option(parsed, "--custom-background");

    const std::optional<double> threads = number(parsed, "--threads", 0);
    if (!threads || *threads < 0 || *threads > 64)
        return usage_error("--threads needs a count from 0 (automatic) to 64");
    request.threads = static_cast<int>(*threads);
    request.progress = progress_printer();

    CliInteraction ui;
    const BatchResult result = save_all_process(request, ui);
    return result.started && !result.cancelled && result.errors.isEmpty() ? 0 : 1;
}

int mod_command(const QStringList& args) {
    const ParsedArgs parsed = parse(args, {"--app-dir"});
    if (!parsed.error.isEmpty()) return usage_error(parsed.error);
    if (parsed.positional.size() != 1) return usage_error("Expected NAME");
    const QString app_dir = app_dir_of(parsed);
    CliInteraction ui;
    ui.text_answer = parsed.positional[0];
    const std::optional<QString> name = create_wotmod_process(app_dir, ui, "", "");
    if (!name) return 1;
    const IconPackageResult result = create_wotmod_worker(app_dir, *name);
    if (!result.success) {
        ui.error("Error", "Failed to create .wotmod file:\n" + result.error);
        return 1;
    }
    ui.info("Success", QString(".wotmod file '%1' created successfully.").arg(result.file_name));
    return 0;
}

const CliCommandRegistration extract_registration{
    {"icons-extract", "icons-extract PKG_DIR [--app-dir DIR]", extract_command}};
const CliCommandRegistration batch_registration{
    {"icons-batch",
     "icons-batch [--app-dir DIR] [--sizes tech-tree|carousel|both] [--hd] [--premium yes|no|all] [--type "
     "TYPE] "
     "[--premium-mode MODE] [--mode MODE] [--intensity PERCENT] [--background none|nation|tier|type|user] "
     "[--set NAME] [--custom-background FILE] [--threads N]",
     batch_command}};
const CliCommandRegistration mod_registration{{"icons-mod", "icons-mod NAME [--app-dir DIR]", mod_command}};

}  // namespace

}  // namespace tarrowind
