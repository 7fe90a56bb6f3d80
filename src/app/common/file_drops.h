#pragma once
// Files dropped on a widget: a drop of one local file whose suffix the widget takes is handed on as a path,
// to the same code as the file picked in a dialog, so it meets the same checks and messages. Other drops
// are refused while they hover, so the cursor says so before the button is released.

#include <QStringList>
#include <functional>

class QWidget;

namespace tarrowind {

// Suffixes without the dot, compared without regard to letter case; empty takes any file.
void accept_file_drops(QWidget* target, const QStringList& suffixes,
                       std::function<void(const QString& path)> take);

// The picture files the window reads.
const QStringList& picture_suffixes();

}  // namespace tarrowind
