#pragma once
// Answers every dialog a test's action opens, as it opens: message boxes are accepted and noted, text
// questions and file dialogs take the next prepared answer.

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "file_dialog_answer.h"

namespace tarrowind::testing {

class DialogAnswers : public QObject {
  public:
    QStringList texts;  // answers to text questions, in order
    QStringList files;  // answers to file dialogs, in order
    QStringList boxes;  // "title / text" of every message box

    DialogAnswers() { qApp->installEventFilter(this); }
    ~DialogAnswers() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
        // Answered once the dialog's own loop runs.
        if (dialog) QTimer::singleShot(0, this, [this, d = QPointer<QDialog>(dialog)] { answer(d); });
        return false;
    }

  private:
    void answer(QDialog* dialog) {
        if (!dialog || !dialog->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            boxes << box->windowTitle() + " / " + box->text();
            box->accept();
        } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            input->setTextValue(texts.isEmpty() ? QString() : texts.takeFirst());
            input->accept();
        } else if (auto* file = qobject_cast<QFileDialog*>(dialog)) {
            choose_in_file_dialog(file, files.isEmpty() ? QString() : files.takeFirst());
        }
    }
};

}  // namespace tarrowind::testing
