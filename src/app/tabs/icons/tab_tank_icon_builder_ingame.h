#pragma once
// The "In game" view of a column: its render in a tech-tree row beside the folder's neighbouring icons
// and in a carousel slot, at the batch's sizes (HD: the doubled ones). The current icon follows every
// change at once; the neighbours are rendered one per turn of the event loop, so a slider never waits
// for them.

#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/icons/icon_ingame_view.h"

class QCheckBox;
class QImage;
class QLabel;
class QTimer;

namespace tarrowind {

class TankIconIngameView : public QWidget {
    Q_OBJECT
  public:
    // The column's finished icon for a file of the folder, as the batch would render it (background
    // included), and the file's vehicle; a null picture for a file that cannot be read.
    using Render = std::function<Image(const QString& path)>;

    explicit TankIconIngameView(QWidget* parent = nullptr);

    void set_renderer(Render render);
    // The column's render of the open icon (as the preview has it) and the icon's file.
    void set_source(const Image& rendered, const QString& path);
    // The folder's icons in the tab's order and the open one's index; the neighbours are rendered anew.
    void set_folder(const QStringList& paths, int current);
    // The column changed: the neighbours are rendered anew.
    void refresh_neighbours();
    void set_hd(bool hd);
    bool hd() const;

    // The picture on show (null before the first source).
    QImage picture() const;

  signals:
    void hd_changed(bool hd);
    void resized();  // the picture took another size (HD on or off, the first source)

  protected:
    // Hidden, the view draws nothing; shown, it catches up.
    void showEvent(QShowEvent* event) override;

  private:
    void redraw();
    void render_next_neighbour();

    Render render_;
    Image rendered_;
    QString path_;
    QStringList folder_;
    int current_ = -1;
    QStringList pending_;  // neighbours still to render, nearest first
    std::vector<IngameCell> before_, after_;
    QLabel* picture_ = nullptr;
    QCheckBox* hd_ = nullptr;
    QTimer* next_ = nullptr;
    bool stale_ = false;  // a change arrived while hidden
};

}  // namespace tarrowind
