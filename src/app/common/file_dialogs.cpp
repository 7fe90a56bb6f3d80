/*
 * Chooses the folder each file dialog opens in and records where the user ended up. Each ask
 * function gets its start from dialog_start_folder and hands the chosen path to
 * remember_dialog_folder, so one answer steers the next dialog. Two memories feed this: a stored
 * entry per purpose, and a single last folder for the whole run, which choices of every purpose
 * overwrite.
 */
#include "app/common/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/common/app_folder.h"
#include "core/settings/stored_values.h"

namespace tarrowind {

namespace {
const char* const DIALOG_FOLDERS_KEY = "dialog_folders";

struct PurposeFolder {
    DialogPurpose purpose;
    const char* key;        // its member in "dialog_folders"
    const char* subfolder;  // its own folder below the application folder
};

// A purpose without a row here, such as Any, gets null from purpose_folder and relies on the run's
// last folder alone.
const PurposeFolder PURPOSE_FOLDERS[] = {
    {DialogPurpose::StripePicture, "stripe_pictures", "images/BackGround"},
    {DialogPurpose::ShapePicture, "shape_pictures", "images/Shape"},
    {DialogPurpose::DistressTexture, "distress_textures", "images/Distress"},
    {DialogPurpose::StickerPicture, "sticker_pictures", "images/paint"},
};

const PurposeFolder* purpose_folder(DialogPurpose purpose) {
    for (const PurposeFolder& entry : PURPOSE_FOLDERS)
        if (entry.purpose == purpose) return &entry;
    return nullptr;
}

// Empty until the first choice of the run; is_folder refuses an empty path, so dialog_start_folder
// then falls through to the home folder.
QString& last_folder() {
    static QString folder;
    return folder;
}

bool is_folder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Keeping a start folder is a convenience: a settings file that cannot be written says so on the console
// and the dialog goes on.
class ConsoleOnly : public SilentInteraction {
  public:
    // Line breaks become blanks so that the report stays on one console line.
    void message(Kind, const QString& title, const QString& text) override {
        console_line(title + ": " + QString(text).replace('\n', ' '));
    }
};
}  // namespace

QString dialog_start_folder(DialogPurpose purpose) {
    if (const PurposeFolder* entry = purpose_folder(purpose)) {
        const QString app_dir = application_folder();
        const QString remembered = load_stored_text(app_dir, DIALOG_FOLDERS_KEY, entry->key);
        // The stored folder may have been removed since it was saved, so it is tested on each use.
        if (is_folder(remembered)) return remembered;
        const QString own = QDir(app_dir).filePath(entry->subfolder);
        if (is_folder(own)) return own;
    }
    if (is_folder(last_folder())) return last_folder();
    return QDir::homePath();
}

void remember_dialog_folder(const QString& chosen_path, DialogPurpose purpose) {
    // A cancelled dialog gives an empty path, which must leave both memories as they are.
    if (chosen_path.isEmpty()) return;
    const QFileInfo info(chosen_path);
    // Choosing /a/b/c.png notes /a/b, while choosing the folder /a/b notes /a/b itself. A file
    // about to be saved need not exist yet: it is then no folder, so its parent is taken.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    last_folder() = folder;
    if (const PurposeFolder* entry = purpose_folder(purpose)) {
        const QString app_dir = application_folder();
        // Choosing from the same folder again does not write the settings.
        if (load_stored_text(app_dir, DIALOG_FOLDERS_KEY, entry->key) == folder) return;
        ConsoleOnly console;
        save_stored_text(app_dir, DIALOG_FOLDERS_KEY, entry->key, folder, console);
    }
}

QString ask_open_file(QWidget* parent, const QString& title, const QString& filter, DialogPurpose purpose) {
    const QString path = QFileDialog::getOpenFileName(parent, title, dialog_start_folder(purpose), filter);
    remember_dialog_folder(path, purpose);
    return path;
}

QString ask_save_file(QWidget* parent, const QString& title, const QString& filter,
                      const QString& suggested_name, const QString& default_suffix) {
    QFileDialog dialog(parent, title, dialog_start_folder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!default_suffix.isEmpty()) dialog.setDefaultSuffix(default_suffix);
    if (!suggested_name.isEmpty()) dialog.selectFile(QDir(dialog_start_folder()).filePath(suggested_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
    remember_dialog_folder(path);
    return path;
}

QString ask_existing_folder(QWidget* parent, const QString& title, const QString& suggested_folder) {
    // No purpose is passed on, so a folder chosen here changes only the run's last folder.
    const QString folder = QFileDialog::getExistingDirectory(
        parent, title, is_folder(suggested_folder) ? suggested_folder : dialog_start_folder());
    remember_dialog_folder(folder);
    return folder;
}

}  // namespace tarrowind
