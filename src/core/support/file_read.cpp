#include "core/support/file_read.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <system_error>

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
    // The buffer starts at the file's size and grows only if the file grows while it is read: asking
    // QIODevice::read for the limit itself would allocate the whole limit for every file.
    FileRead result;
    qint64 capacity = std::min(file.size(), max_bytes) + 1;
    qint64 filled = 0;
    result.bytes.resize(qsizetype(capacity));
    for (;;) {
        const qint64 n = file.read(result.bytes.data() + filled, capacity - filled);
        if (n < 0) return refused(path, file.errorString());
        filled += n;
        if (n == 0 || filled > max_bytes) break;
        if (filled == capacity) {
            capacity = std::min(capacity * 2, max_bytes + 1);
            result.bytes.resize(qsizetype(capacity));
        }
    }
    if (filled > max_bytes)
        return refused(path, QStringLiteral("the file is larger than %1").arg(size_text(max_bytes)));
    result.bytes.resize(qsizetype(filled));
    return result;
}

namespace {

QString write_reason(const QFileDevice& file) {
    const QString text = file.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return QStringLiteral("not every byte could be written (is the disk full?)");
    return text;
}

}  // namespace

QString write_all(QFileDevice& file, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0) return write_reason(file);
        done += n;
    }
    return {};
}

QString flush_all(QFileDevice& file) {
    // A flush cut short keeps the rest in the buffer; the second one writes it again and meets the reason.
    if (file.flush() || file.flush()) return {};
    return write_reason(file);
}

namespace {

// A new file beside the target, renamed over it once every byte is written; nothing is synced. Opened as a
// plain new file, it gets the permissions a new target would get.
QString write_unsynced(const QByteArray& bytes, const QString& path) {
    const QFileInfo target(path);
    QFile file(QStringLiteral("%1/.%2.%3.part")
                   .arg(target.absolutePath(), target.fileName(),
                        QString::number(QRandomGenerator::global()->generate64(), 36)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.errorString();
    QString error = write_all(file, bytes);
    if (error.isEmpty()) error = flush_all(file);
    file.close();
    if (error.isEmpty() && file.error() != QFileDevice::NoError) error = file.errorString();
    if (error.isEmpty()) {
        // The standard rename replaces an existing target on every system, Windows included.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                                std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
        if (ec) error = QString::fromLocal8Bit(ec.message());
    }
    if (!error.isEmpty()) file.remove();
    return error;
}

}  // namespace

QString write_whole_file(const QByteArray& bytes, const QString& path, WriteFlush flush) {
    QString error;
    if (flush == WriteFlush::ToSystem) {
        error = write_unsynced(bytes, path);
    } else {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else if (error = write_all(file, bytes); error.isEmpty()) {
            error = flush_all(file);
        }
        if (!error.isEmpty()) {
            file.cancelWriting();
        } else if (!file.commit()) {
            error = file.errorString();
        }
    }
    return error;
}

QString write_file_checked(const QByteArray& bytes, const QString& path, WriteFlush flush) {
    const QString error = write_whole_file(bytes, path, flush);
    if (error.isEmpty()) return {};
    return QStringLiteral("Cannot write %1: %2").arg(path, error);
}

void report_oversized_writes_as_errors() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace tarrowind
