#pragma once
// Answering an open file dialog from a test.

#include <QFileDialog>
#include <QLineEdit>

namespace tarrowind::testing {

// Chooses `path` and accepts. selectFile() leaves the name field alone once the field has the focus, and
// when the dialog gives it the focus depends on the machine's load; accept() takes the name from that
// field, so the field is set as well (else the dialog stays open for good).
inline void choose_in_file_dialog(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

}  // namespace tarrowind::testing
