#pragma once
// The keys of undo and redo inside one tab page or window: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
// A text field with the focus keeps its own undo of the text it edits.

#include <functional>

class QWidget;

namespace tarrowind {

void install_undo_shortcuts(QWidget* scope, std::function<void()> undo, std::function<void()> redo);

}  // namespace tarrowind
