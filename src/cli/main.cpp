#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifndef TARROWIND_VERSION
#define TARROWIND_VERSION "V4"
#endif

#include "cli/cli_command.h"
#include "core/support/file_read.h"

namespace tarrowind {

static std::map<QString, CliCommand>& commands() {
    static std::map<QString, CliCommand> table;
    return table;
}

void register_cli_command(CliCommand command) {
    QString name = command.name;
    commands().emplace(std::move(name), std::move(command));
}

}  // namespace tarrowind

using namespace tarrowind;

static void print_usage() {
    std::fputs("Usage: tarrowind-cli COMMAND [ARGS...]\n\nCommands:\n", stderr);
    for (const auto& [name, command] : commands())
        std::fprintf(stderr, "  %s\n", qUtf8Printable(command.usage));
}

#ifdef Q_OS_UNIX
// Without a desktop session Qt would warn about the missing runtime folder on every run, so the CLI makes
// one in the temporary folder. It is named by user id (names can repeat or be unset), created private,
// and used only when it is a real folder owned by this user: another user may have made it first.
static void use_private_runtime_dir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const uid_t uid = getuid();
    const QByteArray path =
        QFile::encodeName(QDir::tempPath() + "/tarrowind-cli-runtime-" + QString::number(qulonglong(uid)));
    mkdir(path.constData(), 0700);  // fails harmlessly when the folder exists; checked below
    struct stat st {};
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return;
    if ((st.st_mode & 07777) != 0700 && chmod(path.constData(), 0700) != 0) return;
    qputenv("XDG_RUNTIME_DIR", path);
}
#endif

int main(int argc, char** argv) {
    // A GUI application object without a display: text drawing needs the font database.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_UNIX
    use_private_runtime_dir();
#endif
#ifdef Q_OS_WIN
    // Its lines are UTF-8, which spells every folder name; a console shows them so only in that code page.
    SetConsoleOutputCP(CP_UTF8);
#endif
    tarrowind::report_oversized_writes_as_errors();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (!args.isEmpty() && args.first() == "--version") {
        std::printf("tarrowind-cli %s\n", TARROWIND_VERSION);
        return 0;
    }
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        print_usage();
        return args.isEmpty() ? 2 : 0;
    }
    const auto it = commands().find(args.first());
    if (it == commands().end()) {
        std::fprintf(stderr, "Unknown command: %s\n\n", qUtf8Printable(args.first()));
        print_usage();
        return 2;
    }
    args.removeFirst();
    return it->second.run(args);
}
