#pragma once
// Top-level windows that fit the screen they open on: a window's specified size is in logical pixels, so
// at a scale of 150 % a 960-pixel-high window needs 1440 physical ones. The window takes its specified
// size where the screen's available area (without task bars) allows it, and that area otherwise; the same
// holds for its minimum size. Pages that hold more than fits then scroll inside themselves.

#include <QSize>

class QWidget;

namespace tarrowind {

void fit_window_to_screen(QWidget* window, QSize preferred, QSize minimum);

}  // namespace tarrowind
