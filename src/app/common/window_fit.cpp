#include "app/common/window_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tarrowind {

void fit_window_to_screen(QWidget* window, QSize preferred, QSize minimum) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->setMinimumSize(minimum);
        window->resize(preferred);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame the window system draws around the window (known once it is shown) takes room too.
    const QSize frame =
        window->isVisible() ? window->frameGeometry().size() - window->geometry().size() : QSize();
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    window->setMinimumSize(minimum.boundedTo(room));
    const QSize size = preferred.boundedTo(room);
    window->resize(size);
    if (size != preferred) window->move(available.topLeft());
}

}  // namespace tarrowind
