#include "core/support/file_read.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace tarrowind {

namespace {

FileRead refused(const QString& path, const QString& reason) {
    return {{}, QStringLiteral("Cannot read %1: %2").arg(path, reason)};
}

QString size_text(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(double(bytes) / (1 << 20), 0, 'f', 1);
}

}  // namespace

FileRead read_regular_file(const QString& path, qint64 max_bytes) {
    // Checked before opening: opening a named pipe blocks until a writer appears.
    const QFileInfo info(path);
    if (!info.exists()) return refused(path, QStringLiteral("the file does not exist"));
    if (!info.isFile()) return refused(path, QStringLiteral("it is not a regular file"));
    if (info.size() > max_bytes)
        return refused(path, QStringLiteral("the file is larger than %1").arg(size_text(max_bytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refused(path, file.errorString());
    // The path may have been replaced between the check and the open.
    if (file.isSequential()) return refused(path, QStringLiteral("it is not a regular file"));
    FileRead result;
    // Asking for max_bytes + 1 at once would make Qt reserve that much for every file; the size read
    // before opening is what is expected, and one byte more shows that the file has grown since.
    const qint64 expected = std::min(info.size(), max_bytes);
    result.bytes = file.read(expected + 1);
    if (result.bytes.size() > expected && expected < max_bytes)
        result.bytes += file.read(max_bytes + 1 - result.bytes.size());
    if (file.error() != QFileDevice::NoError) return refused(path, file.errorString());
    if (result.bytes.size() > max_bytes)
        return refused(path, QStringLiteral("the file is larger than %1").arg(size_text(max_bytes)));
    return result;
}

QString write_file_checked(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
    } else if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        error = file.errorString();
    }
    if (error.isEmpty()) return {};
    // Qt has no text of its own for a write cut short (a full disk, a file size limit).
    if (error == QLatin1String("Unknown error")) error = QStringLiteral("not every byte could be written (is the disk full?)");
    return QStringLiteral("Cannot write %1: %2").arg(path, error);
}

}  // namespace tarrowind
