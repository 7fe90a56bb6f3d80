/*
 * Gathers helpers for building mod files: colour text, file name rules, a temporary folder that
 * removes itself, and the converter process. Names are either judged by check_file_name or cleaned
 * by remove_forbidden_file_name_chars, and both use the same character list and control test.
 * ModBuildFolder::unique returns an object even on failure, so callers test it before using its
 * path. Ownership decides who deletes the folder, and a move hands it on. run_converter blocks
 * until the process ends and records how it went.
 */
#include "core/packaging/mod_build.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>

#include "core/support/folder_access.h"
#include "core/support/interaction.h"

namespace tarrowind {

QString rgb_to_hex(Rgb colour) {
    // Clamps before formatting, so each part is exactly two digits: (300, 10, -5) gives "#ff0a00".
    auto two = [](int v) { return QStringLiteral("%1").arg(std::clamp(v, 0, 255), 2, 16, QLatin1Char('0')); };
    return QLatin1Char('#') + two(colour.r) + two(colour.g) + two(colour.b);
}

// ---- names ---------------------------------------------------------------------------------------

namespace {

bool is_control(QChar c) {
    // Covers line breaks, tabs and the like; invisible format characters belong to another Unicode
    // category and are not matched.
    return c.category() == QChar::Other_Control;
}

}  // namespace

FileNameProblem check_file_name(const QString& name) {
    // The first problem found is the one reported. Blank has to be tested first, because all_of is
    // true for an empty name and would call it dots only.
    if (name.trimmed().isEmpty()) return FileNameProblem::Blank;
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return FORBIDDEN_FILE_NAME_CHARS.contains(c); }))
        return FileNameProblem::ForbiddenCharacter;
    if (std::any_of(name.begin(), name.end(), is_control)) return FileNameProblem::ControlCharacter;
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        return FileNameProblem::DotsOnly;
    return FileNameProblem::None;
}

// `subject` opens the sentence: "The name" gives "The name cannot be made of dots only."
QString file_name_problem_text(FileNameProblem problem, const QString& subject) {
    switch (problem) {
        case FileNameProblem::None:
            return {};
        case FileNameProblem::Blank:
            return subject + QStringLiteral(" cannot be made of blanks only.");
        case FileNameProblem::ForbiddenCharacter: {
            QString text = subject + QStringLiteral(" cannot contain:");
            for (QChar c : FORBIDDEN_FILE_NAME_CHARS) text += QLatin1Char(' ') + c;
            return text;
        }
        case FileNameProblem::ControlCharacter:
            return subject + QStringLiteral(" cannot contain line breaks or other control characters.");
        case FileNameProblem::DotsOnly:
            return subject + QStringLiteral(" cannot be made of dots only.");
    }
    return {};
}

QString remove_forbidden_file_name_chars(const QString& name) {
    QString clean;
    for (QChar c : name)
        if (!FORBIDDEN_FILE_NAME_CHARS.contains(c) && !is_control(c)) clean += c;
    // Trimmed last, since removing a character can leave a blank at either end. Dots are not dealt
    // with here, so sanitize_set_name checks the result again.
    return clean.trimmed();
}

// ---- the build folder ----------------------------------------------------------------------------

namespace {

// Removes whatever is at `path` without following a link: a link (or junction) goes as a link, a folder
// with its content (links inside it are removed as links too), a file as a file.
void remove_entry(const QString& path) {
    const QFileInfo info(path);
    // Links are tested first because isDir() follows them, and the recursive removal would then
    // empty the folder they point to. Where a link to a folder cannot be removed as a file, rmdir
    // takes it.
    if (info.isSymLink() || info.isJunction()) {
        if (!QFile::remove(path)) QDir().rmdir(path);
    } else if (info.isDir()) {
        QDir(path).removeRecursively();
    } else if (info.exists()) {
        QFile::remove(path);
    }
}

}  // namespace

// On failure the path is the plain prefix without a random ending, and `owned_` is not set, so a
// folder that happens to have that name is left alone.
ModBuildFolder ModBuildFolder::unique(const QString& parent, const QString& prefix) {
    ModBuildFolder folder;
    if (check_file_name(prefix) != FileNameProblem::None) {
        folder.path_ = QDir(parent).absoluteFilePath(prefix);
        folder.error_ = QStringLiteral("'%1' is not a valid folder name.").arg(prefix);
        return folder;
    }
    folder.error_ = write_refusal(parent);
    if (!folder.error_.isEmpty()) {
        folder.path_ = QDir(parent).absoluteFilePath(prefix);
        return folder;
    }
    // QTemporaryDir replaces the six X's with random characters and creates the folder, which
    // keeps simultaneous runs apart.
    QTemporaryDir dir(QDir(parent).absoluteFilePath(prefix + QStringLiteral("XXXXXX")));
    if (!dir.isValid()) {
        folder.path_ = QDir(parent).absoluteFilePath(prefix);
        folder.error_ = QStringLiteral("Could not create a temporary folder in '%1': %2")
                            .arg(QDir::toNativeSeparators(parent), dir.errorString());
        return folder;
    }
    // Otherwise the local QTemporaryDir would delete the folder on return; from here the
    // ModBuildFolder is responsible for it.
    dir.setAutoRemove(false);
    folder.path_ = dir.path();
    folder.owned_ = true;
    return folder;
}

// The source gives up ownership, so its destructor does not delete the folder the new object now
// holds.
ModBuildFolder::ModBuildFolder(ModBuildFolder&& other) noexcept
    : path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      owned_(std::exchange(other.owned_, false)) {}

ModBuildFolder::~ModBuildFolder() {
    remove();
}

QString ModBuildFolder::file_path(const QString& relative) const {
    // Only joins the path and creates nothing; an absolute argument comes back as it is.
    return QDir(path_).filePath(relative);
}

bool ModBuildFolder::remove() {
    if (!owned_) return false;
    // Cleared before the deletion, so a later call or the destructor does nothing, even if this
    // attempt fails.
    owned_ = false;
    const bool existed = QFileInfo(path_).isDir();
    remove_entry(path_);
    // True only when the folder was there before and is gone now.
    return existed && !QFileInfo::exists(path_);
}

// ---- the converter -------------------------------------------------------------------------------

namespace {
// Our converter writes UTF-8, which spells every folder name; Microsoft's writes the 8-bit code page.
QString converter_text(const QByteArray& bytes) {
    // Bytes that are not valid UTF-8 set the decoder's error flag, and the text is then read again
    // in the local code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLocal8Bit(bytes) : text;
}
}  // namespace

ConverterRun run_converter(const QString& converter, const QStringList& args) {
    ConverterRun run;
    QProcess process;
    // Keeps normal output out of `error_output`.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(converter, args);
    if (!process.waitForStarted(-1)) {
        run.start_error = process.errorString();
        console_line(QStringLiteral("Texconv could not be started: %1").arg(run.start_error));
        return run;
    }
    run.started = true;
    // A converter that reads its input sees the end at once instead of waiting for text that will
    // not come.
    process.closeWriteChannel();
    // -1 means no time limit, so a converter that hangs also holds up the caller.
    process.waitForFinished(-1);
    run.error_output = converter_text(process.readAllStandardError());
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    // A crashed process has no meaningful exit code, so -1 stands in its place.
    run.exit_code = run.crashed ? -1 : process.exitCode();
    if (!run.succeeded()) {
        const QString status =
            run.crashed ? QStringLiteral("crashed") : QStringLiteral("exit status %1").arg(run.exit_code);
        // Works on a copy to keep the console message on one line: "a\r\nb" becomes "a b". The
        // result keeps its line breaks for the caller.
        QString text = run.error_output.trimmed();
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        console_line(QStringLiteral("Texconv failed (%1) on %2: %3")
                         .arg(status, args.isEmpty() ? QString() : args.last(),
                              text.isEmpty() ? QStringLiteral("no error output") : text));
    }
    return run;
}

}  // namespace tarrowind
