#pragma once
// The game's interface packages: the ZIP archives under res/packages that hold its icons and insignia.

#include <QStringList>

namespace tarrowind {

inline const QStringList PKG_FILES = {"gui-part1.pkg", "gui-part2.pkg", "gui-part3.pkg", "gui-part4.pkg"};

}  // namespace tarrowind
