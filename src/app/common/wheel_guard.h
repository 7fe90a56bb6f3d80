#pragma once
// Keeps a value from changing by accident while the user scrolls a page or passes over a control.
//
// - `install_wheel_guard(root)`: below `root`, a wheel turned over a closed drop-down, or over a slider or
//   spin box that does not have the keyboard focus, scrolls the page (the nearest scroll area around the
//   control) instead of changing the value. A slider or spin box that has the focus (the user clicked or
//   tabbed into it) still takes the wheel. Call it once a page is built; calling it again is harmless.
// - `make_pick_only(combo)`: the drop-down changes only by a pick from its open list; the wheel and the
//   keys that step a closed drop-down (Up, Down, Page Up/Down, Home, End, typed letters) do nothing. Space,
//   F4 and Alt+Down still open the list.
//
// UI thread only.

class QComboBox;
class QWidget;

namespace tarrowind {

void install_wheel_guard(QWidget* root);
void make_pick_only(QComboBox* combo);

}  // namespace tarrowind
