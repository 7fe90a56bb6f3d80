/*
 * Finds the texture converter, runs it on one PNG and reports whether a DDS file came out. The
 * path is looked up afresh on each call, so a converter added while the program runs is found. An
 * overlong path and a missing program are refused before anything starts; afterwards the exit
 * state is checked, then the output file. run_converter does the process work, and its outcome is
 * sorted here into launch failures, failed runs and success.
 */
#include "core/packaging/dds_converter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "core/packaging/mod_build.h"

namespace tarrowind {

namespace {

#ifdef Q_OS_WIN
const QString CONVERTER_NAME = QStringLiteral("Texconv.exe");
#else
const QString CONVERTER_NAME = QStringLiteral("texconv");
#endif

#ifdef Q_OS_WIN
// Windows starts no program whose path is longer than MAX_PATH (260 with the final NUL).
const int MAX_PROGRAM_PATH = 259;
#else
const int MAX_PROGRAM_PATH = 4095;  // PATH_MAX with its NUL
#endif

// The command as the user would type it, paths in the system's own separators.
QString quoted_command(const QString& program, const QStringList& args) {
    // For messages only; the process receives the arguments unchanged, as a list.
    QStringList parts{QDir::toNativeSeparators(program)};
    for (const QString& a : args) {
        const QString shown = QDir::toNativeSeparators(a);
        parts << (shown.contains(' ') ? '"' + shown + '"' : shown);
    }
    return parts.join(' ');
}

// The search path as the system holds it. On Windows the C runtime (and so qEnvironmentVariable) makes its
// UTF-16 copy of the environment from the 8-bit one, which has lost every letter outside the ANSI code page.
QStringList search_path() {
#ifdef Q_OS_WIN
    // With no buffer the call returns the size including the final NUL, with one the length
    // without it, so the resize drops the NUL: 7 and then 6 for "C:\bin". An unset PATH gives 0
    // both times and an empty list.
    std::wstring value(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    value.resize(GetEnvironmentVariableW(L"PATH", value.data(), DWORD(value.size())));
    return QString::fromStdWString(value).split(QDir::listSeparator(), Qt::SkipEmptyParts);
#else
    return {};                      // findExecutable reads PATH itself
#endif
}

}  // namespace

QString get_texconv_path(const QString& app_dir) {
    const QString shipped = QDir(app_dir).filePath(CONVERTER_NAME);
    // isFile() keeps a folder of the same name from being taken for the program.
    if (QFileInfo(shipped).isFile()) return shipped;
    const QString on_path = QStandardPaths::findExecutable(CONVERTER_NAME, search_path());
    if (!on_path.isEmpty()) return on_path;
    return shipped;
}

bool texconv_present(const QString& app_dir) {
    // The file test is repeated because get_texconv_path returns a path even when it found
    // nothing.
    return QFileInfo(get_texconv_path(app_dir)).isFile();
}

DdsConversionResult convert_png_to_dds(const QString& app_dir, const QString& png_path,
                                       const QString& out_dir, const QString& fmt, int mipmaps,
                                       const QStringList& extra_args) {
    DdsConversionResult result;
    const QString converter = get_texconv_path(app_dir);
    // Made absolute because the limit applies to the full path, and a relative one would look
    // shorter than it is.
    const QString shown_converter = QDir::toNativeSeparators(QFileInfo(converter).absoluteFilePath());
    if (shown_converter.size() > MAX_PROGRAM_PATH) {
        // Counts as a launch failure so that create_dds_set shows this text; its branch for other
        // failures has a fixed message.
        result.launch_failed = true;
        result.error = QStringLiteral(
                           "Texconv cannot be started: its path has %1 characters, more than the "
                           "system allows (%2):\n%3\n\nMove the Tarrowind folder to a folder with a "
                           "shorter path.")
                           .arg(shown_converter.size())
                           .arg(MAX_PROGRAM_PATH)
                           .arg(shown_converter);
        return result;
    }
    if (!QFileInfo(converter).isFile()) {
        result.error = QStringLiteral("Texconv.exe not found");
        return result;
    }

    QStringList args{"-f", fmt, "-m", QString::number(mipmaps), "-o", out_dir};
    // The PNG must stay last: run_converter names the last argument in its failure line.
    args << extra_args << png_path;

    const ConverterRun run = run_converter(converter, args);
    if (!run.started) {
        result.launch_failed = true;
        result.error = run.start_error;
        return result;
    }
    if (!run.succeeded()) {
        // The converter's own words come first; output of blanks only counts as none. A crash is
        // worded apart because its exit code is just the -1 set by run_converter.
        if (!run.error_output.trimmed().isEmpty()) {
            result.error = run.error_output;
        } else if (run.crashed) {
            result.error = QStringLiteral("Command '%1' crashed").arg(quoted_command(converter, args));
        } else {
            result.error = QStringLiteral("Command '%1' returned non-zero exit status %2.")
                               .arg(quoted_command(converter, args))
                               .arg(run.exit_code);
        }
        return result;
    }

    // completeBaseName() cuts only the last suffix: v1.2_temp_1.png gives v1.2_temp_1.dds, where
    // baseName() would stop at "v1".
    const QString expected =
        QDir(out_dir).filePath(QFileInfo(png_path).completeBaseName() + QStringLiteral(".dds"));
    // A zero exit status alone is not enough; the file has to be there.
    if (!QFileInfo(expected).isFile()) {
        result.error = QStringLiteral("Output DDS not found after conversion");
        return result;
    }
    result.success = true;
    result.dds_path = QFileInfo(expected).absoluteFilePath();
    return result;
}

}  // namespace tarrowind
