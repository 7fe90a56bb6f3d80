/*
 * Watches key presses for the whole application with two event filters: one reports Left and Right
 * to a callback when the focused widget has no use for them, the other lets Enter click the
 * focused button outside dialogs. Each installs itself on qApp when created and removes itself
 * when destroyed. They see the events of all widgets, so most of their code sorts out what does
 * not concern them. The arrow filter lets every event travel on, while the Enter filter consumes
 * the ones it acts on.
 */
#include "app/shell/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

namespace tarrowind {

// ---- arrow keys ------------------------------------------------------------------------------------

ArrowKeyRouter::ArrowKeyRouter(QWidget* window, std::function<void(int)> on_key)
    : window_(window), on_key_(std::move(on_key)) {
    qApp->installEventFilter(this);
}

ArrowKeyRouter::~ArrowKeyRouter() {
    // qApp is null once the application object has gone, and there is then nothing to be removed
    // from.
    if (qApp) qApp->removeEventFilter(this);
}

bool ArrowKeyRouter::uses_arrow_keys(const QWidget* widget) {
    if (qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
        qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTabBar*>(widget))
        return true;
    // Buttons of an exclusive group move the choice among themselves with the arrow keys.
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && (button->autoExclusive() || button->group());
}

bool ArrowKeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    // A key event that nobody accepts travels up the parent chain and passes this filter at every step;
    // only its first receiver (the focus widget, or the window itself) counts.
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* first_receiver = QApplication::focusWidget();
    if (!first_receiver) first_receiver = widget->window();
    // Arrow keys pressed in other windows are not reported.
    if (widget != first_receiver || widget->window() != window_) return false;
    if (uses_arrow_keys(widget)) return false;
    on_key_(key);
    return false;
}

// ---- Enter on buttons ------------------------------------------------------------------------------

ButtonEnterKeys::ButtonEnterKeys() {
    qApp->installEventFilter(this);
}

ButtonEnterKeys::~ButtonEnterKeys() {
    if (qApp) qApp->removeEventFilter(this);
}

bool ButtonEnterKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key_event = static_cast<QKeyEvent*>(event);
    if (key_event->key() != Qt::Key_Return && key_event->key() != Qt::Key_Enter) return false;
    // Enter on the numeric pad carries the keypad modifier, so that one is let through; with Ctrl,
    // Shift or Alt held the key is left alone.
    if (key_event->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled()) return false;
    // A QDialog handles Enter itself, through its default button.
    if (qobject_cast<QDialog*>(button->window())) return false;
    // Shows the button pressed before it clicks. Returning true then stops the key from reaching
    // the button or its parents.
    button->animateClick();
    return true;
}

}  // namespace tarrowind
