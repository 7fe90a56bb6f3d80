/*
 * Builds a read-only text page in the theme's colours, writes styled text into it line by line,
 * and uses both for the user guide. Looks are defined under tag names first; text is then appended
 * at the end of the document under one of those names. The first run on a line decides that line's
 * margins, so the writer tracks whether the current line has text yet. Runs that carry
 * DOCUMENT_BORDER_PROPERTY get their frame later, whenever the view paints itself.
 */
#include "app/tabs/guide/tab_instructions.h"

#include <QFrame>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/theme_engine.h"

namespace tarrowind {

// ---- shared document view --------------------------------------------------------------------------

namespace {

// The text view, which also draws the frames of runs that ask for one (the format has no border of its
// own).
class DocumentView : public QTextEdit {
  public:
    using QTextEdit::QTextEdit;

  protected:
    // The base class paints first, so the frames land on top of the text and its backgrounds. A
    // run without the border property yields an invalid QVariant and is passed over.
    void paintEvent(QPaintEvent* event) override {
        QTextEdit::paintEvent(event);
        QPainter painter(viewport());
        // Layout coordinates belong to the document: with the view scrolled down by 300, a line
        // laid out at y 320 is drawn at y 20 of the viewport.
        const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!layout) continue;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QVariant colour = fragment.charFormat().property(DOCUMENT_BORDER_PROPERTY);
                if (!colour.isValid()) continue;
                painter.setPen(colour.value<QColor>());
                // Fragment positions count from the start of the document, the lines of a layout
                // from the start of their block.
                frame_fragment(painter, *layout, fragment.position() - block.position(), fragment.length(),
                               layout->position() + scrolled);
            }
        }
    }

  private:
    // Frames the run [start, start + length) of a block, one rectangle per line it covers.
    static void frame_fragment(QPainter& painter, const QTextLayout& layout, int start, int length,
                               const QPointF& origin) {
        // A run from 10 with length 8 ends at 18. On a line holding 0 to 14 it is cut to 10 to 14,
        // on the next one, 14 to 30, to 14 to 18; a line starting at 30 gives 30 and 18 and is
        // skipped.
        const int end = start + length;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to) continue;
            const qreal left = line.cursorToX(from), right = line.cursorToX(to);
            const QRectF box(origin.x() + left, origin.y() + line.y(), right - left, line.height());
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's
            // size, hence the shrinking by one.
            painter.drawRect(box.toAlignedRect().adjusted(0, 0, -1, -1));
        }
    }
};

}  // namespace

QTextEdit* build_document_view(QWidget* page) {
    while (!page->children().isEmpty()) delete page->children().constFirst();
    // The loop above also deleted the page's old layout, which is a child too; a widget that still
    // has a layout refuses another.
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(page);
    page_layout->addWidget(frame);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(10, 10, 10, 10);

    auto* view = new DocumentView(frame);
    frame_layout->addWidget(view);
    const ThemePalette& t = CURRENT;
    view->setStyleSheet(QString("QTextEdit { background-color: %1; color: %2; border: none; "
                                "selection-background-color: %3; selection-color: %4; }")
                            .arg(t.bg2, t.fg, t.accent, t.accent_fg));
    view->setFont(QFont(FONT_FAMILY, 10));
    view->document()->setDefaultFont(QFont(FONT_FAMILY, 10));
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    // With no horizontal scroll bar, long text without spaces, such as the 80 characters of
    // rule(), must be able to break anywhere.
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Inner padding of the text: 22 px at the sides, 18 above and below.
    view->document()->setDocumentMargin(0);
    // setDocumentMargin also rewrites the root frame's margins, so these values come after it.
    // frameFormat() returns a copy, which takes effect once it is set back.
    QTextFrameFormat root = view->document()->rootFrame()->frameFormat();
    root.setLeftMargin(22);
    root.setRightMargin(22);
    root.setTopMargin(18);
    root.setBottomMargin(18);
    view->document()->rootFrame()->setFrameFormat(root);
    view->setReadOnly(true);
    // Keyboard selection would bring a text caret with it; a reader scrolls with the keys instead.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view->viewport()->setCursor(Qt::ArrowCursor);
    return view;
}

DocumentTag make_document_tag(int size, bool bold, bool italic, const QString& colour, int space_above,
                              int space_below, int first_indent, int wrap_indent) {
    DocumentTag tag;
    tag.chars.setFontFamilies({FONT_FAMILY});
    tag.chars.setFontPointSize(size);
    tag.chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    tag.chars.setFontItalic(italic);
    tag.chars.setForeground(QColor(colour));
    tag.chars.setBackground(QColor(CURRENT.bg2));
    tag.block.setTopMargin(space_above);
    tag.block.setBottomMargin(space_below);
    tag.block.setLeftMargin(wrap_indent);
    // The indent counts from the left margin: 20 and 36 give a margin of 36 and an indent of -16,
    // so the first line starts at 20 and wrapped lines at 36.
    tag.block.setTextIndent(first_indent - wrap_indent);
    return tag;
}

DocumentWriter::DocumentWriter(QTextEdit* view) : view_(view), cursor_(view->document()) {
    cursor_.movePosition(QTextCursor::End);
}

void DocumentWriter::define(const QString& tag, const DocumentTag& look) {
    tags_[tag] = look;
}

void DocumentWriter::insert(const QString& text, const QString& tag) {
    const auto it = tags_.find(tag);
    // An unknown tag raises no error; its text gets an empty look and falls back on the document's
    // default font.
    const DocumentTag look = it != tags_.end() ? it->second : DocumentTag{};
    // An "a" followed by a line feed splits into "a" and an empty piece: the first is written, the
    // second ends the line.
    const QStringList pieces = text.split('\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            // The line feed: a line that got no text of its own takes its look from the line feed's tag.
            if (!line_started_) insert_piece(QString(), look);
            cursor_.insertBlock();
            line_started_ = false;
        }
        if (!pieces[i].isEmpty()) insert_piece(pieces[i], look);
    }
}

void DocumentWriter::insert_piece(const QString& piece, const DocumentTag& look) {
    if (!line_started_) {
        cursor_.setBlockFormat(look.block);
        cursor_.setBlockCharFormat(look.chars);
        // An empty piece formats a blank line without starting it, so the next text still sets the
        // format of its line.
        line_started_ = !piece.isEmpty();
    }
    if (!piece.isEmpty()) cursor_.insertText(piece, look.chars);
}

// ---- the tab -----------------------------------------------------------------------------------------

InstructionsTab::InstructionsTab(QWidget* page) : page_(page) {
    _build_ui();
}

void InstructionsTab::_build_ui() {
    text_ = build_document_view(page_);
    writer_ = std::make_unique<DocumentWriter>(text_);
    _define_tags();
    _write_guide();
    // The inserted text pushed the view's own cursor along to the end; moving it back shows the
    // guide from the top.
    text_->moveCursor(QTextCursor::Start);
}

void InstructionsTab::_define_tags() {
    const ThemePalette& t = CURRENT;
    DocumentWriter& w = *writer_;
    w.define("h1", make_document_tag(16, true, false, t.accent, 0, 6));
    w.define("h2", make_document_tag(12, true, false, t.accent, 14, 4));
    w.define("h3", make_document_tag(10, true, false, t.fg2, 6, 0));
    w.define("bold", make_document_tag(10, true, false, t.fg));
    w.define("normal", make_document_tag(10, false, false, t.fg));
    w.define("note", make_document_tag(10, false, true, "#d09030"));
    w.define("warn", make_document_tag(10, true, false, "#c04040"));
    w.define("bullet", make_document_tag(10, false, false, t.fg, 0, 0, 20, 36));
    w.define("step", make_document_tag(10, false, false, t.fg, 0, 0, 36, 56));
    w.define("sub", make_document_tag(10, false, false, t.fg2, 0, 0, 56, 76));
    w.define("divider", make_document_tag(6, false, false, t.border));
    DocumentTag code = make_document_tag(9, false, false, t.fg2);
    code.chars.setFontFamilies({"Courier"});
    code.chars.setFontFixedPitch(true);
    code.chars.setBackground(QColor(t.bg3));
    // paintEvent reads this colour back to frame the run.
    code.chars.setProperty(DOCUMENT_BORDER_PROPERTY, QColor(outline_colour(t, {t.bg2})));
    w.define("code", code);
}

void InstructionsTab::h1(const QString& text) {
    writer_->insert(text + '\n', "h1");
}
void InstructionsTab::h2(const QString& text) {
    writer_->insert(text + '\n', "h2");
}
void InstructionsTab::h3(const QString& text) {
    writer_->insert(text + '\n', "h3");
}

void InstructionsTab::n(std::initializer_list<Part> parts) {
    for (const Part& part : parts) writer_->insert(part.text, part.tag);
    writer_->insert("\n", "normal");
}

// The marker is the first run, so the line takes the margins of "bullet" whatever tags the parts
// carry.
void InstructionsTab::b(const QString& marker, std::initializer_list<Part> parts) {
    writer_->insert("  " + marker + "  ", "bullet");
    n(parts);
}

void InstructionsTab::s(int number, std::initializer_list<Part> parts) {
    writer_->insert(QString("    %1.  ").arg(number), "step");
    n(parts);
}

// The parts' own tags are not used here; their text is written in the look of "sub".
void InstructionsTab::sub(std::initializer_list<Part> parts) {
    writer_->insert(QString(9, ' ') + QString::fromUtf8("\u2514  "), "sub");
    for (const Part& part : parts) writer_->insert(part.text, "sub");
    writer_->insert("\n", "normal");
}

void InstructionsTab::gap() {
    writer_->insert("\n", "normal");
}

void InstructionsTab::rule() {
    writer_->insert(QString(80, QChar(0x2500)) + '\n', "divider");
}

}  // namespace tarrowind
