#pragma once
// What a core operation needs from a person while it runs: message boxes, yes/no questions, a folder or a
// line of text. The GUI answers with modal dialogs on the UI thread (a worker thread waits for the answer),
// the command line answers on the terminal, and tests record and answer it.

#include <QString>
#include <QStringList>
#include <optional>

namespace tarrowind {

class Interaction {
  public:
    enum class Kind { Info, Warning, Error };

    virtual ~Interaction() = default;

    virtual void message(Kind kind, const QString& title, const QString& text) = 0;
    virtual bool ask_yes_no(const QString& title, const QString& text) = 0;
    // Empty when the person cancels.
    virtual std::optional<QString> ask_folder(const QString& title, const QString& start_folder) = 0;
    virtual std::optional<QString> ask_text(const QString& title, const QString& prompt,
                                            const QString& initial = {}) = 0;

    // A message with a row of buttons (`buttons[0]` the default, which closing the box also answers); the
    // index of the one pressed. Where no choice can be offered the message alone is shown and the answer is
    // 0.
    virtual int ask_choice(Kind kind, const QString& title, const QString& text, const QStringList& buttons) {
        (void)buttons;
        message(kind, title, text);
        return 0;
    }

    void info(const QString& title, const QString& text) { message(Kind::Info, title, text); }
    void warning(const QString& title, const QString& text) { message(Kind::Warning, title, text); }
    void error(const QString& title, const QString& text) { message(Kind::Error, title, text); }
};

// The one question before something the user makes or installs replaces a file of the same name:
// "Replace {file}?" (Yes / No), naming its folder. True when nothing is at `path` or the user said Yes.
bool confirm_replace(Interaction& ui, const QString& path);

// Shows nothing and answers every question with no or cancel: for work whose failures a later operation
// reports (names listed for a menu), and for benchmarks and tests that need no person.
class SilentInteraction : public Interaction {
  public:
    void message(Kind, const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// Prints one diagnostic line to the console (standard output), as the program's only log.
void console_line(const QString& line);

}  // namespace tarrowind
