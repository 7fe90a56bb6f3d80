#include "core/install/package_inspection.h"

#include <QFileInfo>
#include <QHash>

#include "core/image/dds_reader.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/packaging/zip_reader.h"

namespace tarrowind {

namespace {

using Kind = PackageFinding::Kind;

bool is_texture(const QString& name, const char* extension) {
    return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// Folder entries and the description file aside, everything must lie below res/.
bool outside_res(const QString& name) {
    QString normalised = name;
    normalised.replace('\\', '/');
    return !normalised.startsWith(QLatin1String("res/")) && normalised != QLatin1String("meta.xml");
}

void add(PackageInspection& result, Kind kind, const QString& entry, const QString& text) {
    result.findings.push_back({kind, entry, text});
}

}  // namespace

PackageInspection inspect_package(const QString& path, const InspectProgress& progress) {
    PackageInspection result;
    const QString file_name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        result.error = QStringLiteral("%1 was not found.").arg(file_name);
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
    for (qint64 i = 0; status == ZipArchiveReader::OpenStatus::Ok && i < reader.entry_count(); ++i) {
        std::optional<ZipMemberInfo> member = reader.entry_info(i);
        if (!member) break;
        members.push_back(std::move(*member));
    }
    if (status != ZipArchiveReader::OpenStatus::Ok || qint64(members.size()) != reader.entry_count()) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(file_name, reader.error());
        return result;
    }

    QHash<QString, int> seen;  // lower-case name -> count; the game's file system ignores letter case
    for (size_t i = 0; i < members.size(); ++i) {
        const ZipMemberInfo& member = members[i];
        if (progress) progress(int(i), int(members.size()), member.name);
        PackageEntry entry{member.name, member.size, member.is_stored(), std::nullopt};
        const int count = ++seen[member.name.toLower()];
        if (count == 2)
            add(result, Kind::Duplicate, member.name,
                QStringLiteral("%1 is in the package more than once.").arg(member.name));

        if (member.is_folder()) {
            add(result, Kind::Folder, member.name,
                QStringLiteral("%1 is a folder entry; packages hold files only.").arg(member.name));
            result.entries.push_back(std::move(entry));
            continue;
        }
        if (!member.is_stored())
            add(result, Kind::Compressed, member.name,
                QStringLiteral("%1 is compressed; the game reads stored entries only.").arg(member.name));
        if (outside_res(member.name))
            add(result, Kind::OutsideRes, member.name,
                QStringLiteral("%1 lies outside res/.").arg(member.name));

        const bool dds = is_texture(member.name, ".dds");
        const bool png = is_texture(member.name, ".png");
        // Larger entries are left unchecked rather than held in memory whole.
        if (member.size <= INSPECT_MEMBER_CAP) {
            const ZipMemberData data = reader.read(qint64(i), qint64(INSPECT_MEMBER_CAP));
            const QByteArray& bytes = data.bytes;
            if (!data.ok()) {
                add(result, Kind::Damaged, member.name,
                    QStringLiteral("%1 cannot be read: %2.").arg(member.name, data.error));
            } else if (dds || png) {
                const ImageLoadResult decoded =
                    dds ? decode_dds(bytes, member.name) : decode_image(bytes, member.name);
                if (decoded.ok())
                    entry.thumbnail =
                        thumbnail(decoded.image, INSPECT_THUMBNAIL_SIZE, INSPECT_THUMBNAIL_SIZE);
                else if (dds)
                    add(result, Kind::UndecodableDds, member.name,
                        QStringLiteral("%1 cannot be decoded: %2").arg(member.name, decoded.error));
            }
        }
        result.entries.push_back(std::move(entry));
    }
    return result;
}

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
    if (inspection.findings.empty())
        return QStringLiteral("No problems found: the game can load this package.");
    return QStringLiteral("%1 problem(s) would keep the game from loading this package.")
        .arg(inspection.findings.size());
}

QStringList inspection_report(const QString& package_name, const PackageInspection& inspection) {
    QStringList lines;
    if (!inspection.error.isEmpty()) return {inspection.error};
    const size_t count = inspection.entries.size();
    lines << QStringLiteral("%1: %2 %3").arg(package_name).arg(count).arg(count == 1 ? "entry" : "entries");
    for (const PackageEntry& entry : inspection.entries)
        lines << QStringLiteral("  %1  %2  %3")
                     .arg(storage_text(entry), -10)
                     .arg(size_text(entry.size), 10)
                     .arg(entry.name);
    for (const PackageFinding& finding : inspection.findings)
        lines << QStringLiteral("Problem: ") + finding.text;
    lines << inspection_verdict(inspection);
    return lines;
}

}  // namespace tarrowind
