#pragma once
// The "Change Log" tab: change_log.txt from the application folder, read-only, with version headings
// ("V4", "V12") picked out. A starter file is written when none exists.

#include <QObject>
#include <QString>

class QTextEdit;
class QWidget;

namespace tarrowind {

class ChangeLogTab : public QObject {
    Q_OBJECT
  public:
    explicit ChangeLogTab(QWidget* page);

    QTextEdit* text_widget() const { return text_; }

    static const QString FILE_NAME;
    static const QString STARTER_TEXT;
    static const QString UNREADABLE_TEXT;

    // "version", "entry" or "body" for one line (its line ending is ignored).
    static QString classify_line(const QString& line);
    // The text to show: the file's content with line feeds only, the starter text (written to the folder
    // when the file is missing), or UNREADABLE_TEXT.
    static QString _load_content(const QString& folder);

  private:
    void _build_ui();

    QWidget* page_;
    QTextEdit* text_ = nullptr;
};

}  // namespace tarrowind
