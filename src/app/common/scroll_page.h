#pragma once
// A tab page whose contents keep their natural size and scroll when the window is smaller than they are.

class QScrollArea;
class QWidget;

namespace tarrowind {

// Fills the empty `page` with a frameless scroll area and returns the widget to build the page's contents
// into. The contents grow with the window and scroll, in either direction, where they do not fit.
QWidget* make_scroll_page(QWidget* page);

// The frameless, see-through scroll area that `make_scroll_page` uses, for a part of a page.
QScrollArea* make_scroll_area(QWidget* parent);

}  // namespace tarrowind
