/*
 * Ties three key sequences to two callbacks through shortcuts that the scope widget owns, so they
 * end with it.
 */
#include "app/common/undo_shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace tarrowind {

void install_undo_shortcuts(QWidget* scope, std::function<void()> undo, std::function<void()> redo) {
    const auto bind = [scope](const QKeySequence& keys, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(keys, scope);
        // Needs the focus in `scope` or a child; under the default window-wide context, equal keys
        // of two visible scopes would be ambiguous and run neither action.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, scope, action);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Z), undo);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redo);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Y), redo);
}

}  // namespace tarrowind
