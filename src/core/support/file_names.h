#pragma once
// File names are matched as the platform's file system matches them: without regard to letter case on
// Windows, exactly elsewhere. Matches that the program makes without regard to case everywhere (picture
// extensions, for example) say so where they are made.

#include <QString>

namespace tarrowind {

#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity FILE_NAME_CASE = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity FILE_NAME_CASE = Qt::CaseSensitive;
#endif

inline bool same_file_name(const QString& a, const QString& b) {
    return a.compare(b, FILE_NAME_CASE) == 0;
}

}  // namespace tarrowind
