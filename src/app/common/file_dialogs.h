#pragma once
// Open, save and folder dialogs that start in a sensible place. A dialog for one kind of picture starts
// in the folder the user last chose such a picture in (kept in the settings document across runs), else in
// that kind's own folder of images/; other dialogs start where the user last chose anything in this run,
// else in the home folder. A start folder a caller suggests (such as the game's default packages folder)
// is used only where it exists, so a Windows path never shows on another system. UI thread only.

#include <QString>

class QWidget;

namespace tarrowind {

// What a file dialog is for; each kind with a folder of its own remembers its last folder.
enum class DialogPurpose {
    Any,              // no folder of its own
    StripePicture,    // the MOE creator's stripe and background pictures: images/BackGround
    ShapePicture,     // images/Shape
    DistressTexture,  // dirt and wear textures: images/Distress
    StickerPicture,   // images/paint
};

// The folder the next dialog for `purpose` opens in.
QString dialog_start_folder(DialogPurpose purpose = DialogPurpose::Any);
// Notes the folder of a chosen file, or a chosen folder itself, as the next start folder (for `purpose`
// also in the settings document).
void remember_dialog_folder(const QString& chosen_path, DialogPurpose purpose = DialogPurpose::Any);

// An open-file dialog; the chosen path, or empty when cancelled.
QString ask_open_file(QWidget* parent, const QString& title, const QString& filter,
                      DialogPurpose purpose = DialogPurpose::Any);
// A save-file dialog that proposes `suggested_name` in the start folder and adds `default_suffix` (without
// the dot) to a name typed without one; the chosen path, or empty when cancelled.
QString ask_save_file(QWidget* parent, const QString& title, const QString& filter,
                      const QString& suggested_name, const QString& default_suffix);
// A folder dialog that starts in `suggested_folder` where that exists; the chosen folder, or empty.
QString ask_existing_folder(QWidget* parent, const QString& title, const QString& suggested_folder);

}  // namespace tarrowind
