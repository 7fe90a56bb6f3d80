/*
 * Works in two passes: it first lists the wanted PNG entries of the packages it finds, then has
 * helper threads prepare them while the calling thread takes the results in list order and writes
 * the files. No icon is written before the listing has succeeded, so a package that cannot be
 * opened or listed ends the run with nothing extracted. Later failures concern a single icon and
 * end in a warning. Only the calling thread talks to `ui`; the helpers hand back error texts
 * instead.
 */
#include "core/icons/icon_extraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/icons/icon_extraction_pipeline.h"
#include "core/icons/pool_size.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/packaging/zip_reader.h"
#include "core/support/allocator_tuning.h"
#include "core/support/code_point_order.h"
#include "core/support/folder_access.h"

namespace tarrowind {

// Fastest compression: an extraction writes thousands of icons.
constexpr int EXTRACTED_PNG_LEVEL = 1;

namespace {

struct Package {
    QString path;
    std::unique_ptr<ZipArchiveReader> zip;
};

// Refers to its archive by position rather than by pointer, because the vector of packages still
// grows while members are collected.
struct Member {
    size_t package;
    qint64 index;
    QString name;       // as stored in the archive
    QString base_name;  // after the last separator
};

// The result keeps the order of PKG_FILES, which later decides the order in which icons are
// written.
QStringList present_packages(const QString& dir) {
    QStringList found;
    for (const QString& name : PKG_FILES)
        if (QFileInfo(QDir(dir).filePath(name)).isFile()) found << name;
    return found;
}

// Expects '/' separators and compares case-sensitively, so "a.PNG" is refused. Only the start of
// the path is tested for the folder, so an icon in a subfolder of a target folder qualifies too.
bool qualifies(const QString& normalised_name) {
    if (!normalised_name.endsWith(".png")) return false;
    return std::any_of(TARGET_FOLDERS.begin(), TARGET_FOLDERS.end(),
                       [&](const QString& prefix) { return normalised_name.startsWith(prefix); });
}

// Reads one icon (checked against its sizes and CRC), then decodes, doubles and encodes it.
PreparedIcon prepare_member(ZipArchiveReader& zip, const Member& member) {
    // Runs on a helper thread, so a failure travels back as text in `error` with `png` left empty,
    // and the caller reports it.
    PreparedIcon prepared;
    const ZipMemberData data = zip.read(member.index);
    if (!data.ok()) {
        prepared.error = data.error;
        return prepared;
    }
    const ImageLoadResult decoded = decode_image(data.bytes, member.base_name);
    if (!decoded.ok()) {
        prepared.error = decoded.error;
        return prepared;
    }
    const Image& icon = decoded.image;
    prepared.png = encode_png(resize_lanczos(icon, icon.width() * 2, icon.height() * 2), EXTRACTED_PNG_LEVEL);
    if (prepared.png.isEmpty()) prepared.error = "cannot encode the enlarged icon";
    return prepared;
}

}  // namespace

QString extracted_dir(const QString& app_dir) {
    return QDir(app_dir).filePath("images/extracted");
}

int extract_from_pkgs(const ExtractionRequest& request, Interaction& ui) {
    if (!may_write_into(request.app_dir, ui)) return 0;
    keep_image_memory_for_reuse();
    QString pkg_dir = request.pkg_dir;
    QStringList present = present_packages(pkg_dir);
    if (present.isEmpty()) {
        // The user is asked only when none of the packages is there; an incomplete set goes on
        // with a warning further down.
        const std::optional<QString> chosen =
            ui.ask_folder("Select your World of Tanks 'res\\packages' folder", pkg_dir);
        if (!chosen || chosen->isEmpty()) {
            ui.error("Error", "No PKG folder selected. Aborting extraction.");
            return 0;
        }
        pkg_dir = *chosen;
        present = present_packages(pkg_dir);
        if (present.isEmpty()) {
            ui.error("Error", "No gui-part*.pkg files found in the selected folder.\nAborting extraction.");
            return 0;
        }
    }
    if (present.size() < PKG_FILES.size()) {
        QStringList missing;
        for (const QString& name : PKG_FILES)
            if (!present.contains(name)) missing << name;
        ui.warning("Missing Files", "These PKG files were not found (will skip):\n" + missing.join('\n'));
    }

    const QString out_dir = extracted_dir(request.app_dir);
    if (!QDir().mkpath(out_dir)) {
        ui.error("Error", "Cannot create the folder:\n" + QDir::toNativeSeparators(out_dir));
        return 0;
    }

    // Both vectors must outlive `work`, whose threads read them through references; declared
    // earlier, they are destroyed after its destructor has waited for the running items.
    std::vector<Package> packages;
    std::vector<Member> members;
    for (const QString& name : present) {
        const QString path = QDir::toNativeSeparators(QDir(pkg_dir).filePath(name));
        auto zip = std::make_unique<ZipArchiveReader>();
        const ZipArchiveReader::OpenStatus status = zip->open(QDir(pkg_dir).filePath(name));
        if (status == ZipArchiveReader::OpenStatus::NotAnArchive) {
            ui.error("Invalid File",
                     QString("%1 is not a valid archive.").arg(QDir::toNativeSeparators(path)));
            return 0;
        }
        if (status != ZipArchiveReader::OpenStatus::Ok) {
            ui.error("Error",
                     QString("Failed to process %1: %2").arg(QDir::toNativeSeparators(path), zip->error()));
            return 0;
        }
        const qint64 count = zip->entry_count();
        for (qint64 i = 0; i < count; ++i) {
            const std::optional<QString> stored = zip->entry_name(i);
            if (!stored) {
                ui.error(
                    "Error",
                    QString("Failed to process %1: %2").arg(QDir::toNativeSeparators(path), zip->error()));
                return 0;
            }
            // The folder test needs '/' separators, while messages keep the name as stored.
            QString normalised = *stored;
            normalised.replace('\\', '/');
            if (!qualifies(normalised)) continue;
            // A name no folder can hold as a file is never written anywhere.
            const QString base_name = member_file_name(normalised);
            if (base_name.isEmpty()) {
                ui.warning("Warning",
                           QString("Failed to process %1: its name is no plain file name").arg(*stored));
                continue;
            }
            // packages.size() is the position this package gets when it is appended after the
            // loop: 0 for the first one opened.
            members.push_back({packages.size(), i, *stored, base_name});
        }
        packages.push_back({path, std::move(zip)});
    }

    const int total = static_cast<int>(members.size());
    QStringList written;
    // The helpers work from the list from here on, so neither vector may be changed after this
    // point.
    OrderedIconWork work(members.size(), batch_pool_size(), [&](size_t i) {
        return prepare_member(*packages[members[i].package].zip, members[i]);
    });
    for (int i = 0; i < total; ++i) {
        const Member& member = members[static_cast<size_t>(i)];
        // Reported before take(), which may block until a helper has finished this icon.
        if (request.progress) request.progress(i, total, member.base_name);
        const PreparedIcon prepared = work.take(static_cast<size_t>(i));
        // Only the base name is used, so icons from different folders or packages land side by
        // side in one folder.
        const QString out_path = QDir(out_dir).filePath(member.base_name);
        const QString error = prepared.error.isEmpty()
                                  ? write_file_whole(prepared.png, out_path, WriteFlush::ToSystem)
                                  : prepared.error;
        if (error.isEmpty())
            written << out_path;
        else
            ui.warning("Warning", QString("Failed to process %1: %2").arg(member.name, error));
    }

    // Reached when no entry qualified as well as when every one of them failed.
    if (written.isEmpty()) {
        ui.warning(
            "Warning",
            QString("No images extracted. Check if %1 exists in the PKG files.").arg(TARGET_FOLDERS.first()));
        return 0;
    }
    ui.info("Done", QString("Extraction complete.\n%1 images saved to:\n%2")
                        .arg(written.size())
                        .arg(QDir::toNativeSeparators(out_dir)));
    // `written` was filled in archive order; after sorting, the callback gets a list that does not
    // depend on which package held an icon.
    sort_by_code_point(written);
    if (request.on_complete) request.on_complete(written);
    return static_cast<int>(written.size());
}

}  // namespace tarrowind
