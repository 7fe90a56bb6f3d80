/*
 * Writes ZIP archives whose entries are stored uncompressed, switching to ZIP64 fields where a
 * size, offset or count outgrows the classic ones. Entries go to the file one after another, each
 * as a local header followed by its data, while a record of each is kept in memory. Finishing
 * writes those records as the central directory, so the archive is unreadable as a ZIP until then.
 * The order is open, add entries, then finish, or abandon after a failure. A running position
 * supplies the offsets that the directory stores.
 */
#include "core/packaging/zip_writer.h"

#include <zlib.h>

#include <QIODevice>
#include <limits>

#include "core/packaging/zip_format.h"
#include "core/support/file_read.h"

namespace tarrowind {

namespace {

using namespace zip_format;
constexpr uint16_t ZIP64_EXTRA_ID = 0x0001;
constexpr uint16_t FLAG_UTF8 = 1u << 11;
constexpr uint16_t VERSION_DEFAULT = 20;
constexpr uint16_t VERSION_ZIP64 = 45;
constexpr uint32_t MAX32 = 0xFFFFFFFFu;
constexpr uint16_t MAX16 = 0xFFFFu;
// Both the size of one read and the limit up to which a file's CRC is known before its header is
// written.
constexpr qint64 CHUNK = 1 << 20;

// Builds a record field by field, low byte first whatever the machine's byte order, as ZIP
// requires: u32(0x04034b50) appends 50 4b 03 04.
class Bytes {
  public:
    Bytes& u16(uint16_t v) {
        for (int i = 0; i < 2; ++i) b_.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b_.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) b_.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& raw(const QByteArray& s) {
        b_.append(s);
        return *this;
    }
    const QByteArray& bytes() const { return b_; }

  private:
    QByteArray b_;
};

bool is_ascii(const QByteArray& utf8) {
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// All ones in a 32-bit field tells readers to look in the ZIP64 data, so a value of exactly
// 0xFFFFFFFF also counts as too large.
uint32_t clamp32(uint64_t v) {
    return v >= MAX32 ? MAX32 : static_cast<uint32_t>(v);
}

}  // namespace

// The year has 7 bits counted from 1980 and seconds are kept in steps of two, so dates outside
// 1980 to 2107 are moved to the nearest end. 2024-03-05 14:30:45 gives date 44<<9 | 3<<5 | 5 =
// 22629 and time 14<<11 | 30<<5 | 22 = 29654.
void to_dos_date_time(const QDateTime& local, uint16_t* dos_date, uint16_t* dos_time) {
    QDate d = local.date();
    QTime t = local.time();
    if (!d.isValid() || d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        t = QTime(23, 59, 58);
    }
    *dos_date = static_cast<uint16_t>(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    *dos_time = static_cast<uint16_t>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

QString ZipWriter::file_error() const {
    return file_.errorString();
}

QString ZipWriter::open(const QString& archive_path) {
    file_.setFileName(archive_path);
    // NewOnly makes opening fail when the file exists, so the caller has to remove remains
    // beforehand.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file_error();
    position_ = 0;
    entries_.clear();
    return {};
}

// Everything appended to the archive goes through here, because position_ must match the file's
// end for the stored offsets to be right.
QString ZipWriter::write_bytes(const QByteArray& bytes) {
    if (QString err = write_all(file_, bytes); !err.isEmpty()) return err;
    position_ += static_cast<uint64_t>(bytes.size());
    return {};
}

// Reads exactly `size` bytes from the source. After an error the file may hold part of an entry,
// so the caller should abandon the archive rather than add more or finish it.
QString ZipWriter::add_entry(const QString& name, QIODevice& source, qint64 size, const QDateTime& modified) {
    Entry e;
    e.name = name.toUtf8();
    // The length field has 16 bits and counts UTF-8 bytes, not characters; 65535 bytes still fit.
    if (e.name.size() > MAX16) return QStringLiteral("%1: name too long for a ZIP entry").arg(name.left(80));
    e.utf8 = !is_ascii(e.name);
    e.size = static_cast<uint64_t>(size);
    e.offset = position_;
    to_dos_date_time(modified, &e.dos_date, &e.dos_time);
    const bool zip64 = e.size >= MAX32;

    // Data that fits one chunk is read before the header, so its CRC goes straight in. Larger files are
    // streamed and their CRC is patched into the header afterwards.
    QByteArray buffer(static_cast<qsizetype>(std::min<qint64>(CHUNK, std::max<qint64>(size, 1))),
                      Qt::Uninitialized);
    // A short read is an error because the header has already promised `size` bytes, or is about
    // to.
    auto read_chunk = [&](qint64 want, qint64* got) -> QString {
        *got = source.read(buffer.data(), want);
        if (*got < 0) return source.errorString();
        if (*got < want) return QStringLiteral("%1: file changed while it was being packed").arg(name);
        return {};
    };
    qint64 got = 0;
    if (QString err = read_chunk(std::min<qint64>(size, CHUNK), &got); !err.isEmpty()) return err;
    uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(buffer.constData()),
                      static_cast<uInt>(got));
    const bool whole = got == size;

    Bytes h;
    h.u32(LOCAL_HEADER_SIG)
        .u16(zip64 ? VERSION_ZIP64 : VERSION_DEFAULT)
        .u16(e.utf8 ? FLAG_UTF8 : 0)
        .u16(0)
        .u16(e.dos_time)
        .u16(e.dos_date)
        .u32(whole ? static_cast<uint32_t>(crc) : 0)
        .u32(clamp32(e.size))
        .u32(clamp32(e.size))
        .u16(static_cast<uint16_t>(e.name.size()))
        .u16(zip64 ? 20 : 0)
        .raw(e.name);
    // The extra field is 2 + 2 + 8 + 8 = 20 bytes, the length given in the header above. Both
    // sizes are equal because the data is stored.
    if (zip64) h.u16(ZIP64_EXTRA_ID).u16(16).u64(e.size).u64(e.size);
    if (QString err = write_bytes(h.bytes()); !err.isEmpty()) return err;
    if (QString err = write_bytes(QByteArray::fromRawData(buffer.constData(), got)); !err.isEmpty())
        return err;

    // A file of 2500000 bytes is read as 1048576 bytes before the header, then 1048576 and 402848
    // here.
    for (qint64 remaining = size - got; remaining > 0; remaining -= got) {
        if (QString err = read_chunk(std::min<qint64>(remaining, CHUNK), &got); !err.isEmpty()) return err;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), static_cast<uInt>(got));
        if (QString err = write_bytes(QByteArray::fromRawData(buffer.constData(), got)); !err.isEmpty())
            return err;
    }
    e.crc = static_cast<uint32_t>(crc);

    if (!whole) {
        const qint64 end = file_.pos();
        Bytes crc_bytes;
        crc_bytes.u32(e.crc);
        // The CRC follows the signature (4 bytes) and five 16-bit fields: version, flags, method,
        // time and date, so it lies at 4 + 10 = 14.
        if (!file_.seek(static_cast<qint64>(e.offset) + 14)) return file_error();
        // Written past write_bytes on purpose: these four bytes replace the placeholder, and
        // counting them would shift every later offset.
        if (QString err = write_all(file_, crc_bytes.bytes()); !err.isEmpty()) return err;
        // Without going back to the end, the next header would overwrite this entry's data.
        if (!file_.seek(end)) return file_error();
    }

    entries_.push_back(std::move(e));
    return {};
}

QString ZipWriter::finish() {
    // Closed on every way out: Windows refuses to remove a file that is still open.
    QString err = write_directory();
    if (err.isEmpty()) err = flush_all(file_);
    file_.close();
    // Closing can bring up a late write error; it is reported only if nothing failed earlier, so
    // the first cause is kept.
    if (err.isEmpty() && file_.error() != QFileDevice::NoError) err = file_error();
    return err;
}

QString ZipWriter::write_directory() {
    const uint64_t cd_offset = position_;
    for (const Entry& e : entries_) {
        const bool big_size = e.size >= MAX32;
        const bool big_offset = e.offset >= MAX32;
        Bytes extra;
        // Only values whose 32-bit field is saturated go in, sizes before offset, as readers
        // expect. A small file beyond 4 GiB has just the offset: 8 bytes, and 4 + 8 = 12 with the
        // extra field's own header.
        if (big_size) extra.u64(e.size).u64(e.size);
        if (big_offset) extra.u64(e.offset);
        const bool zip64 = big_size || big_offset;
        Bytes c;
        c.u32(CENTRAL_HEADER_SIG)
            .u16(zip64 ? VERSION_ZIP64 : VERSION_DEFAULT)
            .u16(zip64 ? VERSION_ZIP64 : VERSION_DEFAULT)
            .u16(e.utf8 ? FLAG_UTF8 : 0)
            .u16(0)
            .u16(e.dos_time)
            .u16(e.dos_date)
            .u32(e.crc)
            .u32(clamp32(e.size))
            .u32(clamp32(e.size))
            .u16(static_cast<uint16_t>(e.name.size()))
            .u16(zip64 ? static_cast<uint16_t>(4 + extra.bytes().size()) : 0)
            .u16(0)  // comment length
            .u16(0)  // disk number
            .u16(0)  // internal attributes
            .u32(0)  // external attributes
            .u32(clamp32(e.offset))
            .raw(e.name);
        if (zip64) c.u16(ZIP64_EXTRA_ID).u16(static_cast<uint16_t>(extra.bytes().size())).raw(extra.bytes());
        if (QString err = write_bytes(c.bytes()); !err.isEmpty()) return err;
    }
    const uint64_t cd_size = position_ - cd_offset;
    const uint64_t count = entries_.size();

    Bytes tail;
    // One value at its limit is enough to need the ZIP64 end record; 65535 entries already count,
    // as that number is the marker.
    if (count >= MAX16 || cd_size >= MAX32 || cd_offset >= MAX32) {
        const uint64_t zip64_end_offset = position_;
        tail.u32(ZIP64_END_SIG)
            .u64(44)
            .u16(VERSION_ZIP64)
            .u16(VERSION_ZIP64)
            .u32(0)
            .u32(0)
            .u64(count)
            .u64(count)
            .u64(cd_size)
            .u64(cd_offset);
        // Readers look for the locator directly before the classic end record, and it leads them
        // to the ZIP64 one.
        tail.u32(ZIP64_LOCATOR_SIG).u32(0).u64(zip64_end_offset).u32(1);
    }
    const uint16_t count16 = count >= MAX16 ? MAX16 : static_cast<uint16_t>(count);
    tail.u32(END_SIG)
        .u16(0)
        .u16(0)
        .u16(count16)
        .u16(count16)
        .u32(clamp32(cd_size))
        .u32(clamp32(cd_offset))
        .u16(0);
    return write_bytes(tail.bytes());
}

// Leaves an incomplete file without a directory on disk; removing it is up to the caller, which
// can do so once it is closed.
void ZipWriter::abandon() {
    file_.close();
}

}  // namespace tarrowind
