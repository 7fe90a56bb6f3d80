#pragma once
// The three hit types as decals on a hull plate, with a choice of paint for the plate.

#include <QWidget>
#include <array>

#include "core/stickers/sticker_export.h"

class QComboBox;
class QLabel;

namespace tarrowind {

class DamageStickerPlate : public QWidget {
    Q_OBJECT
  public:
    explicit DamageStickerPlate(QWidget* parent = nullptr);

    // The current sticker picture (null for none) and the three hit type colours.
    void set_source(const Image& sticker, const std::array<Rgb, HIT_TYPE_COUNT>& colors);
    void set_colors(const std::array<Rgb, HIT_TYPE_COUNT>& colors);
    // An index into HULL_PAINTS.
    void set_paint(int index);
    int paint() const;

  signals:
    void paint_changed(int index);

  private:
    void redraw();

    Image sticker_;
    std::array<Rgb, HIT_TYPE_COUNT> colors_ = DEFAULT_STICKER_COLORS;
    QLabel* picture_ = nullptr;
    QComboBox* paint_ = nullptr;
};

}  // namespace tarrowind
