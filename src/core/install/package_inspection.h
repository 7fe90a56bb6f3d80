#pragma once
// Looking inside a .wotmod package: its entries, thumbnails of its first textures, and what would keep the
// game from using it. The game reads a package as a stored ZIP archive of a res/ tree: a compressed
// entry, a folder entry, a name outside res/ (meta.xml, the package description, excepted; "." and ".."
// resolved, either separator), a name holding a NUL byte, a size claim larger than the data, entries
// sharing one data block, a DDS texture that cannot be decoded, a damaged entry or the same name twice
// each keep it from loading.
//
// Whatever the package, an inspection takes bounded memory and time: each data block is read at most
// once, only the first few textures get a thumbnail, and after its work budget (bytes read, seconds) or a
// cancel the remaining entries are listed as not checked.
//
// Threads: inspect_package touches no shared state and may run on any thread.

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/image/image.h"
#include "core/image/image_load_result.h"

namespace tarrowind {

// Entries larger than this are neither decoded nor checked against their CRC-32.
constexpr uint64_t INSPECT_MEMBER_CAP = 64ull * 1024 * 1024;
// Longest side of a texture thumbnail.
constexpr int INSPECT_THUMBNAIL_SIZE = 96;

struct InspectLimits {
    int thumbnails = 48;                     // textures given a thumbnail, in archive order
    uint64_t bytes = 1024ull * 1024 * 1024;  // entry bytes read and checked
    std::chrono::milliseconds time{20000};   // after this the rest is not checked
    std::function<bool()> cancelled;         // asked between entries
};

struct PackageEntry {
    QString name;
    uint64_t size = 0;
    bool stored = true;
    bool checked = false;            // read whole and its checksum compared (folders: always)
    bool texture = false;            // a DDS or PNG entry
    std::optional<Image> thumbnail;  // the first textures that decode
};

struct PackageFinding {
    enum class Kind {
        Compressed,
        Folder,
        OutsideRes,
        NulInName,
        SizeClaim,
        SharedData,
        UndecodableDds,
        Damaged,
        Duplicate
    };
    Kind kind;
    QString entry;
    QString text;  // one line for the user
};

struct PackageInspection {
    QString error;  // empty when the archive could be read; otherwise one line for the user
    std::vector<PackageEntry> entries;
    std::vector<PackageFinding> findings;
    int not_checked = 0;  // entries left when the budget ran out or the inspection was cancelled
    bool cancelled = false;
    bool game_can_load() const { return error.isEmpty() && findings.empty() && not_checked == 0; }
};

// (done, total, entry name), before each entry is checked.
using InspectProgress = std::function<void(int done, int total, const QString& name)>;

PackageInspection inspect_package(const QString& path, const InspectProgress& progress = {},
                                  const InspectLimits& limits = {});

// One texture of a package decoded at full size, for a closer look; an error text when it cannot be.
ImageLoadResult read_package_texture(const QString& path, const QString& entry_name);

// "Stored" or "Compressed"; sizes as "12.3 KB".
QString storage_text(const PackageEntry& entry);
QString size_text(uint64_t bytes);

// The inspection as the command line prints it and the window's summary shows it: one line per entry,
// then the findings, then the verdict.
QStringList inspection_report(const QString& package_name, const PackageInspection& inspection);
QString inspection_verdict(const PackageInspection& inspection);

}  // namespace tarrowind
