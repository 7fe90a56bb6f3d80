#pragma once
// The converter's command line: the options the application and the official tool's users pass, in the
// official tool's spellings (case-insensitive, "-" or "/" prefix, values as the next argument or after
// ":" or "=").

#include <QString>
#include <QStringList>

namespace tarrowind::texconv {

enum class BlockFormat { Bc1, Bc3 };

struct Options {
    BlockFormat format = BlockFormat::Bc3;
    bool srgb = false;
    int mip_levels = 0;  // 0: the full chain
    QString output_dir;  // empty: the current folder
    bool overwrite = false;
    bool separate_alpha = false;
    bool nologo = false;
    bool help = false;
    QStringList files;
};

struct ParseResult {
    Options options;
    QString error;  // the message to print; empty when the command line is valid
};

ParseResult parse_command_line(const QStringList& args);

// "BC3_UNORM", "BC1_UNORM_SRGB", ...
QString format_name(BlockFormat format, bool srgb);

QString usage_text();

}  // namespace tarrowind::texconv
