#pragma once
// Writing .wotmod packages: a stored ZIP archive of every file below a build folder's `res` folder,
// named relative to the build folder ("res/..."), written under a temporary name and then moved into
// place, so a package on disk is always complete.

#include <QString>
#include <memory>

class QLockFile;

namespace tarrowind {

struct PackResult {
    bool success = false;
    QString error;
};

class PackageWriteClaim;

struct PackageOptions {
    // Where the archive is written before it is moved to the output path; empty means the output path
    // plus ".wottmp". It may lie in another folder (for example inside the build folder).
    QString temp_path;
    // An existing package at the output path is replaced; otherwise its presence fails the run.
    bool replace_existing = true;
    // Keep the temporary archive after a failure (it is always removed after a success).
    bool keep_temp_on_failure = false;
    // The caller's claim on the output, taken before its build started so that a second run of the same
    // package is refused before it builds anything; without one the writer claims the output itself.
    const PackageWriteClaim* claim = nullptr;
};

// The right to write one package while it is being written, so two writers (two runs of the program,
// or the window and the command line) never share a temporary archive: a lock file "<output>.wottmp.lock"
// beside the package, held while the object lives. A lock left by a process that has ended (a crash)
// is taken over; a live one refuses the claim.
class PackageWriteClaim {
  public:
    explicit PackageWriteClaim(const QString& output_path);
    ~PackageWriteClaim();
    PackageWriteClaim(const PackageWriteClaim&) = delete;
    PackageWriteClaim& operator=(const PackageWriteClaim&) = delete;

    bool claimed() const { return error_.isEmpty(); }
    const QString& output_path() const { return output_path_; }
    const QString& error() const { return error_; }  // why the claim was refused

  private:
    QString output_path_;
    std::unique_ptr<QLockFile> lock_;
    QString error_;
};

// The one package writer. Entries: a top-down walk of build_dir/res, a folder's files before its
// sub-folders, both sorted by name (code point), so the same tree always gives the same package.
// A build folder that does not exist is an error (one without `res` gives an empty package).
// An existing package stays untouched unless it is replaced by a complete new one. The writer claims the
// output first (PackageWriteClaim) and creates its temporary archive exclusively; a temporary archive
// found under the claim is the remains of a writer that died and is replaced.
PackResult write_res_package(const QString& build_dir, const QString& output_path,
                             const PackageOptions& options);

// write_res_package with the defaults: temporary "<output>.wottmp" beside the output, replace, clean up.
PackResult pack_res_folder_to_wotmod(const QString& build_dir, const QString& wotmod_output_path);

}  // namespace tarrowind
