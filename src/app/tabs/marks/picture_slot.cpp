/*
 * Builds a small grid widget with a pick button, a thumbnail, a clear button and a line of text
 * below. Clicks and dropped files change nothing here by themselves: they go out through the
 * callbacks given to the constructor. What the widget displays changes when show_picture is
 * called, which redraws the text and decodes the thumbnail if the path is a new one.
 */
#include "app/tabs/marks/picture_slot.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "app/common/file_drops.h"
#include "app/common/theme_engine.h"

namespace tarrowind {

namespace {
constexpr int THUMB = 20;
}

PictureSlot::PictureSlot(const QString& caption, const QStringList& suffixes, std::function<void()> pick,
                         std::function<void(const QString&)> take, std::function<void()> clear,
                         QWidget* parent)
    : QWidget(parent),
      button_(new QPushButton(caption, this)),
      thumbnail_(new QLabel(this)),
      name_(new QLabel(this)),
      clear_(new QToolButton(this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(0);
    grid->addWidget(button_, 0, 0);
    thumbnail_->setFixedSize(THUMB, THUMB);
    thumbnail_->setAlignment(Qt::AlignCenter);
    grid->addWidget(thumbnail_, 0, 1);
    clear_->setText(QString::fromUtf8("\u2715"));
    clear_->setAutoRaise(true);
    clear_->setStyleSheet("QToolButton { padding: 0px; }");
    clear_->setFixedSize(THUMB + 4, THUMB + 4);
    clear_->setToolTip("Clear this picture.");
    clear_->setAccessibleName("Clear " + caption);
    grid->addWidget(clear_, 0, 2);
    QFont small = name_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    name_->setFont(small);
    name_->setStyleSheet(QString("color: %1;").arg(CURRENT.fg2));
    grid->addWidget(name_, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);

    connect(button_, &QPushButton::clicked, this, [pick] { pick(); });
    connect(clear_, &QToolButton::clicked, this, [clear] { clear(); });
    accept_file_drops(this, suffixes, take);
    // An empty path equals the initial shown_path_, so this sets the "No picture" text, disables
    // the clear button and returns before any decoding.
    show_picture({}, false);
}

void PictureSlot::show_picture(const QString& path, bool in_use) {
    clear_->setEnabled(!path.isEmpty());
    // A long name must not widen the settings group: it is cut in the middle, the whole path in the tooltip.
    const int room = std::max(button_->sizeHint().width() + THUMB + 30, 120);
    // With a button hint of 60 the room is max(60 + 20 + 30, 120) = 120 pixels; with 100 it is
    // 150.
    QString text = path.isEmpty()
                       ? QString("No picture")
                       : name_->fontMetrics().elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle, room);
    if (!path.isEmpty() && !in_use) text += "\n(not in use yet)";
    name_->setText(text);
    name_->setToolTip(path);
    // The text above is set before this return because in_use can change while the path stays the
    // same.
    if (path == shown_path_) return;
    shown_path_ = path;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = path.isEmpty() ? QImage() : reader.read();
    // Both an empty path and a file that cannot be decoded end here, so the previous picture's
    // thumbnail does not linger.
    if (picture.isNull()) {
        thumbnail_->clear();
        return;
    }
    thumbnail_->setPixmap(
        QPixmap::fromImage(picture.scaled(THUMB, THUMB, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace tarrowind
