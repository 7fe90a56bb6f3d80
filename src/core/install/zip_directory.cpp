/*
 * Reads a ZIP archive's central directory straight from the file's bytes. read_zip_directory
 * searches the file's tail for the end record, follows it to the ZIP64 record when the values call
 * for that, checks the directory's bounds and only then loads it whole. It walks the headers in
 * order and visits each distinct local header to work out where the data ends. The result is
 * either the full list of entries or an error with no entries.
 */
#include "core/install/zip_directory.h"

#include <QFile>
#include <QHash>
#include <algorithm>

#include "core/packaging/zip_format.h"

namespace tarrowind {

namespace {

using namespace zip_format;
constexpr qint64 END_RECORD_SIZE = 22;
constexpr qint64 LOCAL_HEADER_SIZE = 30;
constexpr qint64 CENTRAL_HEADER_SIZE = 46;

// Little-endian read: bytes 34 12 with width 2 give 0x1234. The caller must make sure that at +
// width lies within `bytes`.
uint64_t le(const QByteArray& bytes, qint64 at, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// Gives an empty array for a negative position and a short one near the end of the file, so
// callers compare the size before using the bytes.
QByteArray read_at(QFile& file, qint64 at, qint64 size) {
    if (at < 0 || size < 0 || !file.seek(at)) return {};
    return file.read(size);
}

// Replaces the sizes and offset that the directory marks as "in the ZIP64 field" by that field's values.
void apply_zip64_extra(const QByteArray& extra, ZipDirectoryEntry& entry) {
    for (qint64 at = 0; at + 4 <= extra.size();) {
        const auto id = le(extra, at, 2);
        const auto length = qint64(le(extra, at + 2, 2));
        const qint64 end = std::min<qint64>(at + 4 + length, extra.size());
        if (id == 0x0001) {
            qint64 field = at + 4;
            // The field holds 8-byte values only for the members marked 0xffffffff, in this order.
            // If just local_offset is marked, the first 8 bytes are the offset, so `field` must
            // not advance for unmarked ones.
            for (uint64_t* value : {&entry.size, &entry.compressed_size, &entry.local_offset}) {
                if (*value != 0xffffffffu) continue;
                if (field + 8 > end) break;
                *value = le(extra, field, 8);
                field += 8;
            }
            return;
        }
        at = end;
    }
}

}  // namespace

ZipDirectory read_zip_directory(const QString& path) {
    ZipDirectory out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = file.errorString();
        return out;
    }
    const qint64 file_size = file.size();
    // The end record closes with a comment of at most 65535 bytes, so it must start within this
    // tail.
    const qint64 tail_size = std::min<qint64>(file_size, END_RECORD_SIZE + 0xffff);
    const QByteArray tail = read_at(file, file_size - tail_size, tail_size);
    qint64 end_at = -1;
    for (qint64 at = tail.size() - END_RECORD_SIZE; at >= 0 && end_at < 0; --at)
        if (le(tail, at, 4) == END_SIG) end_at = at;
    if (end_at < 0) {
        out.error = QStringLiteral("its end record is missing");
        return out;
    }
    uint64_t count = le(tail, end_at + 10, 2);
    uint64_t directory_size = le(tail, end_at + 12, 4);
    uint64_t directory_offset = le(tail, end_at + 16, 4);
    const qint64 end_in_file = file_size - tail_size + end_at;
    // These maximum values point to a ZIP64 record. Without a locator they are taken literally, so
    // 65535 entries in a plain archive still work.
    if (count == 0xffff || directory_size == 0xffffffffu || directory_offset == 0xffffffffu) {
        const QByteArray locator = read_at(file, end_in_file - 20, 20);
        if (locator.size() == 20 && le(locator, 0, 4) == ZIP64_LOCATOR_SIG) {
            // The clamp keeps a huge offset from turning negative in the cast.
            const QByteArray end64 =
                read_at(file, qint64(std::min<uint64_t>(le(locator, 8, 8), INT64_MAX)), 56);
            if (end64.size() != 56 || le(end64, 0, 4) != ZIP64_END_SIG) {
                out.error = QStringLiteral("its ZIP64 end record is missing");
                return out;
            }
            count = le(end64, 32, 8);
            directory_size = le(end64, 40, 8);
            directory_offset = le(end64, 48, 8);
        }
    }
    // The offset is compared first, so the subtraction cannot wrap.
    if (directory_size > uint64_t(ZIP_DIRECTORY_LIMIT) || directory_offset > uint64_t(file_size) ||
        directory_size > uint64_t(file_size) - directory_offset) {
        out.error = QStringLiteral("its central directory lies outside the file or is too large");
        return out;
    }
    out.directory_offset = directory_offset;
    const QByteArray directory = read_at(file, qint64(directory_offset), qint64(directory_size));
    if (directory.size() != qint64(directory_size)) {
        out.error = file.errorString();
        return out;
    }
    // Offsets with no valid header are remembered too, as 0, so entries repeating an offset cause
    // no further reads.
    QHash<uint64_t, uint64_t> header_sizes;  // local header offset -> its length with name and extra field
    for (qint64 at = 0;
         at + CENTRAL_HEADER_SIZE <= directory.size() && le(directory, at, 4) == CENTRAL_HEADER_SIG;) {
        const qint64 name_length = qint64(le(directory, at + 28, 2));
        const qint64 extra_length = qint64(le(directory, at + 30, 2));
        const qint64 comment_length = qint64(le(directory, at + 32, 2));
        const qint64 next = at + CENTRAL_HEADER_SIZE + name_length + extra_length + comment_length;
        if (next > directory.size()) break;
        ZipDirectoryEntry entry;
        entry.compressed_size = le(directory, at + 20, 4);
        entry.size = le(directory, at + 24, 4);
        entry.local_offset = le(directory, at + 42, 4);
        entry.raw_name = directory.mid(at + CENTRAL_HEADER_SIZE, name_length);
        apply_zip64_extra(directory.mid(at + CENTRAL_HEADER_SIZE + name_length, extra_length), entry);
        auto known = header_sizes.constFind(entry.local_offset);
        if (known == header_sizes.constEnd()) {
            const QByteArray local = entry.local_offset < uint64_t(file_size)
                                         ? read_at(file, qint64(entry.local_offset), LOCAL_HEADER_SIZE)
                                         : QByteArray();
            // The name and extra lengths come from the local header, since its extra field may
            // differ in length from the directory's copy.
            const uint64_t header = local.size() == LOCAL_HEADER_SIZE && le(local, 0, 4) == LOCAL_HEADER_SIG
                                        ? LOCAL_HEADER_SIZE + le(local, 26, 2) + le(local, 28, 2)
                                        : 0;
            known = header_sizes.insert(entry.local_offset, header);
        }
        // Offset 100, a 9-byte name, no extra field and 500 bytes of data give 100 + 39 + 500 =
        // 639. A sum that would overflow leaves data_end at 0.
        if (*known != 0 && entry.compressed_size <= UINT64_MAX - entry.local_offset - *known)
            entry.data_end = entry.local_offset + *known + entry.compressed_size;
        out.entries.push_back(std::move(entry));
        at = next;
    }
    // Also catches a walk that broke off early at a bad signature or a header running past the
    // directory.
    if (out.entries.size() != count) {
        out.error =
            QStringLiteral("its central directory lists %1 of %2 entries").arg(out.entries.size()).arg(count);
        out.entries.clear();
    }
    return out;
}

}  // namespace tarrowind
