#include "app/common/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tarrowind {

namespace {

// The frame the window system draws around the window; known once the window has its native window.
QSize frame_size(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle) return {};
    const QMargins margins = handle->frameMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// Fits the window again when it first shows: only then is its frame known, and with it the room left.
class FitWhenShown : public QObject {
  public:
    FitWhenShown(QWidget* window, QSize preferred, QSize minimum)
        : QObject(window), preferred_(preferred), minimum_(minimum) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = static_cast<QWidget*>(watched);
        window->removeEventFilter(this);
        QScreen* screen = window->screen();
        if (screen && !screen->availableGeometry().contains(window->frameGeometry()))
            fit_window_to_screen(window, preferred_, minimum_);
        deleteLater();
        return false;
    }

  private:
    QSize preferred_, minimum_;
};

}  // namespace

void fit_window_to_screen(QWidget* window, QSize preferred, QSize minimum) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->setMinimumSize(minimum);
        window->resize(preferred);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize room = (available.size() - frame_size(window)).expandedTo(QSize(1, 1));
    window->setMinimumSize(minimum.boundedTo(room));
    const QSize size = preferred.boundedTo(room);
    window->resize(size);
    if (size != preferred) window->move(available.topLeft());
    if (!window->isVisible()) new FitWhenShown(window, preferred, minimum);
}

}  // namespace tarrowind
