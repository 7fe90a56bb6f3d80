/*
 * Reads ZIP archives through libzip: open records the details of the entries, and read later
 * fetches the content of one of them by its index and verifies it. open has to succeed before read
 * is of use, and it may be called again to switch to another archive. Both return an empty string
 * on success and the reason otherwise.
 */
#include "core/install/package_reader.h"

#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <algorithm>

namespace tarrowind {

// Owns the libzip handle. zip_discard closes it without writing anything back.
struct PackageReader::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

namespace {

// For a failed zip_open, where there is no handle to ask for the message. The text is copied
// before zip_error_fini frees what the error holds.
QString zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

}  // namespace

PackageReader::PackageReader() = default;
// Defined where Archive is complete, as destroying an owning pointer such as std::unique_ptr
// requires.
PackageReader::~PackageReader() = default;

QString PackageReader::open(const QString& path) {
    // Clears what an earlier call left, so a failed open does not show the previous archive's
    // entries.
    archive_.reset();
    members_.clear();
    not_a_zip_ = false;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        not_a_zip_ = code == ZIP_ER_NOZIP;
        return zip_error_text(code);
    }
    // The handle gets its owner before the loop, so the early return inside it leaks nothing.
    archive_ = std::make_unique<Archive>();
    archive_->zip = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Entries are stored in archive order without gaps, because read passes an index into members_
    // straight on to libzip.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0)
            return QString::fromUtf8(zip_strerror(zip));
        ZipMemberInfo info;
        info.name = QString::fromUtf8(stat.name ? stat.name : "");
        info.size = stat.size;
        info.method = static_cast<uint16_t>(stat.comp_method);
        info.crc = stat.crc;
        members_.push_back(std::move(info));
    }
    return {};
}

// On every failure `out` is left empty, so callers never see partial or unverified bytes.
QString PackageReader::read(size_t index, uint64_t cap, QByteArray* out) const {
    out->clear();
    if (!archive_ || index >= members_.size()) return QStringLiteral("no such entry");
    const ZipMemberInfo& info = members_[index];
    // Checked before the buffer is resized, so an announced size above the cap never leads to an
    // allocation.
    if (info.size > cap) return QStringLiteral("it is larger than %1 MB").arg(cap / (1024 * 1024));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive_->zip, index, 0),
                                                           zip_fclose);
    if (!file) return QString::fromUtf8(zip_strerror(archive_->zip));
    out->resize(static_cast<qsizetype>(info.size));
    uint64_t done = 0;
    while (done < info.size) {
        // zip_fread may deliver less than asked for, hence the loop. An early end of data leaves
        // it through n == 0 and is caught by the size check below.
        const zip_int64_t n = zip_fread(file.get(), out->data() + done, info.size - done);
        if (n < 0) {
            const QString error = QString::fromUtf8(zip_file_strerror(file.get()));
            out->clear();
            return error;
        }
        if (n == 0) break;
        done += static_cast<uint64_t>(n);
    }
    // One byte more than announced means the header lied about the size.
    char extra = 0;
    if (done != info.size || zip_fread(file.get(), &extra, 1) != 0) {
        out->clear();
        return QStringLiteral("its size does not match its header");
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t at = 0; at < done;) {
        // zlib takes the length as a uInt, so larger content is fed in pieces of at most 1 GiB. An
        // empty entry skips the loop and keeps the starting value 0.
        const uInt chunk = static_cast<uInt>(std::min<uint64_t>(done - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out->constData() + at), chunk);
        at += chunk;
    }
    // uLong can be 64 bits wide while the header's value has 32, hence the cast.
    if (static_cast<uint32_t>(crc) != info.crc) {
        out->clear();
        return QStringLiteral("its CRC-32 does not match its header");
    }
    return {};
}

}  // namespace tarrowind
