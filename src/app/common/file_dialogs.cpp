/*
 * Wraps Qt's file and folder dialogs so that they share one remembered start folder, held in a
 * function-local static for the length of the run. Each dialog reads it before opening and passes
 * its result back afterwards, so one kind of dialog influences where the next opens.
 */
#include "app/common/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tarrowind {

namespace {
QString& last_folder() {
    static QString folder;
    return folder;
}
}  // namespace

QString dialog_start_folder() {
    const QString& last = last_folder();
    // The folder may have been deleted or unmounted since it was remembered, so it is checked
    // again on each use.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

void remember_dialog_folder(const QString& chosen_path) {
    // A cancelled dialog returns an empty path, which must not replace the remembered folder.
    if (chosen_path.isEmpty()) return;
    const QFileInfo info(chosen_path);
    // A save target that does not exist yet is not a directory, so its parent is kept: /a/new.png
    // stores /a.
    last_folder() = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString ask_open_file(QWidget* parent, const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent, title, dialog_start_folder(), filter);
    remember_dialog_folder(path);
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
    const bool usable = !suggested_folder.isEmpty() && QFileInfo(suggested_folder).isDir();
    const QString folder =
        QFileDialog::getExistingDirectory(parent, title, usable ? suggested_folder : dialog_start_folder());
    remember_dialog_folder(folder);
    return folder;
}

}  // namespace tarrowind
