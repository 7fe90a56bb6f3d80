#pragma once
// Interaction on the terminal: messages are printed, and the questions are answered by what the command
// line already said (a name, a folder, --yes) so that commands run unattended.

#include "core/support/interaction.h"

namespace tarrowind {

class CliInteraction : public Interaction {
  public:
    std::optional<QString> text_answer;    // answer to ask_text; none means "cancelled"
    std::optional<QString> folder_answer;  // answer to ask_folder; none means "cancelled"
    bool yes_answer = false;               // answer to ask_yes_no
    int errors = 0;                        // error messages shown so far

    void message(Kind kind, const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    std::optional<QString> ask_folder(const QString& title, const QString& start_folder) override;
    std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                    const QString& initial = {}) override;
};

}  // namespace tarrowind
