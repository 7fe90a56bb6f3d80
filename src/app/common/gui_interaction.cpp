/*
 * Shows messages and questions as modal dialogs and returns the answer to whichever thread asked.
 * Each public method wraps its dialog in a lambda for on_ui_thread, which does not return before
 * the lambda has finished; that is why the lambdas may capture the caller's locals by reference.
 * The parent widget is also looked up inside the lambda, on the UI thread.
 */
#include "app/common/gui_interaction.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "app/common/file_dialogs.h"
#include "app/common/path_text.h"

namespace tarrowind {

namespace {
// Runs `fn` on the UI thread and returns its result; from the UI thread itself it simply calls it.
template <typename Fn>
auto on_ui_thread(Fn fn) -> decltype(fn()) {
    // A blocking queued call from the UI thread to itself would deadlock, hence the direct call.
    if (QThread::currentThread() == qApp->thread()) return fn();
    decltype(fn()) result{};
    // The worker sleeps here until the UI thread's event loop has run `fn`, so it must not hold a
    // lock the UI thread may wait for.
    QMetaObject::invokeMethod(
        qApp, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}
}  // namespace

QWidget* GuiInteraction::parent_widget() const {
    // The QPointer turns null when the owner is destroyed, and the active window, which may be
    // null too, takes its place.
    if (owner_) return owner_->window();
    return QApplication::activeWindow();
}

void GuiInteraction::message(Kind kind, const QString& title, const QString& message_text) {
    const QString text = with_breakable_paths(message_text);
    on_ui_thread([&] {
        QWidget* parent = parent_widget();
        switch (kind) {
            case Kind::Info:
                QMessageBox::information(parent, title, text);
                break;
            case Kind::Warning:
                QMessageBox::warning(parent, title, text);
                break;
            case Kind::Error:
                QMessageBox::critical(parent, title, text);
                break;
        }
        // on_ui_thread stores a result, which a lambda returning void could not supply.
        return 0;
    });
}

bool GuiInteraction::ask_yes_no(const QString& title, const QString& question) {
    const QString text = with_breakable_paths(question);
    return on_ui_thread([&] {
        return QMessageBox::question(parent_widget(), title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    });
}

int GuiInteraction::ask_choice(Kind kind, const QString& title, const QString& message_text,
                               const QStringList& buttons) {
    const QString text = with_breakable_paths(message_text);
    return on_ui_thread([&] {
        const QMessageBox::Icon icon = kind == Kind::Info      ? QMessageBox::Information
                                       : kind == Kind::Warning ? QMessageBox::Warning
                                                               : QMessageBox::Critical;
        QMessageBox box(icon, title, text, QMessageBox::NoButton, parent_widget());
        // Kept in the order of `buttons`, because QMessageBox arranges buttons by role and
        // platform, so their place on screen does not give the index.
        QList<QAbstractButton*> pressed_by;
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* button =
                box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
            if (i == 0) {
                box.setDefaultButton(button);
                box.setEscapeButton(button);
            }
            pressed_by.push_back(button);
        }
        box.exec();
        // With "OK", "Install" and "Open Folder", pressing "Install" returns 1. A clicked button
        // that is not in the list gives -1, which is raised to 0, the same answer as the first
        // button or Escape.
        return std::max(0, int(pressed_by.indexOf(box.clickedButton())));
    });
}

std::optional<QString> GuiInteraction::ask_folder(const QString& title, const QString& start_folder) {
    return on_ui_thread([&]() -> std::optional<QString> {
        const QString dir = ask_existing_folder(parent_widget(), title, start_folder);
        if (dir.isEmpty()) return std::nullopt;
        return dir;
    });
}

std::optional<QString> GuiInteraction::ask_text(const QString& title, const QString& prompt,
                                                const QString& initial) {
    return on_ui_thread([&]() -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent_widget(), title, prompt, QLineEdit::Normal, initial, &ok);
        // `ok` tells a cancelled dialog from an accepted empty text, which is returned as an empty
        // string.
        if (!ok) return std::nullopt;
        return text;
    });
}

}  // namespace tarrowind
