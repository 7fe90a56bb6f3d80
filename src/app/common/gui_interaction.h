#pragma once
// Interaction answered with modal dialogs. Callable from any thread: a worker thread blocks until the
// dialog, shown on the UI thread, has been answered.

#include <QPointer>
#include <QWidget>

#include "core/support/interaction.h"

namespace tarrowind {

class GuiInteraction : public Interaction {
  public:
    explicit GuiInteraction(QWidget* owner = nullptr) : owner_(owner) {}

    void message(Kind kind, const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    std::optional<QString> ask_folder(const QString& title, const QString& start_folder) override;
    std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                    const QString& initial = {}) override;
    int ask_choice(Kind kind, const QString& title, const QString& text, const QStringList& buttons) override;

  private:
    QWidget* parent_widget() const;
    QPointer<QWidget> owner_;
};

}  // namespace tarrowind
