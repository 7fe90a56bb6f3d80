/*
 * Opens ZIP archives through libzip, read-only, and hands out names, directory records and whole
 * members. Both open calls build a libzip source and end in open_source, which either stores the
 * archive handle or turns libzip's error into text and a status. Name, record and member lookups
 * then share that handle, and each takes the same lock, since a libzip handle is not made for
 * concurrent use. Member reads report their failures in their own result, while opening and
 * directory lookups leave theirs in the reader's error text.
 */
#include "core/packaging/zip_reader.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <string>

namespace tarrowind {

namespace {

QString zip_error_text(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

// One text for both ways damage is noticed, libzip's own check and the CRC computed here, so the
// message does not depend on which came first.
const QString& checksum_error() {
    static const QString text =
        QStringLiteral("the member fails its checksum: its data does not match its CRC-32");
    return text;
}

// What a failed read of a member says; the archive library's own CRC check speaks of damage too.
QString read_error_text(zip_file_t* file) {
    if (zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC) return checksum_error();
    return QString::fromUtf8(zip_file_strerror(file));
}

// zlib takes the length as a 32-bit uInt, so the data is fed in pieces of at most 1 GiB, the
// running CRC carried along: 2.5 GiB takes three calls. Empty input gives 0.
uint32_t crc_of(const QByteArray& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qsizetype at = 0; at < bytes.size();) {
        const auto chunk = static_cast<uInt>(std::min<qsizetype>(bytes.size() - at, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData() + at), chunk);
        at += chunk;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace

// Discarding frees the handle without writing anything back and, unlike zip_close, has no failure
// to report.
void ZipArchiveReader::Closer::operator()(zip* archive) const {
    zip_discard(archive);
}

ZipArchiveReader::ZipArchiveReader() = default;
ZipArchiveReader::~ZipArchiveReader() = default;

// Takes over both arguments: the source, which may be null when its creation failed, and the
// initialised error, which is finalised here.
ZipArchiveReader::OpenStatus ZipArchiveReader::open_source(zip_source_t* source, zip_error_t* error) {
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, error) : nullptr;
    // libzip owns the source only after a successful open; after a failed one it must be freed
    // here or it leaks.
    if (source && !archive) zip_source_free(source);
    archive_.reset(archive);
    // The code is copied out now because the error is finalised before the status is chosen.
    const int code = zip_error_code_zip(error);
    if (archive) {
        error_.clear();
    } else {
        error_ = zip_error_text(error);
    }
    zip_error_fini(error);
    if (archive) return OpenStatus::Ok;
    return code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? OpenStatus::NotAnArchive : OpenStatus::Failed;
}

zip_source* zip_file_source(const QString& path, zip_error* error) {
#ifdef _WIN32
    const std::wstring name = path.toStdWString();
    return zip_source_win32w_create(name.c_str(), 0, -1, error);
#else
    const QByteArray name = path.toUtf8();
    return zip_source_file_create(name.constData(), 0, -1, error);
#endif
}

ZipArchiveReader::OpenStatus ZipArchiveReader::open(const QString& path) {
    // The old handle goes first: it may still refer to the bytes in memory_, which the next line
    // drops.
    archive_.reset();
    memory_.clear();
    zip_error_t error;
    zip_error_init(&error);
    return open_source(zip_file_source(path, &error), &error);
}

ZipArchiveReader::OpenStatus ZipArchiveReader::open_bytes(const QByteArray& archive_bytes) {
    archive_.reset();
    // The source created below does not copy the bytes, so this member has to hold them unchanged
    // for as long as the archive is open.
    memory_ = archive_bytes;
    zip_error_t error;
    zip_error_init(&error);
    return open_source(
        zip_source_buffer_create(memory_.constData(), static_cast<zip_uint64_t>(memory_.size()), 0, &error),
        &error);
}

qint64 ZipArchiveReader::entry_count() const {
    return archive_ ? zip_get_num_entries(archive_.get(), 0) : 0;
}

std::optional<QString> ZipArchiveReader::entry_name(qint64 index) {
    std::lock_guard lock(read_lock_);
    const char* raw = archive_ ? zip_get_name(archive_.get(), static_cast<zip_uint64_t>(index), 0) : nullptr;
    if (!raw) {
        error_ = archive_ ? QString::fromUtf8(zip_strerror(archive_.get())) : QStringLiteral("no archive");
        return std::nullopt;
    }
    return QString::fromUtf8(raw);
}

std::optional<ZipMemberInfo> ZipArchiveReader::entry_info(qint64 index) {
    std::lock_guard lock(read_lock_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (!archive_ || zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        error_ = archive_ ? QString::fromUtf8(zip_strerror(archive_.get())) : QStringLiteral("no archive");
        return std::nullopt;
    }
    return ZipMemberInfo{QString::fromUtf8(st.name ? st.name : ""), st.size,
                         static_cast<uint16_t>(st.comp_method), st.crc};
}

// Checks run from cheap to costly: declared size, then length, then CRC. The bytes move into the
// result only after the last one, so a failure never returns partial data.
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
    // libzip marks which fields it filled in; without these two there is nothing to check the data
    // against.
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)) {
        out.error = QStringLiteral("the member's size or checksum is unknown");
        return out;
    }
    // Must stay ahead of the allocation below, which trusts the declared size. A size equal to the
    // limit passes: by default 67108864 bytes are read and 67108865 are refused.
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
    // One zip_fread may deliver less than asked for, so reading goes on until the declared size is
    // reached. An empty member skips the loop.
    while (done < st.size) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + done, st.size - done);
        if (n < 0) {
            out.error = read_error_text(file.get());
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
        out.error = read_error_text(file.get());
        return out;
    }
    if (more > 0) {
        out.error = QStringLiteral("the member holds more bytes than its header declares");
        return out;
    }
    if (crc_of(bytes) != st.crc) {
        out.error = checksum_error();
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

QString member_file_name(const QString& stored) {
    // The later separator of either kind wins: "res/gui\icon.png" has them at 3 and 7, so the name
    // starts at 8, "icon.png". With none, -1 + 1 keeps the whole string; a folder entry ending in
    // a separator gives an empty name.
    const QString name = stored.mid(std::max(stored.lastIndexOf('/'), stored.lastIndexOf('\\')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QChar(0x7f) || QStringView(u"<>:\"|?*").contains(c)) return {};
    return name;
}

}  // namespace tarrowind
