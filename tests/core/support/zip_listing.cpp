/*
 * Opens an archive through a libzip source built from the path, then walks its entries by index to
 * list names, drain the data or collect it. The three readers go through one read-only opener and
 * close the archive before they return. The two that read entry data also ask libzip for its
 * consistency checks.
 */
#include "zip_listing.h"

#include <QFile>
#include <string>
#include <vector>

namespace tarrowind::testing {

zip_t* open_zip_file(const QString& path, int flags, int* error) {
    zip_error_t failure;
    zip_error_init(&failure);
#ifdef _WIN32
    const std::wstring name = path.toStdWString();
    zip_source_t* source = zip_source_win32w_create(name.c_str(), 0, -1, &failure);
#else
    zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &failure);
#endif
    zip_t* zip = source ? zip_open_from_source(source, flags, &failure) : nullptr;
    // A successful open hands the source to the archive, which frees it on close; after a failed
    // open it still belongs to the caller.
    if (source && !zip) zip_source_free(source);
    *error = zip_error_code_zip(&failure);
    zip_error_fini(&failure);
    return zip;
}

namespace {

zip_t* open_archive(const QString& archive, int flags) {
    int error = 0;
    // The error code is dropped here: the callers tell an open archive from a null one and nothing
    // more.
    return open_zip_file(archive, flags | ZIP_RDONLY, &error);
}

}  // namespace

std::optional<QStringList> zip_entry_names(const QString& archive) {
    zip_t* zip = open_archive(archive, 0);
    if (!zip) return std::nullopt;
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // The raw flag keeps libzip from guessing an encoding, so the stored bytes are decoded as
    // UTF-8.
    for (zip_int64_t i = 0; i < count; ++i) names << QString::fromUtf8(zip_get_name(zip, i, ZIP_FL_ENC_RAW));
    zip_close(zip);
    return names;
}

bool zip_entries_intact(const QString& archive) {
    zip_t* zip = open_archive(archive, ZIP_CHECKCONS);
    if (!zip) return false;
    bool intact = true;
    std::vector<char> buffer(64 * 1024);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && intact; ++i) {
        zip_file_t* file = zip_fopen_index(zip, i, 0);
        if (!file) {
            intact = false;
            break;
        }
        zip_int64_t n = 0;
        // Reads until libzip reports the end; n finishes as 0 there and as a negative value on an
        // error.
        while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        }
        intact = n == 0;  // a CRC mismatch shows as a read error at the end of the entry
        zip_fclose(file);
    }
    zip_close(zip);
    return intact;
}

std::optional<std::map<QString, QByteArray>> zip_entry_contents(const QString& archive) {
    zip_t* zip = open_archive(archive, ZIP_CHECKCONS);
    if (!zip) return std::nullopt;
    std::map<QString, QByteArray> entries;
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t stat;
        zip_file_t* file = zip_stat_index(zip, i, 0, &stat) == 0 ? zip_fopen_index(zip, i, 0) : nullptr;
        if (!file) {
            ok = false;
            break;
        }
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        // A short read or the error value -1 differs from the recorded size and ends the loop.
        ok = zip_fread(file, data.data(), stat.size) == zip_int64_t(stat.size);
        zip_fclose(file);
        entries[QString::fromUtf8(zip_get_name(zip, i, ZIP_FL_ENC_RAW))] = data;
    }
    zip_close(zip);
    if (!ok) return std::nullopt;
    return entries;
}

}  // namespace tarrowind::testing
