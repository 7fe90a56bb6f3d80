#pragma once
// Keys the main window handles across its pages: Left and Right for the tank icon builder, and Enter on a
// focused button.

#include <QObject>
#include <functional>

class QWidget;

namespace tarrowind {

// Hands Left and Right pressed inside `window` to `on_key`, once per press, while the focus is in no
// control that uses those keys itself (sliders, spin boxes, text fields, lists, drop-downs, tab bars, radio
// buttons of a group): there the key moves that control only. Keys pressed in other top-level windows are
// left alone.
class ArrowKeyRouter : public QObject {
  public:
    ArrowKeyRouter(QWidget* window, std::function<void(int key)> on_key);
    ~ArrowKeyRouter() override;

    // Whether a focused `widget` uses Left and Right itself.
    static bool uses_arrow_keys(const QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<void(int)> on_key_;
};

// Enter and Return click the focused button, as Space does, in every window of the application. In a
// dialog they are left to the dialog, whose default button takes them.
class ButtonEnterKeys : public QObject {
  public:
    ButtonEnterKeys();
    ~ButtonEnterKeys() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tarrowind
