#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <map>

#ifndef TARROWIND_VERSION
#define TARROWIND_VERSION "V4"
#endif

#include "cli/cli_command.h"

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
    for (const auto& [name, command] : commands()) std::fprintf(stderr, "  %s\n", qPrintable(command.usage));
}

int main(int argc, char** argv) {
    // A GUI application object without a display: text drawing needs the font database.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session Qt would warn about the missing runtime folder on every run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + "/tarrowind-cli-runtime-" + qEnvironmentVariable("USER", "user");
        if (QDir().mkpath(runtime)) {
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        }
    }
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
        std::fprintf(stderr, "Unknown command: %s\n\n", qPrintable(args.first()));
        print_usage();
        return 2;
    }
    args.removeFirst();
    return it->second.run(args);
}
