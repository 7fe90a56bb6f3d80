/*
 * Opens a ZIP archive through libzip from a path or from memory and hands out members only after
 * checking their size and CRC-32. Both open calls end in finish_open, which stores the handle and
 * sets the error text. Callers open first, then use indexes from 0 to entry_count() - 1.
 * entry_name and read share one lock because they work on the same libzip handle; opening does not
 * take it, so it must be done before threads share the reader.
 */
#include "core/packaging/zip_reader.h"

#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <algorithm>

namespace tarrowind {

namespace {

QString zip_error_text(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

QString zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text is copied before zip_error_fini, which may free the string behind it.
    QString text = zip_error_text(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

void ZipArchiveReader::Closer::operator()(zip* archive) const {
    // Discarding closes the archive without writing anything back.
    zip_discard(archive);
}

ZipArchiveReader::ZipArchiveReader() = default;
ZipArchiveReader::~ZipArchiveReader() = default;

ZipArchiveReader::OpenStatus ZipArchiveReader::finish_open(zip* archive, int code) {
    archive_.reset(archive);
    if (archive) {
        error_.clear();
        return OpenStatus::Ok;
    }
    error_ = zip_error_text(code);
    // Only these two codes mean the data itself is no usable ZIP; others, such as a missing file,
    // give Failed.
    return code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? OpenStatus::NotAnArchive : OpenStatus::Failed;
}

ZipArchiveReader::OpenStatus ZipArchiveReader::open(const QString& path) {
    archive_.reset();
    memory_.clear();
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    return finish_open(archive, code);
}

ZipArchiveReader::OpenStatus ZipArchiveReader::open_bytes(const QByteArray& archive_bytes) {
    // The old archive goes before memory_ changes, since one from an earlier open_bytes still
    // reads from that buffer.
    archive_.reset();
    memory_ = archive_bytes;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It does not copy the bytes either, so memory_
    // must stay unchanged while the archive is open.
    zip_source_t* source =
        zip_source_buffer_create(memory_.constData(), static_cast<zip_uint64_t>(memory_.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // A successful open takes over the source; after a failed one it still belongs to this
    // function.
    if (source && !archive) zip_source_free(source);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return finish_open(archive, code);
}

qint64 ZipArchiveReader::entry_count() const {
    return archive_ ? zip_get_num_entries(archive_.get(), 0) : 0;
}

std::optional<QString> ZipArchiveReader::entry_name(qint64 index) {
    std::lock_guard lock(read_lock_);
    // A negative index becomes a huge unsigned value, which libzip rejects as out of range.
    const char* raw = archive_ ? zip_get_name(archive_.get(), static_cast<zip_uint64_t>(index), 0) : nullptr;
    if (!raw) {
        error_ = archive_ ? QString::fromUtf8(zip_strerror(archive_.get())) : QStringLiteral("no archive");
        return std::nullopt;
    }
    return QString::fromUtf8(raw);
}

// Errors are returned in the result and leave error_ untouched. Bytes are filled in only after the
// last check, so a failed read carries none.
ZipMemberData ZipArchiveReader::read(qint64 index, qint64 limit) {
    std::lock_guard lock(read_lock_);
    ZipMemberData out;
    if (!archive_) {
        out.error = QStringLiteral("no archive");
        return out;
    }
    zip_t* archive = archive_.get();
    const auto at = static_cast<zip_uint64_t>(index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, at, 0, &st) != 0) {
        out.error = QString::fromUtf8(zip_strerror(archive));
        return out;
    }
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)) {
        out.error = QStringLiteral("the member's size or checksum is unknown");
        return out;
    }
    // The limit is inclusive: a member of exactly `limit` bytes passes.
    if (st.size > static_cast<zip_uint64_t>(limit)) {
        out.error = QStringLiteral("the member declares %1 bytes, more than the %2 bytes allowed")
                        .arg(st.size)
                        .arg(limit);
        return out;
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, at, 0), zip_fclose);
    if (!file) {
        out.error = QString::fromUtf8(zip_strerror(archive));
        return out;
    }
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_uint64_t done = 0;
    // zip_fread may deliver less than asked for, hence the loop. It either fills the uninitialised
    // buffer completely or returns an error; an empty member skips it.
    while (done < st.size) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + done, st.size - done);
        if (n < 0) {
            out.error = QString::fromUtf8(zip_file_strerror(file.get()));
            return out;
        }
        if (n == 0) {
            out.error = QStringLiteral("the member holds fewer bytes than its header declares");
            return out;
        }
        done += static_cast<zip_uint64_t>(n);
    }
    // One more byte must meet the end of the data: this also lets the archive library run its own checks.
    char extra = 0;
    const zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (more < 0) {
        out.error = QString::fromUtf8(zip_file_strerror(file.get()));
        return out;
    }
    if (more > 0) {
        out.error = QStringLiteral("the member holds more bytes than its header declares");
        return out;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qsizetype at_byte = 0; at_byte < bytes.size();) {
        // zlib takes a 32-bit length, so data goes in pieces of at most 1 GiB. Under the default
        // limit of 64 MiB one pass is enough; 2.5 GiB under a larger limit would take three.
        const auto chunk = static_cast<uInt>(std::min<qsizetype>(bytes.size() - at_byte, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData() + at_byte), chunk);
        at_byte += chunk;
    }
    // uLong can be 64 bits wide, while the stored checksum has 32.
    if (static_cast<uint32_t>(crc) != st.crc) {
        out.error = QStringLiteral("CRC error: the member's data does not match its checksum");
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace tarrowind
