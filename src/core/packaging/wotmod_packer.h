#pragma once
// Writing .wotmod packages: a stored ZIP archive of every file below a build folder's `res` folder,
// named relative to the build folder ("res/..."), written under a temporary name and then moved into
// place, so a package on disk is always complete.

#include <QString>

namespace tarrowind {

struct PackResult {
    bool success = false;
    QString error;
};

struct PackageOptions {
    // Where the archive is written before it is moved to the output path; empty means the output path
    // plus ".wottmp". It may lie in another folder (for example inside the build folder).
    QString temp_path;
    // An existing package at the output path is replaced; otherwise its presence fails the run.
    bool replace_existing = true;
    // Keep the temporary archive after a failure (it is always removed after a success).
    bool keep_temp_on_failure = false;
};

// The one package writer. Entries: a top-down walk of build_dir/res, a folder's files before its
// sub-folders, both sorted by name (code point), so the same tree always gives the same package.
// An existing package stays untouched unless it is replaced by a complete new one.
PackResult write_res_package(const QString& build_dir, const QString& output_path,
                             const PackageOptions& options);

// write_res_package with the defaults: temporary "<output>.wottmp" beside the output, replace, clean up.
PackResult pack_res_folder_to_wotmod(const QString& build_dir, const QString& wotmod_output_path);

}  // namespace tarrowind
