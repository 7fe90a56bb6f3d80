#pragma once
// The "Instructions" tab: the built-in user guide as read-only styled text. Also home of the text view
// and tagged-text writer that both documentation tabs use.

#include <QObject>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <initializer_list>
#include <map>
#include <memory>

class QTextEdit;
class QWidget;

namespace tarrowind {

// Empties `page` and fills it with a frame (10 px around) holding a read-only, word-wrapping text view in
// the documentation colours of the current theme, with its scroll bar at the right. Text can be selected
// with the mouse and copied; there is no text caret, and the keys scroll the view.
QTextEdit* build_document_view(QWidget* page);

// A text format property: runs that carry a colour under it are framed by a one-pixel line of that colour.
inline constexpr int DOCUMENT_BORDER_PROPERTY = QTextFormat::UserProperty + 1;

// Look of a named run of text: font, colours, and the margins of the lines it starts.
struct DocumentTag {
    QTextCharFormat chars;
    QTextBlockFormat block;
};

// Fonts in points, margins in pixels; `first_indent`/`wrap_indent` are the left margins of a line's first
// and continuation lines.
DocumentTag make_document_tag(int size, bool bold, bool italic, const QString& colour, int space_above = 0,
                              int space_below = 0, int first_indent = 0, int wrap_indent = 0);

// Appends tagged text to a document view. A line feed ends the line; a line takes its margins and spacing
// from the tag of its first run.
class DocumentWriter {
  public:
    explicit DocumentWriter(QTextEdit* view);

    void define(const QString& tag, const DocumentTag& look);
    void insert(const QString& text, const QString& tag);

  private:
    void insert_piece(const QString& piece, const DocumentTag& look);

    QTextEdit* view_;
    QTextCursor cursor_;
    std::map<QString, DocumentTag> tags_;
    bool line_started_ = false;
    bool first_line_ = true;
};

class InstructionsTab : public QObject {
    Q_OBJECT
  public:
    explicit InstructionsTab(QWidget* page);

    QTextEdit* text_widget() const { return text_; }

    // A run of the guide: a tag and its text.
    struct Part {
        const char* tag;
        QString text;
    };

  private:
    void _build_ui();
    void _define_tags();
    void _write_guide();

    void h1(const QString& text);
    void h2(const QString& text);
    void h3(const QString& text);
    void n(std::initializer_list<Part> parts);
    void b(const QString& marker, std::initializer_list<Part> parts);
    void s(int number, std::initializer_list<Part> parts);
    void sub(std::initializer_list<Part> parts);
    void gap();
    void rule();

    QWidget* page_;
    QTextEdit* text_ = nullptr;
    std::unique_ptr<DocumentWriter> writer_;
};

}  // namespace tarrowind
