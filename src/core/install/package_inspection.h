#pragma once
// Looking inside a .wotmod package: its entries, a thumbnail of every texture, and what would keep the
// game from using it. The game reads a package as a stored ZIP archive of a res/ tree: a compressed
// entry, a folder entry, a name outside res/ (meta.xml, the package description, excepted), a DDS
// texture that cannot be decoded, a damaged entry or the same name twice each keep it from loading.
//
// Threads: inspect_package touches no shared state and may run on any thread.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/image/image.h"

namespace tarrowind {

// Entries larger than this are neither decoded nor checked against their CRC-32.
constexpr uint64_t INSPECT_MEMBER_CAP = 256ull * 1024 * 1024;
// Longest side of a texture thumbnail.
constexpr int INSPECT_THUMBNAIL_SIZE = 96;

struct PackageEntry {
    QString name;
    uint64_t size = 0;
    bool stored = true;
    std::optional<Image> thumbnail;  // DDS and PNG entries that decode
};

struct PackageFinding {
    enum class Kind { Compressed, Folder, OutsideRes, UndecodableDds, Damaged, Duplicate };
    Kind kind;
    QString entry;
    QString text;  // one line for the user
};

struct PackageInspection {
    QString error;  // empty when the archive could be read; otherwise one line for the user
    std::vector<PackageEntry> entries;
    std::vector<PackageFinding> findings;
    bool game_can_load() const { return error.isEmpty() && findings.empty(); }
};

// (done, total, entry name), before each entry is checked.
using InspectProgress = std::function<void(int done, int total, const QString& name)>;

PackageInspection inspect_package(const QString& path, const InspectProgress& progress = {});

// "Stored" or "Compressed"; sizes as "12.3 KB".
QString storage_text(const PackageEntry& entry);
QString size_text(uint64_t bytes);

// The inspection as the command line prints it and the window's summary shows it: one line per entry,
// then the findings, then the verdict.
QStringList inspection_report(const QString& package_name, const PackageInspection& inspection);
QString inspection_verdict(const PackageInspection& inspection);

}  // namespace tarrowind
