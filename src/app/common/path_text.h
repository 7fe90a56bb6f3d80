#pragma once
// Paths in message boxes: a box wraps its text where a line may break, which inside a path means at any
// blank or hyphen of a file name. These helpers keep a path whole between its separators.

#include <QString>

namespace tarrowind {

// `path` as a line may break it: only after a separator.
QString breakable_path(const QString& path);

// The same for every path in a message: on each line, the part from the first word that holds a separator
// to the line's end is taken as a path (messages put a path last on its line).
QString with_breakable_paths(const QString& text);

}  // namespace tarrowind
