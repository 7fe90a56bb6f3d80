#pragma once
// One picked picture as a tab shows it: a small thumbnail and the name, or that there is none, with a note
// while the picture is not in use, and optionally the button that picks it and one that clears it. A
// picture file dropped anywhere on the slot takes the same road as a pick.
//
// With its own pick button the slot is compact (button, thumbnail and clear button in a row, the name in
// small type under them) for a narrow settings group; without one the name sits beside the thumbnail.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace tarrowind {

class Image;

class PictureSlot : public QWidget {
  public:
    struct Setup {
        QString pick_caption;  // empty: the tab keeps a pick button of its own
        std::function<void()> pick;
        QStringList suffixes;                      // the picture files a drop may bring (without the dot)
        std::function<void(const QString&)> take;  // receives a dropped file
        std::function<void()> clear;               // empty: nothing to clear
        QString clear_caption;                     // empty: a small cross
        QString empty_text = "No picture";
        QString unused_note;  // follows the name while the picture is not in use: under it when compact
        int thumbnail_size = 20;
    };

    explicit PictureSlot(Setup setup, QWidget* parent = nullptr);

    // Shows the picture file at `path` (empty: none); `in_use` tells whether the tab uses it.
    void show_picture(const QString& path, bool in_use);
    // Shows a picture already in memory on a checkerboard, under `name` (empty: none); a null `picture`
    // leaves the bare checkerboard, for a named picture that could not be read.
    void show_image(const Image* picture, const QString& name, bool in_use);

    QPushButton* button() const { return button_; }
    QAbstractButton* clear_button() const { return clear_; }
    QLabel* thumbnail() const { return thumbnail_; }
    QLabel* name_label() const { return name_; }

  private:
    void show_name(const QString& name, const QString& full, bool in_use);

    Setup setup_;
    QPushButton* button_ = nullptr;
    QLabel* thumbnail_;
    QLabel* name_;
    QAbstractButton* clear_ = nullptr;
    QString shown_path_;  // the thumbnail is decoded again only for another file
};

}  // namespace tarrowind
