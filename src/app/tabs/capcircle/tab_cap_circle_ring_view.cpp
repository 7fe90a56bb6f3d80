/*
 * Draws the texture as a ring in a fixed-size label above an angle slider. A new texture or a
 * moved slider leads to redraw, which renders from texture_ and the slider's value, the one place
 * the angle is kept.
 */
#include "app/tabs/capcircle/tab_cap_circle_ring_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "app/common/qt_image.h"
#include "app/common/tooltip_helper.h"
#include "core/capcircle/cap_circle_ring_view.h"

namespace tarrowind {

CapCircleRingView::CapCircleRingView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("ring_view");
    picture_->setFixedSize(cap_circle::RING_VIEW_W, cap_circle::RING_VIEW_H);
    column->addWidget(picture_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("View angle:"), this));
    angle_ = new QSlider(Qt::Horizontal, this);
    angle_->setObjectName("ring_angle");
    angle_->setRange(int(cap_circle::RING_MIN_ANGLE), int(cap_circle::RING_MAX_ANGLE));
    angle_->setValue(int(cap_circle::RING_DEFAULT_ANGLE));
    new Tooltip(angle_, tr("How steeply the view looks down on the ring."));
    row->addWidget(angle_, 1);
    column->addLayout(row);
    // Connected after the range and start value are set, so setting up the slider emits no
    // angle_changed; the first picture comes from the explicit redraw below.
    connect(angle_, &QSlider::valueChanged, this, [this](int value) {
        redraw();
        emit angle_changed(value);
    });
    redraw();
}

void CapCircleRingView::set_source(const Image& texture) {
    texture_ = texture;
    redraw();
}

void CapCircleRingView::set_angle(int degrees) {
    // The slider clamps the angle to its range, and an unchanged value causes neither a redraw nor
    // a signal.
    angle_->setValue(degrees);
}

int CapCircleRingView::angle() const {
    return angle_->value();
}

void CapCircleRingView::redraw() {
    picture_->setPixmap(to_pixmap(cap_circle::render_ring_view(texture_, angle_->value())));
}

}  // namespace tarrowind
