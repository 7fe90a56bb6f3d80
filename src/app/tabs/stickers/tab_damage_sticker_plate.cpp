/*
 * Draws the hit type stickers on a painted hull plate, with a drop-down to choose the paint. The
 * picture and colour setters store their values and redraw, and a redraw renders the whole plate
 * from those values and the drop-down's index, which is the only place the paint is kept.
 */
#include "app/tabs/stickers/tab_damage_sticker_plate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/common/qt_image.h"
#include "app/common/tooltip_helper.h"
#include "core/stickers/sticker_plate.h"

namespace tarrowind {

DamageStickerPlate::DamageStickerPlate(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("sticker_plate");
    picture_->setFixedSize(PLATE_W, PLATE_H);
    column->addWidget(picture_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Hull paint:"), this));
    paint_ = new QComboBox(this);
    paint_->setObjectName("plate_paint");
    for (const HullPaint& p : HULL_PAINTS) paint_->addItem(tr(p.name));
    new Tooltip(paint_, tr("Paint of the hull plate under the stickers,\nto judge the colours against it."));
    row->addWidget(paint_);
    row->addStretch(1);
    column->addLayout(row);
    // Connected after the paints are added, since the first addItem moves the index from -1 to 0
    // and would already run this.
    connect(paint_, &QComboBox::currentIndexChanged, this, [this](int index) {
        redraw();
        emit paint_changed(index);
    });
    redraw();
}

void DamageStickerPlate::set_source(const Image& sticker, const std::array<Rgb, HIT_TYPE_COUNT>& colors) {
    sticker_ = sticker;
    colors_ = colors;
    redraw();
}

void DamageStickerPlate::set_colors(const std::array<Rgb, HIT_TYPE_COUNT>& colors) {
    colors_ = colors;
    redraw();
}

void DamageStickerPlate::set_paint(int index) {
    // The index change does the redraw and emits paint_changed, so setting the paint already shown
    // does neither.
    paint_->setCurrentIndex(index);
}

int DamageStickerPlate::paint() const {
    return paint_->currentIndex();
}

void DamageStickerPlate::redraw() {
    const int index = std::max(0, paint_->currentIndex());
    picture_->setPixmap(to_pixmap(render_sticker_plate(sticker_, colors_, HULL_PAINTS[index].colour)));
}

}  // namespace tarrowind
