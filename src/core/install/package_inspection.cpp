/*
 * Checks a package entry by entry and turns the result into text. inspect_package reads the
 * archive twice, through ZipArchiveReader for members and their data and through
 * read_zip_directory for raw names and offsets, and pairs the two lists by index. Each entry then
 * passes the name checks, the layout checks and, while the budget lasts, a read of its data;
 * problems are gathered as findings instead of ending the run. inspection_verdict and
 * inspection_report only format that result, while read_package_texture opens the archive anew for
 * a single entry.
 */
#include "core/install/package_inspection.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "core/image/dds_reader.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/install/zip_directory.h"
#include "core/packaging/zip_reader.h"

namespace tarrowind {

namespace {

using Kind = PackageFinding::Kind;
using Clock = std::chrono::steady_clock;

bool is_texture(const QString& name, const char* extension) {
    return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// Where the game would look for the entry: either separator, "." and ".." resolved. Folder entries and
// the description file aside, everything must lie below res/.
bool outside_res(const QString& name) {
    // Resolves the path part by part: "res/../scripts/a.pyc" drops "res" at the ".." and ends as
    // "scripts/a.pyc", which is outside, while "res\gui\.\a.png" ends as "res/gui/a.png", which is
    // inside. A ".." with nothing left to drop climbs above the root and counts as outside at
    // once. The final comparison is case-sensitive.
    QStringList kept;
    for (const QString& part : QString(name).replace('\\', '/').split('/')) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (kept.isEmpty()) return true;
            kept.removeLast();
            continue;
        }
        kept << part;
    }
    const QString resolved = kept.join('/');
    return !resolved.startsWith(QLatin1String("res/")) && resolved != QLatin1String("meta.xml");
}

void add(PackageInspection& result, Kind kind, const QString& entry, const QString& text) {
    result.findings.push_back({kind, entry, text});
}

// The name checks, which need no data: a name the game reads elsewhere or differently.
void check_name(PackageInspection& result, const ZipMemberInfo& member, const ZipDirectoryEntry& layout) {
    // Looks at the raw bytes because the decoded name may already end at the NUL.
    if (layout.raw_name.contains('\0'))
        add(result, Kind::NulInName, member.name,
            QStringLiteral("%1 has a NUL byte in its name; the game reads the name only up to it.")
                .arg(member.name));
    if (!member.is_folder() && outside_res(member.name))
        add(result, Kind::OutsideRes, member.name, QStringLiteral("%1 lies outside res/.").arg(member.name));
}

// Reads, checks and (for textures) decodes one entry; fills its thumbnail while thumbnails remain.
void check_data(PackageInspection& result, ZipArchiveReader& reader, qint64 index, PackageEntry& entry,
                int& thumbnails_left) {
    const ZipMemberData data = reader.read(index, qint64(INSPECT_MEMBER_CAP));
    // Set before the outcome is known: a damaged entry counts as checked and shows up as a
    // finding, not in not_checked.
    entry.checked = true;
    if (!data.ok()) {
        add(result, Kind::Damaged, entry.name,
            QStringLiteral("%1 cannot be read: %2.").arg(entry.name, data.error));
        return;
    }
    if (!entry.texture) return;
    const bool dds = is_texture(entry.name, ".dds");
    const ImageLoadResult decoded =
        dds ? decode_dds(data.bytes, entry.name) : decode_image(data.bytes, entry.name);
    // Textures are decoded even when no thumbnails are left, because a DDS that fails is a finding
    // in itself. A failed decode uses up no thumbnail, and a PNG that fails only goes without one.
    if (decoded.ok() && thumbnails_left > 0) {
        --thumbnails_left;
        entry.thumbnail = thumbnail(decoded.image, INSPECT_THUMBNAIL_SIZE, INSPECT_THUMBNAIL_SIZE);
    } else if (!decoded.ok() && dds) {
        add(result, Kind::UndecodableDds, entry.name,
            QStringLiteral("%1 cannot be decoded: %2").arg(entry.name, decoded.error));
    }
}

}  // namespace

PackageInspection inspect_package(const QString& path, const InspectProgress& progress,
                                  const InspectLimits& limits) {
    PackageInspection result;
    const QFileInfo info(path);
    const QString file_name = info.fileName();
    if (!info.exists()) {
        result.error = QStringLiteral("%1 was not found.").arg(file_name);
        return result;
    }
    // A folder, pipe or device would block the reader or give no archive at all.
    if (!info.isFile()) {
        result.error = QStringLiteral("%1 is not a regular file.").arg(file_name);
        return result;
    }
    ZipArchiveReader reader;
    const ZipArchiveReader::OpenStatus status = reader.open(path);
    if (status == ZipArchiveReader::OpenStatus::NotAnArchive) {
        result.error =
            QStringLiteral("%1 is not a ZIP archive, so it is no package the game can load.").arg(file_name);
        return result;
    }
    std::vector<ZipMemberInfo> members;
    // Runs only for an opened archive and stops at the first member without information; the count
    // comparison below then turns the short list into an error.
    for (qint64 i = 0; status == ZipArchiveReader::OpenStatus::Ok && i < reader.entry_count(); ++i) {
        std::optional<ZipMemberInfo> member = reader.entry_info(i);
        if (!member) break;
        members.push_back(std::move(*member));
    }
    if (status != ZipArchiveReader::OpenStatus::Ok || qint64(members.size()) != reader.entry_count()) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(file_name, reader.error());
        return result;
    }
    const ZipDirectory layout = read_zip_directory(path);
    // members[i] and layout.entries[i] are used as one entry from here on, so lists of different
    // length cannot be paired and end the inspection.
    if (!layout.error.isEmpty() || layout.entries.size() != members.size()) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(file_name, layout.error);
        return result;
    }

    // The clock starts after both directory listings and is looked at between entries, so a read
    // already under way is not cut short.
    const Clock::time_point deadline = Clock::now() + limits.time;
    uint64_t bytes_left = limits.bytes;
    int thumbnails_left = limits.thumbnails;
    bool stopped = false;
    QHash<QString, int> seen;  // lower-case name -> count; the game's file system ignores letter case
    QHash<uint64_t, QString> data_owner;  // local header offset -> the first entry reading that block
    const uint64_t file_size = uint64_t(info.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const ZipMemberInfo& member = members[i];
        const ZipDirectoryEntry& place = layout.entries[i];
        if (progress) progress(int(i), int(members.size()), member.name);
        // The fourth value is `checked`: a folder entry has no data to read, so it starts out as
        // checked.
        PackageEntry entry{member.name,
                           member.size,
                           member.is_stored(),
                           member.is_folder(),
                           is_texture(member.name, ".dds") || is_texture(member.name, ".png"),
                           std::nullopt};
        // Compares with exactly 2 so that a name present three times is reported once, at its
        // second appearance.
        if (++seen[member.name.toLower()] == 2)
            add(result, Kind::Duplicate, member.name,
                QStringLiteral("%1 is in the package more than once.").arg(member.name));
        check_name(result, member, place);
        if (member.is_folder()) {
            add(result, Kind::Folder, member.name,
                QStringLiteral("%1 is a folder entry; packages hold files only.").arg(member.name));
            result.entries.push_back(std::move(entry));
            continue;
        }
        if (!member.is_stored())
            add(result, Kind::Compressed, member.name,
                QStringLiteral("%1 is compressed; the game reads stored entries only.").arg(member.name));
        const uint64_t data_limit = std::min(file_size, layout.directory_offset);
        // data_end is 0 when no local header was found at the recorded offset. A stored member is
        // not packed, so its two sizes must agree: a stored entry claiming 5000 bytes with 100 in
        // the archive fails here and its data is never read.
        const bool claim_fits = place.data_end != 0 && place.data_end <= data_limit &&
                                (!member.is_stored() || member.size == place.compressed_size);
        if (!claim_fits)
            add(result, Kind::SizeClaim, member.name,
                QStringLiteral("%1 claims %2 bytes, more than the package holds for it.")
                    .arg(member.name)
                    .arg(std::max(member.size, place.compressed_size)));
        // Entries pointing at the same local header cost one read at most, however many there are.
        const auto owner = data_owner.constFind(place.local_offset);
        if (owner != data_owner.constEnd()) {
            // Read once: the block was checked with its first entry.
            add(result, Kind::SharedData, member.name,
                QStringLiteral("%1 shares its data with %2; the package is damaged.")
                    .arg(member.name, *owner));
            entry.checked = true;
        } else {
            data_owner.insert(place.local_offset, member.name);
            // Once set, `stopped` holds for the rest of the package: with 10 MB left, a 12 MB
            // entry ends the checking, and a 1 KB entry after it is not read either. Sizes are
            // capped in the comparison because an entry above the cap is skipped and costs
            // nothing; a 200 MB entry with 100 MB left does not stop the run.
            if (!stopped)
                stopped = (limits.cancelled && limits.cancelled()) || Clock::now() > deadline ||
                          std::min(member.size, INSPECT_MEMBER_CAP) > bytes_left;
            if (!stopped && claim_fits && member.size <= INSPECT_MEMBER_CAP) {
                // Cannot wrap below zero: the size is within the cap here, and the budget test
                // above found it no larger than bytes_left.
                bytes_left -= member.size;
                check_data(result, reader, qint64(i), entry, thumbnails_left);
            }  // else too large to hold, or past the budget: listed, not checked
        }
        // An entry whose claim does not fit already has a finding, so it is not counted again as
        // unchecked.
        if (!entry.checked && claim_fits) ++result.not_checked;
        result.entries.push_back(std::move(entry));
    }
    // Asked once more so that a cancel during the last entry is recorded too.
    result.cancelled = limits.cancelled && limits.cancelled();
    return result;
}

ImageLoadResult read_package_texture(const QString& path, const QString& entry_name) {
    ZipArchiveReader reader;
    if (!QFileInfo(path).isFile() || reader.open(path) != ZipArchiveReader::OpenStatus::Ok)
        return {{}, QStringLiteral("%1 cannot be read.").arg(QFileInfo(path).fileName())};
    for (qint64 i = 0; i < reader.entry_count(); ++i) {
        // The name must match exactly, letter case included; with duplicates the first entry in
        // archive order is returned.
        if (reader.entry_name(i) != entry_name) continue;
        const ZipMemberData data = reader.read(i, qint64(INSPECT_MEMBER_CAP));
        if (!data.ok()) return {{}, QStringLiteral("%1 cannot be read: %2.").arg(entry_name, data.error)};
        return is_texture(entry_name, ".dds") ? decode_dds(data.bytes, entry_name)
                                              : decode_image(data.bytes, entry_name);
    }
    return {{}, QStringLiteral("%1 is not in the package.").arg(entry_name)};
}

// Steps by 1024 with MB as the largest unit: 1023 gives "1023 B", 1536 gives "1.5 KB" and 3 GiB
// gives "3072.0 MB".
QString size_text(uint64_t bytes) {
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString storage_text(const PackageEntry& entry) {
    return entry.stored ? QStringLiteral("Stored") : QStringLiteral("Compressed");
}

QString inspection_verdict(const PackageInspection& inspection) {
    if (!inspection.error.isEmpty()) return inspection.error;
    // The same condition as game_can_load(), so the plain "No problems" appears only when no entry
    // was left unchecked.
    if (inspection.findings.empty() && inspection.not_checked == 0)
        return QStringLiteral("No problems found: the game can load this package.");
    if (inspection.findings.empty())
        return QStringLiteral("No problems found in the checked entries; %1 entries were not checked.")
            .arg(inspection.not_checked);
    return QStringLiteral("%1 problem(s) would keep the game from loading this package.")
        .arg(inspection.findings.size());
}

QStringList inspection_report(const QString& package_name, const PackageInspection& inspection) {
    QStringList lines;
    if (!inspection.error.isEmpty()) return {inspection.error};
    const size_t count = inspection.entries.size();
    lines << QStringLiteral("%1: %2 %3").arg(package_name).arg(count).arg(count == 1 ? "entry" : "entries");
    // The storage text is padded to 10 characters on the right and the size to 10 on the left,
    // which lines up the columns. The name is filled in last, so a "%1" inside it is not taken for
    // a placeholder.
    for (const PackageEntry& entry : inspection.entries)
        lines << QStringLiteral("  %1  %2  %3")
                     .arg(storage_text(entry), -10)
                     .arg(size_text(entry.size), 10)
                     .arg(entry.checked ? entry.name : entry.name + QStringLiteral("  (not checked)"));
    for (const PackageFinding& finding : inspection.findings)
        lines << QStringLiteral("Problem: ") + finding.text;
    if (inspection.not_checked > 0)
        lines << QStringLiteral("Not checked: %1 entries (%2).")
                     .arg(inspection.not_checked)
                     .arg(inspection.cancelled ? QStringLiteral("the inspection was cancelled")
                                               : QStringLiteral("too large, or the inspection's time or "
                                                                "work budget ran out"));
    lines << inspection_verdict(inspection);
    return lines;
}

}  // namespace tarrowind
