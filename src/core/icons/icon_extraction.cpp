#include "core/icons/icon_extraction.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "core/icons/pool_size.h"
#include "core/support/allocator_tuning.h"
#include "core/image/image_io.h"
#include "core/icons/icon_extraction_pipeline.h"
#include "core/image/image_ops.h"

namespace tarrowind {

// Fastest compression: an extraction writes thousands of icons.
constexpr int EXTRACTED_PNG_LEVEL = 1;

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct Package {
    QString path;
    ZipHandle zip;
};

struct Member {
    size_t package;
    zip_uint64_t index;
    QString name;       // as stored in the archive
    QString base_name;  // after the last separator
};

QString zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QStringList present_packages(const QString& dir) {
    QStringList found;
    for (const QString& name : PKG_FILES)
        if (QFileInfo(QDir(dir).filePath(name)).isFile()) found << name;
    return found;
}

bool qualifies(const QString& normalised_name) {
    if (!normalised_name.endsWith(".png")) return false;
    return std::any_of(TARGET_FOLDERS.begin(), TARGET_FOLDERS.end(),
                       [&](const QString& prefix) { return normalised_name.startsWith(prefix); });
}

QByteArray read_member(zip_t* zip, zip_uint64_t index, QString& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = QString::fromUtf8(zip_strerror(zip));
        return {};
    }
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) {
        error = QString::fromUtf8(zip_strerror(zip));
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        error = got < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString("the member is truncated");
        bytes.clear();
    } else if (zip_fread(file, nullptr, 0) < 0) {  // a zero read at the end runs the checksum test
        error = QString::fromUtf8(zip_file_strerror(file));
        bytes.clear();
    }
    zip_fclose(file);
    return bytes;
}

// Reads one icon (under `zip_lock`: an archive handle serves one thread at a time), then decodes, doubles
// and encodes it.
PreparedIcon prepare_member(zip_t* zip, std::mutex& zip_lock, const Member& member) {
    PreparedIcon prepared;
    QByteArray bytes;
    {
        std::lock_guard lock(zip_lock);
        bytes = read_member(zip, member.index, prepared.error);
    }
    if (!prepared.error.isEmpty()) return prepared;
    const ImageLoadResult decoded = decode_image(bytes, member.base_name);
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
    keep_image_memory_for_reuse();
    QString pkg_dir = request.pkg_dir;
    QStringList present = present_packages(pkg_dir);
    if (present.isEmpty()) {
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

    std::vector<Package> packages;
    std::vector<Member> members;
    for (const QString& name : present) {
        const QString path = QDir::toNativeSeparators(QDir(pkg_dir).filePath(name));
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(QDir(pkg_dir).filePath(name)).constData(), ZIP_RDONLY, &code);
        if (!zip) {
            if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
                ui.error("Invalid File", QString("%1 is not a valid archive.").arg(path));
            else
                ui.error("Error", QString("Failed to process %1: %2").arg(path, zip_error_text(code)));
            return 0;
        }
        packages.push_back({path, ZipHandle(zip)});
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            if (!raw) {
                ui.error("Error", QString("Failed to process %1: %2").arg(path, zip_strerror(zip)));
                return 0;
            }
            const QString stored = QString::fromUtf8(raw);
            QString normalised = stored;
            normalised.replace('\\', '/');
            if (!qualifies(normalised)) continue;
            members.push_back({packages.size() - 1, static_cast<zip_uint64_t>(i), stored,
                               normalised.mid(normalised.lastIndexOf('/') + 1)});
        }
    }

    const int total = static_cast<int>(members.size());
    QStringList written;
    std::mutex zip_lock;
    OrderedIconWork work(members.size(), batch_pool_size(), [&](size_t i) {
        return prepare_member(packages[members[i].package].zip.get(), zip_lock, members[i]);
    });
    for (int i = 0; i < total; ++i) {
        const Member& member = members[static_cast<size_t>(i)];
        if (request.progress) request.progress(i, total, member.base_name);
        const PreparedIcon prepared = work.take(static_cast<size_t>(i));
        const QString out_path = QDir(out_dir).filePath(member.base_name);
        const QString error =
            prepared.error.isEmpty() ? write_file_whole(prepared.png, out_path) : prepared.error;
        if (error.isEmpty())
            written << out_path;
        else
            ui.warning("Warning", QString("Failed to process %1: %2").arg(member.name, error));
    }

    if (written.isEmpty()) {
        ui.warning(
            "Warning",
            QString("No images extracted. Check if %1 exists in the PKG files.").arg(TARGET_FOLDERS.first()));
        return 0;
    }
    ui.info("Done", QString("Extraction complete.\n%1 images saved to:\n%2")
                        .arg(written.size())
                        .arg(QDir::toNativeSeparators(out_dir)));
    written.sort();
    if (request.on_complete) request.on_complete(written);
    return static_cast<int>(written.size());
}

}  // namespace tarrowind
