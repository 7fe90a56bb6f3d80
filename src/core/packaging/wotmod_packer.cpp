#include "core/packaging/wotmod_packer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/packaging/zip_writer.h"
#include "core/support/code_point_order.h"
#include "core/support/folder_access.h"

namespace tarrowind {

namespace {

QStringList sorted_by_code_point(QStringList names) {
    sort_by_code_point(names);
    return names;
}

QString add_folder(ZipWriter& zip, const QString& folder, const QString& entry_prefix) {
    const QDir dir(folder);
    if (!dir.exists()) return {};
    const QStringList files =
        sorted_by_code_point(dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort));
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        if (!info.isFile()) continue;  // broken links and special files are not package content
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), source.errorString());
        const QString err = zip.add_entry(entry_prefix + name, source, source.size(), info.lastModified());
        if (!err.isEmpty()) return err;
    }
    // Linked folders are skipped so a link cycle cannot make the walk endless.
    const QStringList subfolders = sorted_by_code_point(
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort));
    for (const QString& name : subfolders) {
        const QString err = add_folder(zip, dir.filePath(name), entry_prefix + name + '/');
        if (!err.isEmpty()) return err;
    }
    return {};
}

QString system_message(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message());
}

// Moves the finished archive into place. Replacing goes through one rename that swaps the file in, so
// the old package stays when the move fails (for example while the game holds it open).
QString move_into_place(const QString& temp, const QString& output, bool replace_existing) {
    if (!replace_existing && QFileInfo::exists(output))
        return QStringLiteral("%1: file already exists").arg(QDir::toNativeSeparators(output));
    std::error_code ec;
    const std::filesystem::path from = temp.toStdU16String();
    const std::filesystem::path to = output.toStdU16String();
    std::filesystem::rename(from, to, ec);
    if (!ec) return {};
    if (ec != std::errc::cross_device_link) return system_message(ec);

    // Temporary and package on different file systems: copy beside the package first, then rename.
    const QString staged = output + QStringLiteral(".wottmp");
    if (staged == temp) return system_message(ec);
    QFile::remove(staged);
    if (!QFile::copy(temp, staged))
        return QStringLiteral("Cannot copy %1 to %2")
            .arg(QDir::toNativeSeparators(temp), QDir::toNativeSeparators(staged));
    std::filesystem::rename(std::filesystem::path(staged.toStdU16String()), to, ec);
    if (ec) {
        QFile::remove(staged);
        return system_message(ec);
    }
    QFile::remove(temp);
    return {};
}

}  // namespace

PackageWriteClaim::PackageWriteClaim(const QString& output_path)
    : output_path_(output_path),
      lock_(std::make_unique<QLockFile>(output_path + QStringLiteral(".wottmp.lock"))) {
    // Only a dead owner makes a lock stale: a large package may take long to write.
    lock_->setStaleLockTime(0);
    error_ = write_refusal(QFileInfo(output_path).absolutePath());
    if (!error_.isEmpty()) return;
    if (lock_->tryLock(0)) return;
    switch (lock_->error()) {
        case QLockFile::LockFailedError:
            error_ = QStringLiteral("Another package is being written to %1. Try again when it has finished.")
                         .arg(QDir::toNativeSeparators(output_path));
            break;
        case QLockFile::PermissionError:
            error_ = QStringLiteral("%1: permission denied").arg(QDir::toNativeSeparators(lock_->fileName()));
            break;
        default:
            error_ = QStringLiteral("%1: cannot create the lock file")
                         .arg(QDir::toNativeSeparators(lock_->fileName()));
            break;
    }
}

PackageWriteClaim::~PackageWriteClaim() = default;

PackResult write_res_package(const QString& build_dir, const QString& output_path,
                             const PackageOptions& options) {
    const QString temp =
        options.temp_path.isEmpty() ? output_path + QStringLiteral(".wottmp") : options.temp_path;
    PackResult result;
    result.error = write_refusal(QFileInfo(output_path).absolutePath());
    if (!result.error.isEmpty()) return result;
    // A mistyped build folder must not replace a good package with an empty one.
    if (!QFileInfo(build_dir).isDir()) {
        result.error =
            QStringLiteral("The build folder '%1' does not exist.").arg(QDir::toNativeSeparators(build_dir));
        return result;
    }

    std::optional<PackageWriteClaim> own_claim;
    if (options.claim == nullptr || options.claim->output_path() != output_path) {
        own_claim.emplace(output_path);
        if (!own_claim->claimed()) {
            result.error = own_claim->error();
            return result;
        }
    }
    // Under the claim a temporary archive of this name was left by a writer that died.
    QFile::remove(temp);

    ZipWriter zip;
    QString err = zip.open(temp);
    if (err.isEmpty()) {
        err = add_folder(zip, QDir(build_dir).filePath(QStringLiteral("res")), QStringLiteral("res/"));
        // finish() closes the archive also when it fails, as abandon() does: Windows keeps an open file.
        if (err.isEmpty())
            err = zip.finish();
        else
            zip.abandon();
    } else {
        err = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(temp), err);
    }
    if (err.isEmpty()) err = move_into_place(temp, output_path, options.replace_existing);

    if (!err.isEmpty()) {
        if (!options.keep_temp_on_failure) QFile::remove(temp);
        result.error = err;
        return result;
    }
    result.success = true;
    return result;
}

PackResult pack_res_folder_to_wotmod(const QString& build_dir, const QString& wotmod_output_path) {
    return write_res_package(build_dir, wotmod_output_path, PackageOptions{});
}

}  // namespace tarrowind
