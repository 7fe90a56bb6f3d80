#include "app/common/tooltip_helper.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace tarrowind {

namespace {
const int WRAP_WIDTH = 300;
const int PAD_X = 5, PAD_Y = 3, BORDER = 1;
}  // namespace

Tooltip::Tooltip(QWidget* widget, const QString& text, int delay_ms)
    : QObject(widget), widget_(widget), text_(text), delay_ms_(delay_ms), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Tooltip::show_popup);
    // An event filter watches the widget without replacing any of its own handlers.
    widget_->installEventFilter(this);
}

Tooltip::~Tooltip() {
    cancel();
}

bool Tooltip::pending() const {
    return timer_->isActive();
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        switch (event->type()) {
            case QEvent::Enter:
                schedule();
                break;
            case QEvent::Leave:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                cancel();
                break;
            default:
                break;
        }
    }
    return false;
}

void Tooltip::schedule() {
    cancel();
    timer_->start(delay_ms_);
}

void Tooltip::cancel() {
    timer_->stop();
    if (popup_) delete popup_.data();
}

void Tooltip::show_popup() {
    if (!widget_ || !widget_->isVisible()) return;
    // Owned by the widget, yet a window of its own: frameless, above everything, never taking focus.
    auto* label =
        new QLabel(text_, widget_, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QString("QLabel { background-color: #ffffc0; color: #000000; border: %1px solid #000000; "
                "padding: %2px %3px; font-family: \"Arial\"; font-size: 9pt; }")
            .arg(BORDER)
            .arg(PAD_Y)
            .arg(PAD_X));
    label->ensurePolished();
    // Lines longer than the wrap width are broken at word boundaries; shorter texts keep their own width.
    const QFontMetrics metrics(label->font());
    const int natural = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text_).width();
    if (natural > WRAP_WIDTH) {
        label->setWordWrap(true);
        label->setFixedWidth(WRAP_WIDTH + 2 * (PAD_X + BORDER));
    }
    label->adjustSize();
    const QPoint top_left = widget_->mapToGlobal(QPoint(0, 0));
    label->move(top_left.x() + 20, top_left.y() + widget_->height() + 4);
    label->show();
    label->raise();
    popup_ = label;
}

}  // namespace tarrowind
