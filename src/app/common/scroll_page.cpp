/*
 * Puts a resizable, see-through scroll area on a page and hands back its inner widget for the
 * caller to fill.
 */
#include "app/common/scroll_page.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarrowind {

QScrollArea* make_scroll_area(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Without this the contents would keep their own size instead of growing with the viewport.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* contents = new QWidget(scroll);
    contents->setAutoFillBackground(false);
    scroll->setWidget(contents);
    return scroll;
}

QWidget* make_scroll_page(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QScrollArea* scroll = make_scroll_area(page);
    layout->addWidget(scroll);
    return scroll->widget();
}

}  // namespace tarrowind
