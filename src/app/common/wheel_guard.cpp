/*
 * Event filters that sit in front of drop-downs, sliders and spin boxes and decide whether a wheel
 * turn or key press reaches them. One filter, owned by the application object, is shared by the
 * controls found below a root and re-sends the wheel to the page's viewport; the pick-only filter
 * is made per drop-down and owned by it. A filter that returns true ends the event there, while
 * false lets the control handle it.
 */
#include "app/common/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QSlider>
#include <QWheelEvent>

namespace tarrowind {

namespace {

const char* const GUARDED_PROPERTY = "tarrowind_wheel_guarded";

// The scroll area whose page holds `widget`, if any.
QAbstractScrollArea* enclosing_scroll_area(QWidget* widget) {
    // The viewport test passes over an area that holds the widget outside its page, such as in a
    // corner, and the search goes on outward.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            if (area->viewport()->isAncestorOf(widget)) return area;
    return nullptr;
}

bool is_guarded_kind(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QSlider*>(widget);
}

class WheelGuard : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool closed_menu = qobject_cast<QComboBox*>(widget) != nullptr;
        // Focus does not exempt a drop-down, since it can keep the focus long after a pick.
        if (!closed_menu && widget->hasFocus()) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (QAbstractScrollArea* area = enclosing_scroll_area(widget)) {
            QWidget* viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
            QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                  wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                                  wheel->source());
            QApplication::sendEvent(viewport, &forwarded);
        }
        wheel->accept();  // consumed here, so Qt does not hand it on to the parents as well
        return true;
    }
};

class PickOnlyGuard : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Alt+Up / Alt+Down open the list.
                return !(key->modifiers() & Qt::AltModifier);
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            case Qt::Key_Space:
                return false;  // opens the list
            // F4 carries no text and Enter gives a non-printable character, so both pass. A space
            // is printable and would be swallowed here without its own case above.
            default:
                // A typed letter would select the next entry that starts with it.
                return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
    }
};

QObject* shared_wheel_guard() {
    // The pointer turns null when the application object deletes the filter, so a later
    // application object gets a new one.
    static QPointer<QObject> guard;
    if (!guard) guard = new WheelGuard(qApp);
    return guard;
}

}  // namespace

void install_wheel_guard(QWidget* root) {
    if (!root) return;
    QObject* guard = shared_wheel_guard();
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // The mark makes a repeated call skip controls already handled, while controls added since
        // then are still picked up.
        if (!is_guarded_kind(widget) || widget->property(GUARDED_PROPERTY).toBool()) continue;
        widget->setProperty(GUARDED_PROPERTY, true);
        widget->installEventFilter(guard);
        // A wheel would otherwise give these the focus first, and a focused control takes the wheel.
        if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
    }
}

void make_pick_only(QComboBox* combo) {
    if (!combo) return;
    combo->setFocusPolicy(Qt::StrongFocus);
    // Qt runs the filter installed last first. Installed after the wheel guard, this one consumes
    // the wheel and the page stays put; installed before it, the wheel guard gets the wheel first
    // and scrolls the page.
    combo->installEventFilter(new PickOnlyGuard(combo));
}

}  // namespace tarrowind
