// The tank icon road without the window:
//   extract-icons --pkg-dir DIR [--app-dir DIR]       icons from the game packages into images/extracted
//   download-vehicles [--app-dir DIR]                 json/vehicle.json from the web API
//   batch [--app-dir DIR] [--config NAME] [--premium yes|no] [--type TYPE] [--sizes techtree|carousel|both]
//         [--hd] [--threads N]                        the tab's batch: with the saved configuration NAME as
//                                                     the tab loads it, without --config in its fresh state
//   pack-icons NAME [--app-dir DIR]                   the res tree as ICONS-{NAME}.wotmod

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include "cli/cli_args.h"
#include "cli/cli_command.h"
#include "cli/cli_interaction.h"
#include "core/icons/batch_export.h"
#include "core/icons/icon_extraction.h"
#include "core/icons/icon_package.h"
#include "core/icons/vehicle_data.h"
#include "core/settings/file_manager.h"
#include "core/support/progress_text.h"

namespace tarrowind {

namespace {

// Runs the icon steps as four separate commands: extracting, downloading vehicle data, batch
// rendering and packing. Each handler checks its words, fills in what the core function needs and
// turns the outcome into an exit code, with CliInteraction standing in for the window's dialogs.
// Extraction and batch also share one kind of progress callback. The batch draws on two sources,
// options for what to render and a configuration for how it looks. The application folder is made
// absolute here, so a relative --app-dir is resolved against the current directory.
QString app_dir_of(const CliArgs& args) {
    return QDir(args.values.value("--app-dir", QCoreApplication::applicationDirPath())).absolutePath();
}

// Other systems report false, so progress there takes the line-by-line form without carriage
// returns.
bool stdout_is_terminal() {
#if defined(Q_OS_UNIX)
    return isatty(fileno(stdout));
#else
    return false;
#endif
}

// A progress bar with count and ETA. On a terminal it redraws one line; into a file or pipe it writes a
// line at every tenth of the work, so logs stay short.
IconProgressCallback progress_bar() {
    // Shared ownership lets the clock outlive this function, and copies of the callback keep
    // measuring the same run. last_tenth is captured by value, so it belongs to one copy.
    auto clock = std::make_shared<QElapsedTimer>();
    return [clock, tty = stdout_is_terminal(), last_tenth = -1](int done, int total,
                                                                const QString& name) mutable {
        // Started by the first report rather than on creation, so preparation before the work does
        // not distort the remaining-time estimate.
        if (!clock->isValid()) clock->start();
        const double elapsed = clock->elapsed() / 1000.0;
        const int pct = progress_percent(done, total);
        // One mark stands for 5 percent: 47 percent gives 9 hashes and 11 dots, 100 percent gives
        // 20 hashes. The bar counts on a percentage from 0 to 100.
        const int filled = pct / 5;
        const QString bar = QString(filled, '#') + QString(20 - filled, '.');
        const QString line =
            QString("[%1] %2  %3").arg(bar, progress_label(done, total, elapsed), shorten_file_name(name));
        if (tty) {
            // The carriage return goes back to the line start, and padding to 90 columns wipes
            // what a longer file name left behind.
            std::printf("\r%-90s", line.toUtf8().constData());
            // The last report ends the line, so that later messages do not overwrite the finished
            // bar.
            if (done >= total) std::printf("\n");
        } else {
            const int tenth = pct / 10;
            // From 40 to 49 percent the tenth is 4, so only the first report in that span is
            // written. Starting at -1 lets the first call through, and the final report is printed
            // even if its tenth was already shown.
            if (tenth == last_tenth && done < total) return;
            last_tenth = tenth;
            std::printf("%s\n", line.toUtf8().constData());
        }
        // The terminal line has no newline, so without a flush it could sit in the output buffer
        // while the work goes on.
        std::fflush(stdout);
    };
}

int extract_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--pkg-dir", "--app-dir"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (!args.positional.isEmpty() || !args.values.contains("--pkg-dir"))
        return cli_fail("usage: extract-icons --pkg-dir DIR [--app-dir DIR]", 2);
    CliInteraction ui;
    ExtractionRequest request;
    request.app_dir = app_dir_of(args);
    request.pkg_dir = args.values["--pkg-dir"];
    request.progress = progress_bar();
    // A count of zero is a failure as well, so a script notices when no icon came out.
    return extract_from_pkgs(request, ui) > 0 ? 0 : 1;
}

// Stray words are refused rather than ignored, since this command takes nothing but the option.
int download_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--app-dir"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (!args.positional.isEmpty()) return cli_fail("usage: download-vehicles [--app-dir DIR]", 2);
    CliInteraction ui;
    return download_vehicle_json(app_dir_of(args), ui) ? 0 : 1;
}

// Options are checked before the configuration is read, so a mistyped value stops the command
// before it touches the settings. The request is then completed from the configuration and handed
// over in one call.
int batch_command(const QStringList& words) {
    CliArgs args = parse_cli_args(
        words, {"--app-dir", "--config", "--premium", "--type", "--sizes", "--threads"}, {"--hd"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (!args.positional.isEmpty()) return cli_fail("unexpected argument: " + args.positional.first(), 2);

    BatchRequest request;
    request.app_dir = app_dir_of(args);
    const bool hd = args.flags.contains("--hd");
    const QString sizes = args.values.value("--sizes", "both");
    if (!QStringList{"techtree", "carousel", "both"}.contains(sizes))
        return cli_fail("--sizes is techtree, carousel or both", 2);
    // Each test excludes the opposite choice, so "both" passes the two of them and queues the tech
    // tree first, then the carousel. --hd swaps the target in both places.
    if (sizes != "carousel") request.targets.push_back(hd ? TECH_TREE_HD_TARGET : TECH_TREE_TARGET);
    if (sizes != "techtree") request.targets.push_back(hd ? CAROUSEL_HD_TARGET : CAROUSEL_TARGET);

    // Without the option premium_filter keeps its initial state, which is not the same as
    // answering "no".
    if (args.values.contains("--premium")) {
        const QString premium = args.values["--premium"];
        if (premium != "yes" && premium != "no") return cli_fail("--premium is yes or no", 2);
        request.premium_filter = premium == "yes";
    }
    request.type_filter = args.values.value("--type");
    const double threads = args.number("--threads", 0);
    // Comparing with the truncated value refuses fractions: 2.5 becomes 2 and differs. The range
    // tests come first, so a value such as 1e12 is never cast to int.
    if (!args.error.isEmpty() || threads < 0 || threads > 64 || threads != static_cast<int>(threads))
        return cli_fail("--threads needs a count from 0 (one per processor, at most 8) to 64", 2);
    request.threads = static_cast<int>(threads);

    CliInteraction ui;
    ConfigSettings config;
    if (args.values.contains("--config")) {
        // As the tab loads a configuration chosen in its menu.
        const QString name = args.values["--config"];
        const ConfigRead read = read_config(request.app_dir, name, ui);
        // A configuration that cannot be read and one that does not exist are told apart: the
        // first carries an error, the second has neither error nor settings.
        if (!read.error.isEmpty())
            return cli_fail(QString("cannot load configuration '%1': %2").arg(name, read.error));
        if (!read.settings) return cli_fail(QString("no configuration named '%1'").arg(name));
        config = *read.settings;
    } else {
        // The tab's fresh state: both columns at their defaults, with the global image adjustments that the
        // tab restores when it starts.
        const ImageAdjustments global = load_image_adjustments(request.app_dir, ui);
        // Only the adjustments are replaced; the other settings stay as ConfigSettings initialises
        // them.
        config.premium.adjustments = global.gold;
        config.non_premium.adjustments = global.silver;
    }
    // Both branches end in the same config object, so a new look setting has to be copied here to
    // reach the batch.
    request.premium = config.premium;
    request.non_premium = config.non_premium;
    request.background_mode = config.background_mode;
    request.bg_scale = config.background_scale;
    request.bg_rotate = config.background_rotation;
    request.bg_x = config.background_x_offset;
    request.bg_y = config.background_y_offset;
    request.nation_set = config.nation_folder;
    request.tier_set = config.tier_folder;
    request.type_set = config.type_folder;
    // A configuration without a user image is passed on as an empty path.
    request.custom_background_path = config.user_image_path.value_or(QString());
    request.progress = progress_bar();

    const BatchResult result = save_all_process(request, ui);
    // Exit code 0 needs a batch that started, ran to its end and reported no error. One failed
    // icon is enough for 1, even if others were written.
    return result.started && !result.cancelled && result.errors.isEmpty() ? 0 : 1;
}

int pack_command(const QStringList& words) {
    const CliArgs args = parse_cli_args(words, {"--app-dir"});
    if (!args.error.isEmpty()) return cli_fail(args.error, 2);
    if (args.positional.size() != 1) return cli_fail("usage: pack-icons NAME [--app-dir DIR]", 2);
    const QString app_dir = app_dir_of(args);
    CliInteraction ui;
    // NAME is set beforehand as the reply to a text question, so the naming step can run
    // unattended.
    ui.text_answer = args.positional[0];
    const std::optional<QString> name = create_wotmod_process(app_dir, ui, "", "");
    if (!name) return 1;
    // The packing uses the name returned by the step before, not the raw word from the command
    // line.
    const IconPackageResult result = create_wotmod_worker(app_dir, *name);
    if (!result.success) {
        ui.error("Error", "Failed to create .wotmod file:\n" + result.error);
        return 1;
    }
    ui.info("Success", QString(".wotmod file '%1' created successfully.").arg(result.file_name));
    return 0;
}

// The short texts in these registrations repeat the usage strings in the handlers, so a changed
// option has to be updated in both.
const CliCommandRegistration extract_registration{
    {"extract-icons", "extract-icons --pkg-dir DIR [--app-dir DIR]", extract_command}};
const CliCommandRegistration download_registration{
    {"download-vehicles", "download-vehicles [--app-dir DIR]", download_command}};
const CliCommandRegistration batch_registration{{"batch",
                                                 "batch [--app-dir DIR] [--config NAME] [--premium yes|no] "
                                                 "[--type TYPE] [--sizes techtree|carousel|both] [--hd] "
                                                 "[--threads N]",
                                                 batch_command}};
const CliCommandRegistration pack_registration{
    {"pack-icons", "pack-icons NAME [--app-dir DIR]", pack_command}};

}  // namespace

}  // namespace tarrowind
