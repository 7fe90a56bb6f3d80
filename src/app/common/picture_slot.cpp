/*
 * Lays out the slot's widgets from a Setup and keeps the name, the thumbnail and the clear button
 * in step with the picture shown. Clicks and drops do nothing to the display themselves; they call
 * the functions in the Setup, and the slot changes when show_picture or show_image is called. Both
 * of those pass through show_name, which sets the text, the tooltip and whether the clear button
 * is enabled.
 */
#include "app/common/picture_slot.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "app/common/file_drops.h"
#include "app/common/image_helpers.h"
#include "app/common/qt_image.h"
#include "app/common/theme_engine.h"
#include "core/image/image_ops.h"

namespace tarrowind {

PictureSlot::PictureSlot(Setup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), thumbnail_(new QLabel(this)), name_(new QLabel(this)) {
    const int size = setup_.thumbnail_size;
    // In the other layout button_ stays null, and show_name uses that to tell the two layouts
    // apart.
    const bool compact = !setup_.pick_caption.isEmpty();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    if (compact) {
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(0);
        button_ = new QPushButton(setup_.pick_caption, this);
        // The call is not tested first, so a Setup with a pick_caption must bring a pick function
        // too.
        connect(button_, &QPushButton::clicked, this, [this] { setup_.pick(); });
        grid->addWidget(button_, 0, 0);
        grid->setColumnStretch(0, 1);
    }
    thumbnail_->setFixedSize(size, size);
    thumbnail_->setAlignment(Qt::AlignCenter);
    grid->addWidget(thumbnail_, 0, compact ? 1 : 0);
    if (setup_.clear) {
        if (setup_.clear_caption.isEmpty()) {
            auto* cross = new QToolButton(this);
            cross->setText(QString::fromUtf8("\u2715"));
            cross->setAutoRaise(true);
            cross->setStyleSheet("QToolButton { padding: 0px; }");
            cross->setFixedSize(size + 4, size + 4);
            cross->setToolTip("Clear this picture.");
            cross->setAccessibleName("Clear " + (compact ? setup_.pick_caption : QString("picture")));
            clear_ = cross;
        } else {
            clear_ = new QPushButton(setup_.clear_caption, this);
        }
        connect(clear_, &QAbstractButton::clicked, this, [this] { setup_.clear(); });
        grid->addWidget(clear_, 0, 2);
    }
    if (compact) {
        QFont small = name_->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        name_->setFont(small);
        name_->setStyleSheet(QString("color: %1;").arg(CURRENT.fg2));
        grid->addWidget(name_, 1, 0, 1, 3);
    } else {
        grid->addWidget(name_, 0, 1);
        grid->setColumnStretch(1, 1);
    }
    if (setup_.take) accept_file_drops(this, setup_.suffixes, setup_.take);
    // Starts with no picture: the empty text is shown and the clear button is disabled.
    show_name({}, {}, false);
}

void PictureSlot::show_picture(const QString& path, bool in_use) {
    show_name(path.isEmpty() ? QString() : QFileInfo(path).fileName(), path, in_use);
    // The name is refreshed before this return, because in_use can change while the path stays the
    // same.
    if (path == shown_path_) return;
    shown_path_ = path;
    QImageReader reader(path);
    // Turns the picture upright by the orientation stored in its file.
    reader.setAutoTransform(true);
    const QImage picture = path.isEmpty() ? QImage() : reader.read();
    if (picture.isNull()) {
        thumbnail_->clear();
        return;
    }
    const int size = setup_.thumbnail_size;
    thumbnail_->setPixmap(
        QPixmap::fromImage(picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PictureSlot::show_image(const Image* picture, const QString& name, bool in_use) {
    const int size = setup_.thumbnail_size;
    Image shown = make_checkerboard(size, size, 8);
    if (picture) {
        // The namespace is spelled out because the member thumbnail() hides the free function. The
        // result is centred: 20 by 10 pixels in a slot of 20 start at x 0, y 5.
        const Image small = tarrowind::thumbnail(*picture, size, size);
        alpha_composite(shown, small, (size - small.width()) / 2, (size - small.height()) / 2);
    }
    thumbnail_->setPixmap(to_pixmap(shown));
    show_name(name, {}, in_use);
}

void PictureSlot::show_name(const QString& name, const QString& full, bool in_use) {
    if (clear_) clear_->setEnabled(!name.isEmpty());
    QString text = setup_.empty_text;
    if (!name.isEmpty()) {
        text = name;
        if (button_) {
            // A long name must not widen the settings group: it is cut in the middle, the whole path in
            // the tooltip.
            const int room = std::max(button_->sizeHint().width() + setup_.thumbnail_size + 30, 120);
            // A button hint of 80 and a thumbnail of 20 give a room of 130 pixels; a hint of 40
            // would give 90 and is raised to 120.
            text = name_->fontMetrics().elidedText(name, Qt::ElideMiddle, room);
        }
        if (!in_use && !setup_.unused_note.isEmpty())
            text += (button_ ? QString("\n") : QString(" ")) + setup_.unused_note;
    }
    name_->setText(text);
    name_->setToolTip(full);
}

}  // namespace tarrowind
