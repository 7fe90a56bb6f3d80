#pragma once
// A minimal ZIP writer for stored (uncompressed) entries, streaming each entry's data from a device.
// It writes exactly what a .wotmod package needs: CRC-32 and sizes in both headers, no data descriptors,
// no extra fields except ZIP64 records once a size, offset or the entry count passes the 32-bit limits.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;

namespace tarrowind {

class ZipWriter {
  public:
    // Creates the archive file; a file of that name already there is an error, never truncated. Returns
    // an empty string or the error text.
    QString open(const QString& archive_path);

    // Appends one stored entry whose `size` bytes come from `source`. `name` uses "/" separators.
    QString add_entry(const QString& name, QIODevice& source, qint64 size, const QDateTime& modified);

    // Writes the central directory and the end record and closes the file, also when writing fails.
    QString finish();

    // Closes the file without finishing it (after an error).
    void abandon();

  private:
    struct Entry {
        QByteArray name;
        bool utf8 = false;
        uint16_t dos_time = 0, dos_date = 0;
        uint32_t crc = 0;
        uint64_t size = 0;
        uint64_t offset = 0;
    };

    QString write_bytes(const QByteArray& bytes);
    QString write_directory();
    QString file_error() const;

    QFile file_;
    uint64_t position_ = 0;
    std::vector<Entry> entries_;
};

// MS-DOS date and time fields of a local time, clamped to the years 1980..2107 the format can hold.
void to_dos_date_time(const QDateTime& local, uint16_t* dos_date, uint16_t* dos_time);

}  // namespace tarrowind
