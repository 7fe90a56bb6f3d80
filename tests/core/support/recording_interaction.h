#pragma once
// An Interaction for tests: records every message and question, and answers questions from queues that
// the test fills beforehand (an empty queue answers "no" / cancel).

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <ostream>
#include <vector>

#include "core/support/interaction.h"

// GoogleTest shows strings of ours as text instead of as rows of 2-byte objects.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tarrowind::testing {

class RecordingInteraction : public Interaction {
  public:
    struct Entry {
        QString kind;  // "info", "warning", "error", "yes_no", "folder", "text", "choice"
        QString title;
        QString text;   // message text or prompt
        QString extra;  // start folder, pre-filled text, or the choice's buttons joined by "|"
    };

    std::vector<Entry> entries;
    std::deque<bool> yes_no_answers;
    std::deque<std::optional<QString>> text_answers;
    std::deque<std::optional<QString>> folder_answers;
    std::deque<int> choice_answers;  // button indexes; an empty queue answers 0, the default button

    void message(Kind kind, const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    std::optional<QString> ask_folder(const QString& title, const QString& start_folder) override;
    std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                    const QString& initial) override;
    int ask_choice(Kind kind, const QString& title, const QString& text, const QStringList& buttons) override;

    // "kind|title|text" of every entry, for compact comparisons.
    QStringList summary() const;
    void clear() { entries.clear(); }
};

}  // namespace tarrowind::testing
