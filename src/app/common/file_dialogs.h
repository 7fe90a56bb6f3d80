#pragma once
// Open, save and folder dialogs that start in a sensible place: the folder the user last chose something
// in during this run, else the home folder. A start folder a caller suggests (such as the game's default
// packages folder) is used only where it exists, so a Windows path never shows on another system.
// UI thread only.

#include <QString>

class QWidget;

namespace tarrowind {

// The folder the next dialog opens in.
QString dialog_start_folder();
// Notes the folder of a chosen file, or a chosen folder itself, as the next start folder.
void remember_dialog_folder(const QString& chosen_path);

// An open-file dialog; the chosen path, or empty when cancelled.
QString ask_open_file(QWidget* parent, const QString& title, const QString& filter);
// A save-file dialog that proposes `suggested_name` in the start folder and adds `default_suffix` (without
// the dot) to a name typed without one; the chosen path, or empty when cancelled.
QString ask_save_file(QWidget* parent, const QString& title, const QString& filter,
                      const QString& suggested_name, const QString& default_suffix);
// A folder dialog that starts in `suggested_folder` where that exists; the chosen folder, or empty.
QString ask_existing_folder(QWidget* parent, const QString& title, const QString& suggested_folder);

}  // namespace tarrowind
