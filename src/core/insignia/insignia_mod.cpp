/*
 * Packs one chosen set of up to three DDS levels into a .wotmod package, repeating it under the
 * file names of each nation and, on request, each custom mark. create_moe_from_set runs the
 * dialogue and holds the package claim and the build folder; build_and_pack fills that folder
 * through copy_levels and packs it. Names are checked before they become paths, and the claim is
 * taken before the folder is made. Failures come back as text in `error`; an empty result with an
 * empty error means that no source file was found.
 */
#include "core/insignia/insignia_mod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/packaging/mod_build.h"
#include "core/packaging/wotmod_packer.h"

namespace tarrowind {

// Bare nation names: build_and_pack puts "gun_" in front, so "usa" becomes "gun_usa_1.dds" to
// "gun_usa_3.dds".
const QStringList MOE_NATIONS = {"china", "czech",  "france_uk", "germany", "italian",
                                 "japan", "poland", "sweden",    "usa",     "ussr"};

// Complete set names, used as file prefixes without any addition, which is why many already carry
// "gun_" and others, like "beast", do not. A name may itself end in a number: "gun_bp8_auction_1"
// gives "gun_bp8_auction_1_1.dds" for its first level. The spelling, including upper case as in
// "gun_F108", goes into the package unchanged.
const QStringList MOE_CUSTOM_MARKS = {"beast",
                                      "candy",
                                      "cats",
                                      "ce",
                                      "gun_a125",
                                      "gun_a140",
                                      "gun_a155",
                                      "gun_a158",
                                      "gun_a83",
                                      "gun_a95",
                                      "gun_bp8_auction_1",
                                      "gun_bp8_auction_2",
                                      "gun_bp8_bs",
                                      "gun_bp8_dg",
                                      "gun_bp8_o",
                                      "gun_bp8_um",
                                      "gun_bp_holiday_2",
                                      "gun_ch25",
                                      "gun_ch48",
                                      "gun_ch52",
                                      "gun_ch62",
                                      "gun_chuck",
                                      "gun_clans_event_2024_1",
                                      "gun_clans_event_2024_2",
                                      "gun_cz04",
                                      "gun_cz04_bp13",
                                      "gun_cz14",
                                      "gun_cz17",
                                      "gun_cz20",
                                      "gun_F108",
                                      "gun_g121",
                                      "gun_g154",
                                      "gun_g164",
                                      "gun_gb100",
                                      "gun_gb106",
                                      "gun_gb112",
                                      "gun_gb133",
                                      "gun_gb32",
                                      "gun_gm_2022",
                                      "gun_it23",
                                      "gun_it35",
                                      "gun_it36",
                                      "gun_j20",
                                      "gun_ny_2023_10th",
                                      "gun_ny_2023_a",
                                      "gun_ny_2023_bro",
                                      "gun_ny_2023_cat",
                                      "gun_ny_2023_m",
                                      "gun_ny_2023_m_challenge",
                                      "gun_ny_2025_bro",
                                      "gun_ny_2025_cat",
                                      "gun_ny_2025_challenge",
                                      "gun_ny_2025_dog",
                                      "gun_ny_2025_guest1",
                                      "gun_ny_2025_guest2",
                                      "gun_ny_2025_snowman",
                                      "gun_pl21",
                                      "gun_r159",
                                      "gun_r169",
                                      "gun_r194",
                                      "gun_s31",
                                      "gun_schwarz",
                                      "gun_wh",
                                      "manners",
                                      "manticore",
                                      "manticore_2024",
                                      "new_dawn",
                                      "onaim",
                                      "onguard",
                                      "onslaught_2025",
                                      "pain_threshold",
                                      "sekira",
                                      "clans_2d_2025_2",
                                      "clans_2d_2025_3",
                                      "clans_2d_2025_4",
                                      "clans_2d_thor",
                                      "gun_a144",
                                      "gun_a166",
                                      "gun_a167",
                                      "gun_a171",
                                      "gun_bp2025_by",
                                      "gun_bp2025_mh",
                                      "gun_bp2025_s18_1",
                                      "gun_bp2025_s18_2",
                                      "gun_bp2025_s18_3",
                                      "gun_bp2025_sch",
                                      "gun_g177",
                                      "gun_gb109",
                                      "gun_gb86_cfe",
                                      "gun_ny2026_1",
                                      "gun_ny2026_4",
                                      "gun_ny2026_6",
                                      "gun_ny2026_7",
                                      "gun_ny2026_8",
                                      "gun_ny2026_9",
                                      "gun_r172_cfe",
                                      "wci"};

namespace {

// The folder that the extraction reads in the game packages, here placed under "res/" and without
// a closing slash; the custom folder is joined to it with its own slash.
const QString INSIGNIA_TREE = "res/gui/maps/vehicles/decals/insignia";

// Copies {base}_{level}.dds to target_dir/{prefix}{level}.dds for each level found; returns how many were
// copied, or -1 with `error` set when a copy fails.
int copy_levels(const MoeModRequest& request, const QString& target_dir, const QString& target_prefix,
                const QString& warning_tail, QString* error) {
    // Stays 0 when no level exists, which is not an error here; the caller judges the total over
    // all its calls.
    int copied = 0;
    for (int level = 1; level <= 3; ++level) {
        // The source depends only on the request and the level, so each target set receives the
        // same pictures. Both values go into one arg call, which fills the places in a single
        // pass: a "%2" inside the base name is kept as text instead of being replaced by the
        // level.
        const QString source =
            QDir(request.set_folder).filePath(QString("%1_%2.dds").arg(request.base, QString::number(level)));
        // A set with missing levels is still usable: with only levels 1 and 3 present, each target
        // gets two files and one warning for level 2.
        if (!QFileInfo::exists(source)) {
            console_line(QString("Warning: Source file not found: %1. Skipping for %2, variant %3.")
                             .arg(source, warning_tail, QString::number(level)));
            continue;
        }
        const QString target =
            QDir(target_dir).filePath(QString("%1_%2.dds").arg(target_prefix, QString::number(level)));
        // QFile::copy never overwrites, so a file already at the target would make the copy fail.
        QFile::remove(target);
        QFile in(source);
        if (!in.copy(target)) {
            *error = QString("Could not copy '%1' to '%2': %3").arg(source, target, in.errorString());
            // Levels copied before the failure stay in the build folder; the caller gives up and
            // the folder is removed as a whole.
            return -1;
        }
        ++copied;
    }
    return copied;
}

// Builds the tree and the package; returns the package path, or an empty string with `error` set (an
// empty error then means "nothing to package", which has its own message).
QString build_and_pack(const MoeModRequest& request, const QString& name, const PackageWriteClaim& claim,
                       const ModBuildFolder& build, QString* error) {
    // The folder object reports a failed creation through ok(), so this has to come before its
    // path is used.
    if (!build.ok()) {
        *error = build.error();
        return {};
    }
    const QString& build_dir = build.path();
    const QString insignia_dir = build.file_path(INSIGNIA_TREE);
    const QString custom_dir = insignia_dir + "/custom";
    // mkpath also makes the parent folders and succeeds when the folder already exists. The custom
    // folder is made only when custom marks are wanted, so the package does not get an empty one.
    if (!QDir().mkpath(insignia_dir) || (request.include_custom && !QDir().mkpath(custom_dir))) {
        *error = QString("Could not create the build folder '%1'.").arg(build_dir);
        return {};
    }
    // Adds up the files over nations and marks. A full set without custom marks gives 10 * 3 = 30;
    // a set with a single level gives 10.
    int copied = 0;
    for (const QString& nation : MOE_NATIONS) {
        const int n = copy_levels(request, insignia_dir, "gun_" + nation, "nation " + nation, error);
        // A negative count is an error code and must not reach the sum; `error` is already filled
        // by copy_levels.
        if (n < 0) return {};
        copied += n;
    }
    if (request.include_custom) {
        for (const QString& mark : MOE_CUSTOM_MARKS) {
            const int n = copy_levels(request, custom_dir, mark, "custom mark " + mark, error);
            if (n < 0) return {};
            copied += n;
        }
    }
    // `error` is left empty on purpose: that is how the caller tells a set without any source file
    // from a real failure.
    if (copied == 0) return {};

    // The path is taken from the claim, so the file written is the very one that was claimed.
    const QString& package = claim.output_path();
    PackageOptions options;
    // The intermediate archive lies in the build folder and so disappears with it, even when
    // packing fails halfway.
    options.temp_path = QDir(build_dir).filePath(name + ".zip");
    // Only a pointer is handed over; the claim is a local of create_moe_from_set and outlives this
    // call.
    options.claim = &claim;
    const PackResult packed = write_res_package(build_dir, package, options);
    if (!packed.success) {
        *error = packed.error;
        return {};
    }
    // Made absolute so that the message and the caller get a full path even if the application
    // folder was given as a relative one. Being non-empty, it is also the sign of success.
    return QFileInfo(package).absoluteFilePath();
}

}  // namespace

// Returns the path of the finished package, or an empty string after a cancel, a refusal or a
// failure; the user has been told the reason by then.
QString create_moe_from_set(const MoeModRequest& request, Interaction& ui, const MoeModHooks& hooks) {
    if (request.base.isEmpty()) {
        ui.warning("No Images", "No DDS image set selected to create MOE from.");
        return {};
    }
    // Checked before the first question, so a bad set name ends the run without asking for a file
    // name.
    if (check_file_name(request.base) != FileNameProblem::None) {
        ui.error("Error", QString("'%1' is not a valid set name.").arg(request.base));
        return {};
    }
    // The first suggestion, such as "MOE-gun_usa" for the base "gun_usa".
    QString preset = "MOE-" + request.base;
    std::optional<QString> name;
    for (;;) {
        name = ui.ask_text("MOE Mod Filename",
                           "Enter the filename for the .wotmod file (no extension):", preset);
        // A closed dialogue (no value) and an emptied field both count as a cancel. The order of
        // the tests matters, as the value may be read only when there is one.
        if (!name || name->isEmpty()) {
            ui.info("Cancelled", "MOE Mod creation cancelled.");
            return {};
        }
        // Both names become file and folder names: the package must land in the application folder and the
        // build folder (removed at the end) in the working folder, nowhere else.
        if (check_file_name(*name) != FileNameProblem::None) {
            ui.error("Error",
                     QString("An error occurred during MOE mod creation: '%1' is not a valid file name.")
                         .arg(*name));
            return {};
        }
        // Without a hook nothing is asked and the name is accepted. The hook sees the same path
        // that is claimed below, so the two expressions must stay alike.
        if (!hooks.may_replace || hooks.may_replace(QDir(request.app_dir).filePath(*name + ".wotmod"))) break;
        // After a refusal the question comes again with the user's own name filled in, ready to be
        // changed.
        preset = *name;
    }

    // The package is claimed before anything is built, and the build folder is this run's own: a second
    // run of the same package is refused at once instead of building into the first one's folder.
    const PackageWriteClaim claim(QDir(request.app_dir).filePath(*name + ".wotmod"));
    // Nothing has been built at this point, so leaving here needs no tidying up.
    if (!claim.claimed()) {
        ui.error("Error", QString("An error occurred during MOE mod creation: %1").arg(claim.error()));
        return {};
    }
    // Declared after the claim and therefore destroyed before it: the claim object exists for as
    // long as the build folder object does.
    ModBuildFolder build = ModBuildFolder::unique(request.work_dir, "temp_moe_build_" + request.base + "_");
    // Has to start empty, since an empty text after the call has a meaning of its own.
    QString error;
    const QString package = build_and_pack(request, *name, claim, build, &error);
    if (!package.isEmpty()) {
        const QString text = QString("MOE Mod created successfully as '%1'.").arg(package);
        // The hook takes the place of the plain message, so the user is told once, not twice.
        if (hooks.report_made)
            hooks.report_made("Success", text, package);
        else
            ui.info("Success", text);
    } else if (error.isEmpty()) {
        // Here the folder is removed before the message appears, not after it as in the other two
        // cases.
        build.remove();
        ui.error("Error",
                 QString("No source DDS files (e.g., %1_1.dds, etc.) found in '%2'. Cannot create MOE mod.")
                     .arg(request.base, request.set_folder));
    } else {
        // Reached when the build folder could not be made, a copy failed or packing failed; the
        // text says which.
        ui.error("Error", QString("An error occurred during MOE mod creation: %1").arg(error));
    }

    // Success and failure both pass through here, so the build folder does not outlast the run in
    // either case. The line is printed only when remove() reports success.
    if (build.remove())
        console_line(
            QString("Deleted temporary MOE build folder: %1").arg(QDir::toNativeSeparators(build.path())));
    return package;
}

}  // namespace tarrowind
