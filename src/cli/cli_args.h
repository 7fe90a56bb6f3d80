#pragma once
// A small command-line reader for the subcommands: positional words, "--name value" options and
// "--name" flags, with number and colour parsing that reports what was wrong in one line.

#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>

#include "core/image/image.h"

namespace tarrowind {

struct CliArgs {
    QStringList positional;
    QMap<QString, QString> values;  // "--name" -> value
    QSet<QString> flags;            // "--name" given without a value
    QString error;                  // the first problem found; empty when the words made sense

    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    // The option as a number, `fallback` when absent; sets `error` when it is not a number.
    double number(const QString& name, double fallback);
    // The option as "R,G,B" (each 0..255); absent when not given; sets `error` when malformed.
    std::optional<Rgb> rgb(const QString& name);
};

// `value_options` take the next word as their value; `flag_options` stand alone. Anything else that
// starts with "--" is an error.
CliArgs parse_cli_args(const QStringList& args, const QStringList& value_options,
                       const QStringList& flag_options = {});

// Prints "tarrowind-cli: <message>" to standard error and returns 1 (or `code`).
int cli_fail(const QString& message, int code = 1);

}  // namespace tarrowind
