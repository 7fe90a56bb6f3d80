#pragma once
// A hover tooltip of our own (pale yellow box under the widget) that appears after a delay and goes away
// when the pointer leaves or a mouse button is pressed. Create it with `new Tooltip(widget, text)` and
// keep no reference: it is a child of the widget and lives as long as the widget does.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

namespace tarrowind {

class Tooltip : public QObject {
    Q_OBJECT
  public:
    Tooltip(QWidget* widget, const QString& text, int delay_ms = 400);
    ~Tooltip() override;

    QString text() const { return text_; }
    int delay() const { return delay_ms_; }
    // The popup while it is shown, else null.
    QWidget* popup() const { return popup_; }
    bool pending() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void schedule();
    void cancel();
    void show_popup();

    QWidget* widget_;
    QString text_;
    int delay_ms_;
    QTimer* timer_;
    QPointer<QWidget> popup_;
};

}  // namespace tarrowind
