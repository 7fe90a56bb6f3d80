/*
 * Prints messages to the terminal and answers questions from values that the caller stored in the
 * object beforehand, so nothing waits for input.
 */
#include "cli/cli_interaction.h"

#include <cstdio>

namespace tarrowind {

namespace {
void print(FILE* stream, const QString& line) {
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
    // Flushing each line keeps stdout and stderr in order when both go to the same log.
    std::fflush(stream);
}
}  // namespace

void CliInteraction::message(Kind kind, const QString& title, const QString& text) {
    QString flat = text;
    // Keeps a message on one line: "a\n\nb" ends up as "a b" after simplified().
    flat.replace('\n', ' ');
    if (kind == Kind::Error) ++errors;
    print(kind == Kind::Info ? stdout : stderr, title + ": " + flat.simplified());
}

bool CliInteraction::ask_yes_no(const QString& title, const QString& text) {
    print(stdout, title + ": " + text + (yes_answer ? " -> yes" : " -> no"));
    return yes_answer;
}

std::optional<QString> CliInteraction::ask_folder(const QString& title, const QString&) {
    if (!folder_answer) print(stderr, title + ": no folder given");
    return folder_answer;
}

std::optional<QString> CliInteraction::ask_text(const QString& title, const QString&, const QString&) {
    if (!text_answer) print(stderr, title + ": no answer given");
    return text_answer;
}

}  // namespace tarrowind
