#pragma once
// One picture of the MOE creator: the button that picks it, and beside it what it holds (a small
// thumbnail and the file name, or that it is not in use while its "use" box is unticked) with a button
// that clears it. A picture file dropped anywhere on the slot takes the same road as a pick.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace tarrowind {

class PictureSlot : public QWidget {
  public:
    // `suffixes`: the picture files the slot's dialog offers (without the dot). `pick` opens that dialog,
    // `take` receives a dropped file, `clear` empties the slot.
    PictureSlot(const QString& caption, const QStringList& suffixes, std::function<void()> pick,
                std::function<void(const QString&)> take, std::function<void()> clear, QWidget* parent);

    // Shows `path` (empty: no picture); `in_use` tells whether its "use" box is ticked.
    void show_picture(const QString& path, bool in_use);

    QPushButton* button() const { return button_; }
    QToolButton* clear_button() const { return clear_; }
    QLabel* thumbnail() const { return thumbnail_; }
    QLabel* name_label() const { return name_; }

  private:
    QPushButton* button_;
    QLabel* thumbnail_;
    QLabel* name_;
    QToolButton* clear_;
    QString shown_path_;  // the thumbnail is decoded again only for another file
};

}  // namespace tarrowind
