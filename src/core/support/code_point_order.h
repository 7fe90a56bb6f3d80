#pragma once
// Names in code point order, the order the program lists folders, sets, configurations and presets in:
// UTF-16 code unit order puts a letter above U+FFFF (a surrogate pair) before U+E000 to U+FFFF, and the
// byte order of UTF-8 is code point order.

#include <QString>
#include <QStringList>
#include <algorithm>

namespace tarrowind {

inline bool code_point_less(const QString& a, const QString& b) {
    return a.toUtf8() < b.toUtf8();
}

inline void sort_by_code_point(QStringList& names) {
    std::sort(names.begin(), names.end(), code_point_less);
}

}  // namespace tarrowind
