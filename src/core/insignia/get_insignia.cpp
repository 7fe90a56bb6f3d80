/*
 * Walks the insignia entries of the game packages twice: the first pass gathers the file names,
 * the second writes the textures that belong to a set. The first pass has to cover all packages
 * before anything is written, because whether "x_1.dds" is a level or a set name of its own
 * depends on names that may come later. Both passes share one walker, which the visitor steers by
 * its return value. The set names met while writing end up in the manifest.
 */
#include "core/insignia/get_insignia.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <memory>

#include "core/packaging/zip_reader.h"
#include "core/support/code_point_order.h"
#include "core/support/file_read.h"
#include "core/support/folder_access.h"
#include "core/support/interaction.h"
#include "core/support/json_writer.h"

namespace tarrowind {

namespace {

// Matches the level and extension at the end of a file name, from "_1.dds" to "_3.dds"; the
// expression is built once, on the first call.
const QRegularExpression& set_suffix() {
    static const QRegularExpression re("_[123]\\.dds$", QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The entry's name with "/" separators when it is an insignia texture, else an empty string.
QString insignia_entry_name(const QString& raw) {
    QString name = raw;
    name.replace('\\', '/');
    // A name no folder can hold as a file is never written anywhere.
    if (name.startsWith(INSIGNIA_PATH_PREFIX) && name.endsWith(".dds") && !member_file_name(name).isEmpty())
        return name;
    return {};
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
QString file_name_of(const QString& entry_name) {
    return entry_name.mid(entry_name.lastIndexOf('/') + 1);
}

// Each set is named once, however many of its levels were written.
void write_manifest(const QString& output_folder, const QSet<QString>& nation_set,
                    const QSet<QString>& custom_set) {
    // A QSet has no fixed order, so the names are sorted to give the same manifest for the same
    // sets.
    QStringList nations(nation_set.begin(), nation_set.end());
    QStringList custom(custom_set.begin(), custom_set.end());
    sort_by_code_point(nations);
    sort_by_code_point(custom);
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["nations"] = nlohmann::ordered_json::array();
    doc["custom"] = nlohmann::ordered_json::array();
    for (const QString& n : nations) doc["nations"].push_back(n.toStdString());
    for (const QString& c : custom) doc["custom"].push_back(c.toStdString());
    // QSaveFile replaces the old manifest only on commit, so a failed write leaves the old one
    // whole.
    QSaveFile file(QDir(output_folder).filePath(INSIGNIA_MANIFEST));
    // The manifest is informational only; failing to write it does not fail the extraction.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(write_json(doc, 2, true));
        file.commit();
    }
}

}  // namespace

QString insignia_set_name(const QString& filename) {
    // Only the last level goes: "gun_x_1_2.dds" becomes "gun_x_1". A name without a level suffix
    // comes back unchanged.
    QString name = filename;
    return name.remove(set_suffix());
}

bool is_genuine_set_member(const QString& filename, const QSet<QString>& all_filenames) {
    if (!set_suffix().match(filename).hasMatch()) return false;
    const QString stem = filename.left(filename.lastIndexOf('.'));
    return !all_filenames.contains(stem + "_1.dds");
}

namespace {

// Next goes on to the following entry, AbandonPackage to the following package, and Stop ends the
// whole walk.
enum class Visit { Next, AbandonPackage, Stop };

// Calls visit(archive, index, entry name) for every insignia entry of every package present, in package
// order and then archive order. Packages that cannot be opened are skipped.
template <typename Visitor>
void visit_insignia_entries(const QString& pkg_folder, Visitor visit) {
    for (const QString& pkg : PKG_FILES) {
        const QString path = QDir(pkg_folder).filePath(pkg);
        if (!QFileInfo(path).isFile()) continue;
        ZipArchiveReader archive;
        if (archive.open(path) != ZipArchiveReader::OpenStatus::Ok) continue;
        const qint64 n = archive.entry_count();
        for (qint64 i = 0; i < n; ++i) {
            const std::optional<QString> raw = archive.entry_name(i);
            // An entry name that cannot be read ends this package, not the walk.
            if (!raw) break;
            const QString entry = insignia_entry_name(*raw);
            if (entry.isEmpty()) continue;
            const Visit next = visit(archive, i, entry);
            if (next == Visit::AbandonPackage) break;
            if (next == Visit::Stop) return;
        }
    }
}

}  // namespace

QSet<QString> collect_insignia_filenames(const QString& pkg_folder) {
    QSet<QString> names;
    visit_insignia_entries(pkg_folder, [&](ZipArchiveReader&, qint64, const QString& entry) {
        names.insert(file_name_of(entry));
        return Visit::Next;
    });
    return names;
}

InsigniaExtraction run_extraction(const QString& pkg_folder, const QString& output_folder) {
    InsigniaExtraction result;
    // Asked before mkpath, so a refused folder is not even created.
    result.error = write_refusal(output_folder);
    if (!result.error.isEmpty()) return result;
    if (!QDir().mkpath(output_folder)) {
        result.error = QString("Could not create the folder '%1'.").arg(output_folder);
        return result;
    }
    const QSet<QString> all_names = collect_insignia_filenames(pkg_folder);
    QSet<QString> nations, custom;

    visit_insignia_entries(pkg_folder, [&](ZipArchiveReader& archive, qint64 index, const QString& entry) {
        const QString filename = file_name_of(entry);
        if (!is_genuine_set_member(filename, all_names)) return Visit::Next;
        // A member that fails its size or CRC check is never written; its package is abandoned.
        const ZipMemberData data = archive.read(index);
        if (!data.ok()) {
            console_line(QString("Skipping the rest of the package: %1: %2").arg(entry, data.error));
            // This does not set result.error: textures already written stay counted and the next
            // packages are still read.
            return Visit::AbandonPackage;
        }
        const QString target = QDir(output_folder).filePath(filename);
        if (const QString error = write_whole_file(data.bytes, target); !error.isEmpty()) {
            result.error = QString("Could not write '%1': %2").arg(target, error);
            return Visit::Stop;
        }
        // Counts writes, not distinct names: the same file name in two packages adds two.
        ++result.count;

        const QString relative = entry.mid(INSIGNIA_PATH_PREFIX.size());
        const QString set = insignia_set_name(filename);
        // The custom folder is tested first because its sets may start with "gun_" too:
        // "custom/gun_a83_1.dds" is listed as custom "gun_a83", while "gun_usa_1.dds" is listed as
        // nation "usa". A set that fits neither case is written but not listed.
        if (relative.startsWith(CUSTOM_SUBPREFIX)) {
            custom.insert(set);
        } else if (set.startsWith("gun_")) {
            nations.insert(set.mid(4));
        }
        return Visit::Next;
    });
    if (result.error.isEmpty() && (!nations.isEmpty() || !custom.isEmpty()))
        write_manifest(output_folder, nations, custom);
    return result;
}

}  // namespace tarrowind
