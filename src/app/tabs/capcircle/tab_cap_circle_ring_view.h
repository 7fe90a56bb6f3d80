#pragma once
// The cap circle texture laid as a ring on the ground, with a slider for the viewing angle.

#include <QWidget>

#include "core/image/image.h"

class QLabel;
class QSlider;

namespace tarrowind {

class CapCircleRingView : public QWidget {
    Q_OBJECT
  public:
    explicit CapCircleRingView(QWidget* parent = nullptr);

    // The exported 256 x 256 texture; the view follows it at once.
    void set_source(const Image& texture);
    void set_angle(int degrees);
    int angle() const;

  signals:
    void angle_changed(int degrees);

  private:
    void redraw();

    Image texture_;
    QLabel* picture_ = nullptr;
    QSlider* angle_ = nullptr;
};

}  // namespace tarrowind
