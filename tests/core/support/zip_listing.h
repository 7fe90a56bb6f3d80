#pragma once
// Reads ZIP archives in tests with libzip, the reader the program opens the game packages with, so the
// packages our own writer makes are checked by an independent reader on every platform.

#include <zip.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace tarrowind::testing {

// zip_open for a path of any letters: UTF-16 on Windows (its 8-bit names are those of the ANSI code
// page), the file system's encoding elsewhere. `error` receives the libzip error code.
zip_t* open_zip_file(const QString& path, int flags, int* error);

// The entry names in archive order, or nothing when the archive cannot be opened.
std::optional<QStringList> zip_entry_names(const QString& archive);
// Whether the archive opens with consistency checks and every entry reads back with a matching CRC-32.
bool zip_entries_intact(const QString& archive);
// Every entry's name and bytes, or nothing when the archive cannot be opened or an entry cannot be read.
std::optional<std::map<QString, QByteArray>> zip_entry_contents(const QString& archive);

}  // namespace tarrowind::testing
