#include "app/common/path_text.h"

#include <QStringList>

namespace tarrowind {

namespace {
const QChar WORD_JOINER(0x2060);       // no break on either side
const QChar ZERO_WIDTH_SPACE(0x200B);  // a break allowed here
const QChar NO_BREAK_SPACE(0x00A0);

bool is_separator(QChar c) {
    return c == '/' || c == '\\';
}
}  // namespace

QString breakable_path(const QString& path) {
    QString out;
    out.reserve(path.size() * 2);
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        out += c == ' ' ? NO_BREAK_SPACE : c;
        if (i + 1 == path.size()) break;
        // A surrogate pair stays one character.
        if (c.isHighSurrogate()) continue;
        out += is_separator(c) ? ZERO_WIDTH_SPACE : WORD_JOINER;
    }
    return out;
}

QString with_breakable_paths(const QString& text) {
    QStringList lines = text.split('\n');
    for (QString& line : lines) {
        int first = -1;
        for (int i = 0; i < line.size(); ++i)
            if (is_separator(line[i])) {
                first = i;
                break;
            }
        if (first < 0) continue;
        int start = line.lastIndexOf(' ', first) + 1;
        // "Folder: C:\x" keeps its label apart from the path; a drive letter stays with its path.
        line = line.left(start) + breakable_path(line.mid(start));
    }
    return lines.join('\n');
}

}  // namespace tarrowind
