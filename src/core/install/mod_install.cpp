/*
 * Lists, installs and removes .wotmod packages in a folder. Installing handles the sources one by
 * one: each is checked, the person is asked before another package is replaced, and the bytes are
 * copied through a temporary file. A failed copy therefore leaves an installed package as it was,
 * and the remaining sources are still tried. The counts gathered on the way decide which closing
 * message appears.
 */
#include "core/install/mod_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "core/support/file_read.h"

namespace tarrowind {

namespace {

// The buffer size, which bounds the memory used for a package of any size and sets how often
// progress is reported.
constexpr qint64 COPY_PIECE = 1024 * 1024;

// Copies through QSaveFile: the bytes go to a temporary file beside the target, which is renamed over
// the target only after the last byte was written. Returns an empty string or the reason.
QString copy_whole(const QString& source, const QString& target, const CopyProgress& progress) {
    const QString name = QFileInfo(source).fileName();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    // The size is taken before the first read, because the check after the loop compares the bytes
    // copied with it.
    const qint64 total = in.size();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    QByteArray piece(COPY_PIECE, Qt::Uninitialized);
    qint64 done = 0;
    while (true) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0) {
            // From here on commit is refused and the target keeps its old content.
            out.cancelWriting();
            return in.errorString();
        }
        // Zero bytes means the end of the source. An empty source gets here at once, without a
        // progress call, and is installed as an empty file.
        if (n == 0) break;
        if (const QString error = write_all(out, piece.constData(), n); !error.isEmpty()) {
            out.cancelWriting();
            return error;
        }
        done += n;
        if (progress) progress(done, total, name);
    }
    // A source that shrank or grew while it was read is not the package that was chosen.
    if (done != total) {
        out.cancelWriting();
        return QStringLiteral("the file changed while it was being copied");
    }
    // Flushed before commit so that a write error which shows up only now, such as a full disk,
    // still prevents the rename.
    if (const QString error = flush_all(out); !error.isEmpty()) {
        out.cancelWriting();
        return error;
    }
    if (!out.commit()) return out.errorString();
    return {};
}

}  // namespace

std::vector<PackageFile> list_packages(const QString& folder) {
    std::vector<PackageFile> packages;
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty()) return packages;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.wotmod")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files)
        packages.push_back({info.fileName(), info.absoluteFilePath(), info.size(), info.lastModified()});
    return packages;
}

InstallSummary install_packages(const QStringList& sources, const QString& target_dir, Interaction& ui,
                                const CopyProgress& progress) {
    InstallSummary summary;
    const QString shown_dir = QDir::toNativeSeparators(target_dir);
    if (!QDir().mkpath(target_dir)) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Could not create the folder:\n%1").arg(shown_dir));
        // All sources count as failed after a single message, since none can be installed without
        // the folder.
        summary.failed = int(sources.size());
        return summary;
    }
    for (const QString& source : sources) {
        const QFileInfo info(source);
        const QString name = info.fileName();
        const QString target = QDir(target_dir).filePath(name);
        const QFileInfo existing(target);
        QString error;
        if (!info.isFile()) {
            error = QStringLiteral("the file was not found");
        } else if (existing.exists() && existing.canonicalFilePath() == info.canonicalFilePath()) {
            // Canonical paths resolve links and relative parts, so the same file is recognised
            // under another spelling. This is tested before the question about replacing, which
            // would make no sense for a file copied onto itself.
            error = QStringLiteral("it is the installed package itself");
        } else if (existing.exists() && !confirm_replace(ui, target)) {
            // A refusal is the person's choice, so it counts neither as installed nor as failed
            // and skips the error message below.
            ++summary.kept;
            continue;
        } else {
            error = copy_whole(source, target, progress);
        }
        if (error.isEmpty()) {
            ++summary.installed;
        } else {
            ++summary.failed;
            ui.error(QStringLiteral("Error"), QStringLiteral("Could not install %1:\n%2").arg(name, error));
        }
    }
    // Failures have each been reported already, so they are left out here. With one package
    // installed, one kept and one failed, the text names the first two. When nothing was installed
    // and something failed, no closing message follows.
    if (summary.installed > 0) {
        QString text =
            QStringLiteral("Installed %1 package(s) into:\n%2").arg(summary.installed).arg(shown_dir);
        if (summary.kept > 0)
            text += QStringLiteral("\nKept %1 installed package(s) unchanged.").arg(summary.kept);
        ui.info(QStringLiteral("Done"), text);
    } else if (summary.kept > 0 && summary.failed == 0) {
        ui.info(
            QStringLiteral("Done"),
            QStringLiteral("Nothing installed: kept %1 installed package(s) unchanged.").arg(summary.kept));
    }
    return summary;
}

// Returns false both when the person declines and when the removal fails; only the failure shows
// an error.
bool remove_installed_package(const QString& path, Interaction& ui) {
    const QFileInfo info(path);
    if (!ui.ask_yes_no(QStringLiteral("Remove Package"),
                       QStringLiteral("Remove %1 from %2?")
                           .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()))))
        return false;
    QFile file(path);
    if (!file.remove()) {
        ui.error(QStringLiteral("Error"),
                 QStringLiteral("Could not remove %1:\n%2").arg(info.fileName(), file.errorString()));
        return false;
    }
    return true;
}

}  // namespace tarrowind
