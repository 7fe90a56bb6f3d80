/*
 * Makes a widget a drop target through an event filter installed on it. The same dropped_file test
 * runs while the drag hovers and again at the drop, so the callback gets only a path that passes
 * it. Drag-enter, drag-move and drop events end here; other events go on to the widget.
 */
#include "app/common/file_drops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace tarrowind {

namespace {

class DropFilter : public QObject {
  public:
    // The target becomes the filter's parent and deletes it, so whatever `take` refers to must
    // stay valid as long as the widget can receive drops.
    DropFilter(QWidget* target, QStringList suffixes, std::function<void(const QString&)> take)
        : QObject(target), suffixes_(std::move(suffixes)), take_(std::move(take)) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both cases.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (dropped_file(drag->mimeData()).isEmpty())
                    drag->ignore();
                else
                    drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QString path = dropped_file(drop->mimeData());
                if (path.isEmpty()) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                take_(path);
                return true;
            }
            default:
                return false;
        }
    }

  private:
    // The one local file of the drop whose suffix is taken, or empty.
    QString dropped_file(const QMimeData* data) const {
        // Two files dropped together are refused as a whole; the first is not picked out.
        if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
        const QUrl url = data->urls().constFirst();
        if (!url.isLocalFile()) return {};
        const QString path = url.toLocalFile();
        // Only the text after the last dot counts: "a.b.PNG" has the suffix "PNG" and matches
        // "png".
        if (!suffixes_.isEmpty() && !suffixes_.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
            return {};
        return path;
    }

    QStringList suffixes_;
    std::function<void(const QString&)> take_;
};

}  // namespace

void accept_file_drops(QWidget* target, const QStringList& suffixes,
                       std::function<void(const QString&)> take) {
    new DropFilter(target, suffixes, std::move(take));
}

const QStringList& picture_suffixes() {
    static const QStringList suffixes = {"png", "jpg", "jpeg", "bmp", "webp"};
    return suffixes;
}

}  // namespace tarrowind
