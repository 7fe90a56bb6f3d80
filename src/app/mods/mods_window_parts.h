#pragma once
// Pieces of the Mods window that stand on their own: textures shown over a checkerboard (so dark and
// transparent ones stay visible in every theme) and a texture at full size.

#include <QPixmap>
#include <QString>

#include "core/image/image.h"

class QWidget;

namespace tarrowind {

QPixmap over_checkerboard(const Image& picture);

// A window of its own showing the texture at its full size (scrolling when larger than the screen).
void show_texture_window(QWidget* parent, const QString& entry_name, const Image& picture);

}  // namespace tarrowind
