/*
 * Lays textures over a checkerboard, for the inspector's thumbnails as well as for the full-size
 * window that is also made here.
 */
#include "app/mods/mods_window_parts.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/common/image_helpers.h"
#include "app/common/qt_image.h"
#include "app/common/window_fit.h"

namespace tarrowind {

QPixmap over_checkerboard(const Image& picture) {
    QPixmap canvas = to_pixmap(make_checkerboard(picture.width(), picture.height(), 8));
    QPainter painter(&canvas);
    // Drawn second, so the checkerboard shows only where the picture is transparent.
    painter.drawPixmap(0, 0, to_pixmap(picture));
    return canvas;
}

void show_texture_window(QWidget* parent, const QString& entry_name, const Image& picture) {
    auto* window = new QDialog(parent);
    window->setObjectName("texture_view");
    // No pointer to the window is kept, so closing it has to delete it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("%1 (%2 x %3)")
                               .arg(entry_name.mid(entry_name.lastIndexOf('/') + 1))
                               .arg(picture.width())
                               .arg(picture.height()));
    auto* column = new QVBoxLayout(window);
    auto* scroll = new QScrollArea(window);
    auto* label = new QLabel(scroll);
    label->setObjectName("texture_picture");
    label->setPixmap(over_checkerboard(picture));
    scroll->setWidget(label);
    scroll->setAlignment(Qt::AlignCenter);
    column->addWidget(scroll);
    // The extra 40 pixels leave room for margins and the scroll area's frame: a 1024 x 512 texture
    // asks for 1064 x 552, while a 16 x 16 one would give 56 x 56 and is raised to 240 x 160.
    fit_window_to_screen(window, QSize(picture.width() + 40, picture.height() + 40).expandedTo({240, 160}),
                         QSize(240, 160));
    window->show();
}

}  // namespace tarrowind
