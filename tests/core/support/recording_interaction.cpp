/*
 * Plays the user's part without waiting for anyone: every call is added to entries, and a question
 * then takes its reply from the front of the matching queue. Recording comes first, so a question
 * without a prepared reply is still seen. Replies are matched by order alone, not by title.
 */
#include "support/recording_interaction.h"

namespace tarrowind::testing {

namespace {

// An empty result means cancel, whether the queue has run out or holds an empty item. Queued as
// empty, then "x", the first question is cancelled and the second gets "x".
std::optional<QString> pop_answer(std::deque<std::optional<QString>>& answers) {
    std::optional<QString> answer;
    if (answers.empty()) return answer;
    answer.swap(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

void RecordingInteraction::message(Kind kind, const QString& title, const QString& text) {
    // The kind's number is the index, so info, warning and error must be 0, 1 and 2.
    static const char* names[] = {"info", "warning", "error"};
    entries.push_back({QString::fromLatin1(names[static_cast<int>(kind)]), title, text, {}});
}

bool RecordingInteraction::ask_yes_no(const QString& title, const QString& text) {
    entries.push_back({QStringLiteral("yes_no"), title, text, {}});
    if (yes_no_answers.empty()) return false;
    const bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
}

int RecordingInteraction::ask_choice(Kind, const QString& title, const QString& text,
                                     const QStringList& buttons) {
    entries.push_back({QStringLiteral("choice"), title, text, buttons.join('|')});
    if (choice_answers.empty()) return 0;
    const int answer = choice_answers.front();
    choice_answers.pop_front();
    return answer;
}

std::optional<QString> RecordingInteraction::ask_folder(const QString& title, const QString& start_folder) {
    entries.push_back({QStringLiteral("folder"), title, {}, start_folder});
    return pop_answer(folder_answers);
}

std::optional<QString> RecordingInteraction::ask_text(const QString& title, const QString& prompt,
                                                      const QString& initial) {
    entries.push_back({QStringLiteral("text"), title, prompt, initial});
    return pop_answer(text_answers);
}

QStringList RecordingInteraction::summary() const {
    QStringList lines;
    for (const Entry& e : entries) lines << e.kind + QLatin1Char('|') + e.title + QLatin1Char('|') + e.text;
    return lines;
}

}  // namespace tarrowind::testing
