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

QString quoted_command(const QString& program, const QStringList& args) {
    QStringList parts{program};
    for (const QString& a : args) parts << (a.contains(' ') ? '"' + a + '"' : a);
    return parts.join(' ');
}

// The search path as the system holds it. On Windows the C runtime (and so qEnvironmentVariable) makes its
// UTF-16 copy of the environment from the 8-bit one, which has lost every letter outside the ANSI code page.
QStringList search_path() {
#ifdef Q_OS_WIN
    std::wstring value(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    value.resize(GetEnvironmentVariableW(L"PATH", value.data(), DWORD(value.size())));
    return QString::fromStdWString(value).split(QDir::listSeparator(), Qt::SkipEmptyParts);
#else
    return {};  // findExecutable reads PATH itself
#endif
}

}  // namespace

QString get_texconv_path(const QString& app_dir) {
    const QString shipped = QDir(app_dir).filePath(CONVERTER_NAME);
    if (QFileInfo(shipped).isFile()) return shipped;
    const QString on_path = QStandardPaths::findExecutable(CONVERTER_NAME, search_path());
    if (!on_path.isEmpty()) return on_path;
    return shipped;
}

bool texconv_present(const QString& app_dir) {
    return QFileInfo(get_texconv_path(app_dir)).isFile();
}

DdsConversionResult convert_png_to_dds(const QString& app_dir, const QString& png_path,
                                       const QString& out_dir, const QString& fmt, int mipmaps,
                                       const QStringList& extra_args) {
    DdsConversionResult result;
    const QString converter = get_texconv_path(app_dir);
    if (!QFileInfo(converter).isFile()) {
        result.error = QStringLiteral("Texconv.exe not found");
        return result;
    }

    QStringList args{"-f", fmt, "-m", QString::number(mipmaps), "-o", out_dir};
    args << extra_args << png_path;

    const ConverterRun run = run_converter(converter, args);
    if (!run.started) {
        result.launch_failed = true;
        result.error = run.start_error;
        return result;
    }
    if (!run.succeeded()) {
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

    const QString expected =
        QDir(out_dir).filePath(QFileInfo(png_path).completeBaseName() + QStringLiteral(".dds"));
    if (!QFileInfo(expected).isFile()) {
        result.error = QStringLiteral("Output DDS not found after conversion");
        return result;
    }
    result.success = true;
    result.dds_path = QFileInfo(expected).absoluteFilePath();
    return result;
}

}  // namespace tarrowind
