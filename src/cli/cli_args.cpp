/*
 * Sorts command words into positionals, options with values and flags, then reads values as
 * numbers or colours on request. The first problem stays in the error field, and the readers can
 * set it too, so it has to be checked after them as well.
 */
#include "cli/cli_args.h"

#include <cmath>
#include <cstdio>

namespace tarrowind {

CliArgs parse_cli_args(const QStringList& args, const QStringList& value_options,
                       const QStringList& flag_options) {
    CliArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        if (value_options.contains(word)) {
            if (i + 1 >= args.size()) {
                parsed.error = word + " needs a value";
                break;
            }
            // The next word is taken whatever it looks like, so a value may itself start with
            // "--"; a repeated option keeps its last value.
            parsed.values[word] = args[++i];
        } else if (flag_options.contains(word)) {
            parsed.flags.insert(word);
        } else if (word.startsWith("--")) {
            parsed.error = "Unknown option: " + word;
            break;
        } else {
            parsed.positional << word;
        }
    }
    return parsed;
}

double CliArgs::number(const QString& name, double fallback) {
    // Also keeps values[name] below from inserting an empty entry, which has() would then report
    // as given.
    if (!values.contains(name)) return fallback;
    bool ok = false;
    const double parsed = values[name].toDouble(&ok);
    ok = ok && std::isfinite(parsed);  // "inf" and "nan" read as numbers
    if (!ok && error.isEmpty()) error = QString("%1 needs a number, not '%2'").arg(name, values[name]);
    return ok ? parsed : fallback;
}

std::optional<Rgb> CliArgs::rgb(const QString& name) {
    if (!values.contains(name)) return std::nullopt;
    const QStringList parts = values[name].split(',');
    int c[3] = {0, 0, 0};
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i) {
        // Blanks around a part are allowed: "255, 128,0" gives 255, 128 and 0, while "1,2,300"
        // fails at the third part.
        c[i] = parts[i].trimmed().toInt(&ok);
        ok = ok && c[i] >= 0 && c[i] <= 255;
    }
    if (!ok) {
        if (error.isEmpty())
            error = QString("%1 needs R,G,B with each from 0 to 255, not '%2'").arg(name, values[name]);
        return std::nullopt;
    }
    return Rgb{c[0], c[1], c[2]};
}

int cli_fail(const QString& message, int code) {
    std::fprintf(stderr, "tarrowind-cli: %s\n", message.toUtf8().constData());
    return code;
}

}  // namespace tarrowind
