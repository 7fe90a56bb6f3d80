// The user guide: its structure, the look of its lines, and that it can be selected but not edited.

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "app/common/theme_engine.h"
#include "app/tabs/guide/tab_instructions.h"

using namespace tarrowind;

namespace {
// A cursor's charFormat() describes the character before it, so the cursor must step over the
// first character to read that character's format. block.length() counts the paragraph separator,
// so an empty line has length 1 and falls back to the block's own character format.
QTextCharFormat first_char_format(const QTextBlock& block) {
    if (block.length() <= 1) return block.charFormat();
    QTextCursor at(block);
    at.movePosition(QTextCursor::NextCharacter);
    return at.charFormat();
}

// Walks the blocks in document order and gives the first whose text begins with the prefix,
// leading spaces included. No match gives an invalid block, whose text is empty, so isValid() is
// what tells a missing line from an empty one.
QTextBlock find_block(QTextEdit* view, const QString& starts_with) {
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(starts_with)) return b;
    return {};
}
}  // namespace

class TestShellInstructions : public QObject {
    Q_OBJECT
  private slots:
    // The theme sets the global CURRENT palette that the colour checks read, so a known one is in
    // force before the first tab is built.
    void initTestCase() { apply_theme(nullptr, "Dark Gold"); }

    void guide_structure() {
        QWidget page;
        InstructionsTab tab(&page);
        QTextEdit* view = tab.text_widget();
        QCOMPARE(view->document()->begin().text(), QString::fromUtf8("Tarrowind  \u2014  User Guide"));

        QStringList h2s;
        for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
            const QTextCharFormat f = first_char_format(b);
            // Headings are picked out by their look, 12 point bold, not by their text. The
            // comparison below therefore also fails on an extra heading, a changed order or a
            // heading that lost its format.
            if (f.fontPointSize() == 12 && f.fontWeight() == QFont::Bold) h2s << b.text();
        }
        const QStringList expected = {QString::fromUtf8("\u2699  First-Time Setup"),
                                      QString::fromUtf8("\U0001F3C5  MOE Creator"),
                                      QString::fromUtf8("\U0001F4A5  Damage Sticker Creator"),
                                      QString::fromUtf8("\u25ce  Cap Circle Creator"),
                                      QString::fromUtf8("\U0001F6E1  Tank Icon Builder"),
                                      QString::fromUtf8("\U0001F4E6  Mods Window"),
                                      QString::fromUtf8("\U0001F3AE  Trying It Without the Game"),
                                      QString::fromUtf8("\U0001F5BC  Picture Formats"),
                                      QString::fromUtf8("\U0001F4C1  Folder Reference"),
                                      QString::fromUtf8("\U0001F527  Troubleshooting")};
        QCOMPARE(h2s, expected);

        // Every section but the first follows a divider and an empty line.
        for (const QString& heading : expected.mid(1)) {
            const QTextBlock b = find_block(view, heading);
            // An invalid block has empty text too, so it is the next check, for 80 line characters
            // two blocks up, that proves the divider is there.
            QCOMPARE(b.previous().text(), QString());
            QCOMPARE(b.previous().previous().text(), QString(80, QChar(0x2500)));
        }
        QVERIFY(find_block(view, QString::fromUtf8("         \u2514  The new set is selected")).isValid());
        QVERIFY(view->toPlainText().contains(QString::fromUtf8("Mod doesn\u2019t appear in-game")));

        // The sections on the window's own ways: the Mods window's three uses, the demo, the formats of
        // each picture button, the res/ folder.
        QStringList h3s;
        for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
            const QTextCharFormat f = first_char_format(b);
            // The fg2 colour is part of what marks a smaller heading. Below, the list only has to
            // contain the four names, so other headings of this look may exist.
            if (f.fontPointSize() == 10 && f.fontWeight() == QFont::Bold &&
                f.foreground().color() == QColor(CURRENT.fg2))
                h3s << b.text();
        }
        for (const char* heading : {"Install", "Remove", "Inspect", "The res/ Folder"})
            QVERIFY2(h3s.contains(heading), heading);
        const QString text = view->toPlainText();
        // toPlainText() separates blocks with newlines, so the newline in the first two entries
        // pins the end of the line: an entry ending in "PNG" would not match a line that goes on
        // with "and JPEG".
        for (const char* line : {"  \u2022  Shape Image, Dirt Texture, Wear Texture  PNG\n",
                                 "  \u2022  Stripe Image, Background Image  PNG and JPEG\n", "choose demo/.",
                                 "copy demo/vehicle.json to json/vehicle.json"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        QVERIFY(!text.contains("WEBP pictures there"));
        QVERIFY(!text.contains("even while typing in a field"));
        QVERIFY(text.contains("Clear res/ folder in the toolbar deletes every icon in res/"));
    }

    void line_margins_and_colours() {
        // Applied before the tab is built, so the colours below must come from the palette in
        // force at construction and cannot be fixed to Dark Gold.
        apply_theme(nullptr, "Forest Moss");
        QWidget page;
        InstructionsTab tab(&page);
        QTextEdit* view = tab.text_widget();
        struct Case {
            QString starts_with;
            qreal wrapped, first;
        };
        // wrapped is the left margin kept by continuation lines; first is where the opening line
        // starts, the margin plus a text indent. For the bullet row, 36 and 20 mean an indent of
        // -16, so wrapped text hangs to the right of the bullet.
        const QList<Case> cases = {
            {QString::fromUtf8("  \u2022  Folders are created"), 36, 20},
            {"    1.  Press ", 56, 36},
            {QString::fromUtf8("         \u2514  "), 76, 56},
            {"Design the three marks", 0, 0},
        };
        for (const Case& c : cases) {
            const QTextBlock b = find_block(view, c.starts_with);
            QVERIFY2(b.isValid(), qPrintable(c.starts_with));
            QCOMPARE(b.blockFormat().leftMargin(), c.wrapped);
            QCOMPARE(b.blockFormat().leftMargin() + b.blockFormat().textIndent(), c.first);
        }

        const QTextBlock h2 = find_block(view, QString::fromUtf8("\U0001F527  Troubleshooting"));
        QCOMPARE(first_char_format(h2).foreground().color(), QColor(CURRENT.accent));
        QCOMPARE(h2.blockFormat().topMargin(), 14.0);
        QCOMPARE(h2.blockFormat().bottomMargin(), 4.0);

        const QTextBlock note = find_block(view, "Tarrowind generates");
        QCOMPARE(first_char_format(note).foreground().color(), QColor("#d09030"));
        QVERIFY(first_char_format(note).fontItalic());

        const QTextBlock warning = find_block(view, QString::fromUtf8("  \u26a0  Important: "));
        QVERIFY(warning.isValid());
        QTextCursor at(warning);
        // Counted in the block, the two spaces, the sign and two more spaces fill 0 to 4, and
        // "Important" starts at 5. Position 6 plus one step puts the cursor behind the "m", so
        // charFormat() reads the format inside the word, not that of the plain lead-in.
        at.setPosition(warning.position() + 6);
        at.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(at.charFormat().foreground().color(), QColor("#c04040"));
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));

        const QString folders = QString::fromUtf8("  \u2022  images/Insignia/");
        const QTextBlock code_line = find_block(view, folders);
        at = QTextCursor(code_line);
        // The bullet lead-in also takes five characters, so the format read is that of the "m" in
        // "images", inside the code run.
        at.setPosition(code_line.position() + 6);
        at.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(at.charFormat().background().color(), QColor(CURRENT.bg3));
        QVERIFY(at.charFormat().fontFamilies().toStringList().contains("Courier"));
        apply_theme(nullptr, "Dark Gold");
    }

    void read_only_but_selectable() {
        QWidget page;
        InstructionsTab tab(&page);
        QTextEdit* view = tab.text_widget();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString before = view->toPlainText();
        view->setFocus();
        QTest::keyClicks(view, "typed");
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(view->toPlainText(), before);

        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        // Only the sizes can be compared: selectedText() separates paragraphs with U+2029 where
        // toPlainText() uses a newline. Both are one character, so equal sizes mean that the whole
        // guide is selected.
        QCOMPARE(view->textCursor().selectedText().size(), before.size());
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(
            QApplication::clipboard()->text().startsWith(QString::fromUtf8("Tarrowind  \u2014  User Guide")));
    }
};

QTEST_MAIN(TestShellInstructions)
#include "test_shell_instructions.moc"
