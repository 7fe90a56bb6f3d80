#pragma once
// The questions and boxes that end or guard a road the same way in every tab: the one question before a
// file the user makes replaces another (`confirm_replace`, shared with the core's install), and the
// success box of a finished package with its next steps.

#include <QString>
#include <functional>

#include "core/support/interaction.h"

namespace tarrowind {

// What "Install" does in a package's success box: the window registers the Mods window's install, with
// its questions. Without one the box offers "Open Folder" only.
void set_package_installer(std::function<void(const QString& package_path)> install);

// The success box of a road that wrote `package_path`: its own title and text, and the buttons "OK",
// "Install" and "Open Folder".
void show_package_made(Interaction& ui, const QString& title, const QString& text,
                       const QString& package_path);

}  // namespace tarrowind
