/*
 * Turns the argument list into an Options value or an error message in one pass from left to
 * right. The parser sorts each argument into file or option, splits off an inline value, looks the
 * name up in a table of spellings and stores the outcome through a switch. Parsing stops at the
 * first error and leaves the options gathered so far in the result, so callers have to check the
 * error string first. When -f, -m or -o is repeated the last one wins, while files are collected
 * in order.
 */
#include "texconv_options.h"

namespace tarrowind::texconv {

namespace {

enum class Opt { Format, Mips, Output, Overwrite, SeparateAlpha, Srgb, NoLogo, Help };

struct OptionName {
    const char* name;
    Opt opt;
};

// Several spellings share one Opt, so the parser's switch handles them in a single case. Names are
// stored without a prefix because the parser strips it before the lookup. A new option needs an
// entry here, a case in that switch and, if it has a value, a place in takes_value.
const OptionName OPTIONS[] = {
    {"f", Opt::Format},
    {"m", Opt::Mips},
    {"o", Opt::Output},
    {"y", Opt::Overwrite},
    {"overwrite", Opt::Overwrite},
    {"separate-alpha", Opt::SeparateAlpha},
    {"sepalpha", Opt::SeparateAlpha},
    {"srgb", Opt::Srgb},
    {"srgbi", Opt::Srgb},
    {"srgbo", Opt::Srgb},
    {"nologo", Opt::NoLogo},
    {"?", Opt::Help},
    {"h", Opt::Help},
    {"help", Opt::Help},
};

// Decides whether the parser consumes the next argument. If an option with a value were left out
// here, its value would be read as a file.
bool takes_value(Opt o) {
    return o == Opt::Format || o == Opt::Mips || o == Opt::Output;
}

// The pointer leads into the static table, so it stays valid after the return; null means no
// spelling matched. Whole names are compared, so "over" does not find "overwrite".
const Opt* find_option(const QString& name) {
    for (const OptionName& o : OPTIONS)
        if (name.compare(QLatin1String(o.name), Qt::CaseInsensitive) == 0) return &o.opt;
    return nullptr;
}

// The plain names leave srgb as it is, so -srgb counts whether it comes before or after -f. An
// unknown name returns false with options unchanged, and the caller builds the message.
bool set_format(const QString& value, Options& options) {
    const QString v = value.toUpper();
    if (v == "DXT5" || v == "BC3_UNORM") {
        options.format = BlockFormat::Bc3;
    } else if (v == "BC3_UNORM_SRGB") {
        options.format = BlockFormat::Bc3;
        options.srgb = true;
    } else if (v == "DXT1" || v == "BC1_UNORM") {
        options.format = BlockFormat::Bc1;
    } else if (v == "BC1_UNORM_SRGB") {
        options.format = BlockFormat::Bc1;
        options.srgb = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The result is a name that set_format accepts in turn: Bc1 with srgb gives BC1_UNORM_SRGB, not a
// DXT spelling.
QString format_name(BlockFormat format, bool srgb) {
    return QString(format == BlockFormat::Bc1 ? "BC1_UNORM" : "BC3_UNORM") + (srgb ? "_SRGB" : "");
}

ParseResult parse_command_line(const QStringList& args) {
    ParseResult result;
    Options& options = result.options;
    bool options_ended = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (options_ended) {
            options.files << arg;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // A "/" prefix marks an option only when no other "/" follows, so absolute paths stay files.
        const bool dash = arg.size() > 1 && arg.startsWith('-');
        const bool slash = arg.size() > 1 && arg.startsWith('/') && arg.indexOf('/', 1) < 0;
        // A lone "-" or "/" is too short for both tests and counts as a file.
        if (!dash && !slash) {
            options.files << arg;
            continue;
        }
        QString body = arg.mid(arg.startsWith("--") ? 2 : 1);
        QString value;
        bool inline_value = false;
        qsizetype sep = -1;
        // Only the first separator splits, so "o:a=b" gives the name "o" and the value "a=b".
        for (qsizetype k = 0; k < body.size() && sep < 0; ++k)
            if (body[k] == ':' || body[k] == '=') sep = k;
        // A separator at index 0 has no name before it; the body then stays whole and matches no
        // table entry.
        if (sep > 0) {
            value = body.mid(sep + 1);
            body = body.left(sep);
            inline_value = true;
        }
        const Opt* opt = find_option(body);
        if (!opt) {
            if (slash) {  // an unknown "/name" is taken for a file at the root
                options.files << arg;
                continue;
            }
            result.error = QStringLiteral("ERROR: Unknown option: %1").arg(arg);
            return result;
        }
        if (takes_value(*opt) && !inline_value) {
            if (i + 1 >= args.size()) {
                result.error = QStringLiteral("ERROR: Missing value for option %1").arg(arg);
                return result;
            }
            // The next argument is taken whatever it looks like, so "-m -1" reaches the range
            // check as -1 instead of being parsed as an option.
            value = args[++i];
        } else if (!takes_value(*opt) && inline_value) {
            result.error = QStringLiteral("ERROR: Option %1 takes no value").arg(arg);
            return result;
        }
        switch (*opt) {
            case Opt::Format:
                if (!set_format(value, options)) {
                    result.error = QStringLiteral("Invalid value specified with -f (%1)").arg(value);
                    return result;
                }
                break;
            case Opt::Mips: {
                bool ok = false;
                // ok turns false for empty text, as in "-m:", and for numbers too large for int,
                // so neither passes as 0.
                const int n = value.toInt(&ok);
                if (!ok || n < 0) {
                    result.error = QStringLiteral("Invalid value specified with -m (%1)").arg(value);
                    return result;
                }
                options.mip_levels = n;
                break;
            }
            case Opt::Output:
                options.output_dir = value;
                break;
            case Opt::Overwrite:
                options.overwrite = true;
                break;
            case Opt::SeparateAlpha:
                options.separate_alpha = true;
                break;
            case Opt::Srgb:
                options.srgb = true;
                break;
            case Opt::NoLogo:
                options.nologo = true;
                break;
            case Opt::Help:
                // Parsing goes on after a help option, so a later bad argument can still set an
                // error beside this flag.
                options.help = true;
                break;
        }
    }
    return result;
}

// This text is separate from the OPTIONS table, so a changed spelling has to be edited in both
// places.
QString usage_text() {
    return QStringLiteral(
        "Usage: texconv <options> <files>\n"
        "\n"
        "   -f <format>         DXT5 or BC3_UNORM (default), BC3_UNORM_SRGB,\n"
        "                       DXT1 or BC1_UNORM, BC1_UNORM_SRGB (BC1 is written opaque)\n"
        "   -m <levels>         mipmap levels to generate (0 or absent: the full chain)\n"
        "   -o <directory>      output directory (default: the current directory)\n"
        "   -y, --overwrite     overwrite existing output files\n"
        "   --separate-alpha    filter alpha separately from colour when making mipmaps (-sepalpha)\n"
        "   -srgb, -srgbi, -srgbo  mark the output as sRGB\n"
        "   -nologo             suppress the banner\n"
        "   --                  end of options\n");
}

}  // namespace tarrowind::texconv
