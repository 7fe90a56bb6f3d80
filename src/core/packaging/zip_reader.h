#pragma once
// Reading members of ZIP archives (the game's packages, .wotmod packages) without trusting them: the
// central directory is listed as it stands (so an inspection sees folder entries, compression and
// duplicate names), every member read is checked against the sizes and the CRC-32 its headers declare,
// and a member larger than a limit is refused before any memory is taken for it.
//
// Threads: one reader may be used from several threads; directory and member reads are serialised inside.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct zip;
struct zip_source;
struct zip_error;

namespace tarrowind {

// The largest uncompressed member read into memory by default. The game's icons and insignia textures are
// far below it; a member declaring more is refused, whatever its compressed size.
inline constexpr qint64 ZIP_MEMBER_SIZE_LIMIT = qint64(64) << 20;

// A libzip source over the file at `path`, for reading or writing. The name goes to the system as it is
// spelt: UTF-16 on Windows (its 8-bit names are those of the ANSI code page, which cannot spell most
// letters), UTF-8 elsewhere. Null with `error` set when the file cannot be opened.
zip_source* zip_file_source(const QString& path, zip_error* error);

// A member as the central directory gives it.
struct ZipMemberInfo {
    QString name;  // as stored, decoded as UTF-8
    uint64_t size = 0;
    uint16_t method = 0;  // 0 = stored
    uint32_t crc = 0;
    bool is_folder() const { return name.endsWith('/') || name.endsWith('\\'); }
    bool is_stored() const { return method == 0; }
};

struct ZipMemberData {
    QByteArray bytes;
    QString error;  // empty when the member was read whole and its CRC matched
    bool ok() const { return error.isEmpty(); }
};

class ZipArchiveReader {
  public:
    enum class OpenStatus { Ok, NotAnArchive, Failed };

    ZipArchiveReader();
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    // Opens an archive file (its path may hold any letters), or an archive held in memory (the reader
    // keeps its own copy). NotAnArchive for a file that is no ZIP archive or whose directory is
    // inconsistent; error() says why.
    OpenStatus open(const QString& path);
    OpenStatus open_bytes(const QByteArray& archive);
    const QString& error() const { return error_; }

    // Entries in archive order; a name or record is absent (and error() set) when the archive cannot give it.
    qint64 entry_count() const;
    std::optional<QString> entry_name(qint64 index);
    std::optional<ZipMemberInfo> entry_info(qint64 index);

    // The member's bytes, or an error when it declares more than `limit` bytes, cannot be read, holds
    // more or fewer bytes than declared, or fails its CRC-32 checksum.
    ZipMemberData read(qint64 index, qint64 limit = ZIP_MEMBER_SIZE_LIMIT);

  private:
    OpenStatus open_source(zip_source* source, zip_error* error);

    struct Closer {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, Closer> archive_;
    QByteArray memory_;  // the archive bytes behind open_bytes
    QString error_;
    std::mutex read_lock_;
};

// The file name a member is written under when extracted: its last path component ('/' or '\' separate),
// or an empty string when that is no plain file name every file system takes (empty, "." or "..", a
// control character or one of <>:"|?*, which on Windows would name a device stream or fail).
QString member_file_name(const QString& stored);

}  // namespace tarrowind
