#pragma once
// The layout of a ZIP archive as its central directory records it, read without trusting it: the raw
// name bytes (a NUL byte inside a name is kept, where the archive library's names end at it), where each
// member's local header lies and where its data would end. The inspection uses it to find members that
// share one data block and members that claim more data than the file holds.
//
// Threads: read_zip_directory touches no shared state.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace tarrowind {

// A central directory larger than this is not read; no package the game loads comes near it.
inline constexpr qint64 ZIP_DIRECTORY_LIMIT = qint64(256) << 20;

struct ZipDirectoryEntry {
    QByteArray raw_name;
    uint64_t local_offset = 0;
    uint64_t compressed_size = 0;
    uint64_t size = 0;
    // Where the member's data ends (local header, name, extra field and compressed data); 0 when the local
    // header is not where the directory says.
    uint64_t data_end = 0;
};

struct ZipDirectory {
    std::vector<ZipDirectoryEntry> entries;  // in directory order, as the archive library lists them
    uint64_t directory_offset = 0;           // member data must end before the directory begins
    QString error;                           // empty when the directory was read
};

ZipDirectory read_zip_directory(const QString& path);

}  // namespace tarrowind
