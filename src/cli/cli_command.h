#pragma once
// The subcommands of tarrowind-cli. Each source file registers its commands with a static
// CliCommandRegistration, so adding a command touches no shared table.

#include <QStringList>
#include <functional>

namespace tarrowind {

struct CliCommand {
    QString name;
    QString usage;  // one line, e.g. "mark LEVEL OUT.png [--settings FILE.json]"
    std::function<int(const QStringList& args)> run;  // args exclude the command name; returns the exit code
};

void register_cli_command(CliCommand command);

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command) { register_cli_command(std::move(command)); }
};

}  // namespace tarrowind
