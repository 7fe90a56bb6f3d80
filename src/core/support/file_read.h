#pragma once
// Reading and writing whole files safely. Every reader of a user's file goes through read_regular_file, so
// that a device (/dev/zero), a named pipe or a folder given as input is refused at once instead of filling
// memory or blocking forever, and a file above the reader's size limit is refused before it is read.
// write_file_checked writes through a temporary file and only replaces the target when every byte was
// written, so a full disk leaves the old file in place and the error names the path.

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace tarrowind {

struct FileRead {
    QByteArray bytes;
    QString error;  // empty on success; otherwise names the file and the reason
    bool ok() const { return error.isEmpty(); }
};

// Limits of the readers: pictures and textures, JSON documents and small text files.
constexpr qint64 MAX_PICTURE_FILE_BYTES = qint64(512) << 20;
constexpr qint64 MAX_JSON_FILE_BYTES = qint64(64) << 20;
// The game's version.xml holds a few hundred bytes; the change log is a text a person writes.
constexpr qint64 MAX_VERSION_XML_BYTES = qint64(64) << 10;
constexpr qint64 MAX_CHANGE_LOG_BYTES = qint64(4) << 20;

FileRead read_regular_file(const QString& path, qint64 max_bytes);

// Whether a write waits until the file is on the disk. Files that a run makes by the thousand and can make
// again (extracted and rendered icons) only hand their bytes to the system: they still appear whole or not
// at all, and waiting for the disk once per file took longer than making them.
enum class WriteFlush { ToDisk, ToSystem };

// Writes all `size` bytes to an open file; empty on success, otherwise the system's reason. Qt reports a
// write cut short (a full disk, a file size limit) as "Unknown error": the rest is then written again, which
// meets the system's own error.
QString write_all(QFileDevice& file, const char* data, qint64 size);
inline QString write_all(QFileDevice& file, const QByteArray& bytes) {
    return write_all(file, bytes.constData(), bytes.size());
}

// Flushes Qt's buffer to the system; empty on success, otherwise the system's reason, as write_all.
QString flush_all(QFileDevice& file);

// Empty on success, otherwise the system's reason alone; the target is untouched on failure.
QString write_whole_file(const QByteArray& bytes, const QString& path, WriteFlush flush = WriteFlush::ToDisk);

// Empty on success, otherwise "Cannot write {path}: {reason}"; the target is untouched on failure.
QString write_file_checked(const QByteArray& bytes, const QString& path,
                           WriteFlush flush = WriteFlush::ToDisk);

// A write beyond the process's file size limit fails with "File too large" instead of ending the program
// (the signal the system sends by default), so every writer reports it and cleans up as on a full disk.
// Called once at the start of each program.
void report_oversized_writes_as_errors();

}  // namespace tarrowind
