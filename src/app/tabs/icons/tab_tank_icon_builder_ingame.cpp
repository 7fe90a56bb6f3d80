/*
 * Composes a column's in-game picture from the current render and cells for the neighbouring
 * icons. A change of folder, renderer or size empties the cells and queues the neighbours' files;
 * a zero-interval timer then renders one file at a time, and each result is drawn as it arrives.
 * While the widget is hidden, the queue and a stale flag hold the work until showEvent resumes it.
 */
#include "app/tabs/icons/tab_tank_icon_builder_ingame.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/common/qt_image.h"

namespace tarrowind {

TankIconIngameView::TankIconIngameView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    hd_ = new QCheckBox(tr("HD sizes"), this);
    hd_->setObjectName("ingame_hd");
    column->addWidget(hd_);
    picture_ = new QLabel(this);
    picture_->setObjectName("ingame_view");
    column->addWidget(picture_);
    next_ = new QTimer(this);
    next_->setSingleShot(true);
    next_->setInterval(0);
    connect(next_, &QTimer::timeout, this, &TankIconIngameView::render_next_neighbour);
    // The cells depend on the size, so they are reset before listeners hear of the change.
    connect(hd_, &QCheckBox::toggled, this, [this](bool on) {
        refresh_neighbours();
        emit hd_changed(on);
    });
}

void TankIconIngameView::set_renderer(Render render) {
    render_ = std::move(render);
    refresh_neighbours();
}

void TankIconIngameView::set_source(const Image& rendered, const QString& path) {
    rendered_ = rendered;
    path_ = path;
    redraw();
}

void TankIconIngameView::set_folder(const QStringList& paths, int current) {
    folder_ = paths;
    current_ = current;
    refresh_neighbours();
}

void TankIconIngameView::refresh_neighbours() {
    const IngameNeighbourNames names = ingame_neighbour_names(folder_, current_);
    before_.assign(names.before.size(), {});
    after_.assign(names.after.size(), {});
    // Nearest first on both sides, alternating, so the row fills from the middle.
    pending_.clear();
    // Both lists are read with the same index, so they must be equally long.
    for (int i = 0; i < int(names.before.size()); ++i) pending_ << names.before[i] << names.after[i];
    redraw();
    if (render_ && !pending_.isEmpty() && isVisible()) next_->start();
}

void TankIconIngameView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) redraw();
    if (render_ && !pending_.isEmpty()) next_->start();
}

QImage TankIconIngameView::picture() const {
    return picture_->pixmap().toImage();
}

void TankIconIngameView::render_next_neighbour() {
    // The view may have been hidden since the timer started; the queue is kept for showEvent.
    if (pending_.isEmpty() || !render_ || !isVisible()) return;
    // Counted before the file leaves the queue. With two places on each side, done runs from 0 to
    // 3 and fills before_[0], after_[0], before_[1], after_[1], matching the queue's order.
    const int done = int(before_.size() + after_.size()) - int(pending_.size());
    const QString path = pending_.takeFirst();
    const Image rendered = render_(path);
    // A file without a render leaves its cell empty but still uses up its turn.
    IngameCell cell;
    if (!rendered.is_null())
        cell = ingame_cell(rendered, get_vehicle_info_by_filename(path), QFileInfo(path).fileName(), hd());
    (done % 2 == 0 ? before_ : after_)[done / 2] = std::move(cell);
    redraw();
    if (!pending_.isEmpty()) next_->start();
}

void TankIconIngameView::set_hd(bool hd) {
    hd_->setChecked(hd);
}

bool TankIconIngameView::hd() const {
    return hd_->isChecked();
}

void TankIconIngameView::redraw() {
    // A hidden view only notes that it is out of date.
    stale_ = !isVisible();
    if (stale_) return;
    if (rendered_.is_null()) {
        picture_->clear();
        return;
    }
    const QSize before = picture_->pixmap().size();
    picture_->setPixmap(to_pixmap(render_ingame_view(rendered_, get_vehicle_info_by_filename(path_),
                                                     QFileInfo(path_).fileName(), before_, after_, hd())));
    if (picture_->pixmap().size() != before) emit resized();
}

}  // namespace tarrowind
