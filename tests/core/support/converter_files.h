#pragma once
// The texture converter in tests: the program the build made, and the file name under which the program
// looks for it in an application folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

namespace tarrowind::testing {

#ifdef Q_OS_WIN
inline const QString CONVERTER_FILE_NAME = QStringLiteral("Texconv.exe");
inline const QString BUILT_CONVERTER_NAME = QStringLiteral("texconv.exe");
#else
inline const QString CONVERTER_FILE_NAME = QStringLiteral("texconv");
inline const QString BUILT_CONVERTER_NAME = QStringLiteral("texconv");
#endif

// Tests stand in for the converter with shell scripts where a shell runs them; Windows cannot.
#ifdef Q_OS_WIN
inline constexpr bool SHELL_SCRIPT_CONVERTERS = false;
#else
inline constexpr bool SHELL_SCRIPT_CONVERTERS = true;
#endif
inline constexpr const char* NO_SHELL_SCRIPTS =
    "the stand-in converter is a shell script, which Windows cannot run";

// The converter in the build's application folder (the tests are compiled with its path).
inline QString built_converter() {
    return QDir(QStringLiteral(TARROWIND_APP_DIR)).filePath(BUILT_CONVERTER_NAME);
}

// Sets the search path the converter is looked up on. Windows keeps the environment in UTF-16; its 8-bit
// setter would spell the folder in the ANSI code page and lose most letters.
inline void set_search_path(const QString& folders) {
#ifdef Q_OS_WIN
    _wputenv_s(L"PATH", folders.toStdWString().c_str());
#else
    qputenv("PATH", QFile::encodeName(folders));
#endif
}

}  // namespace tarrowind::testing
