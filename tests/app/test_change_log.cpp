// The change log tab: loading change_log.txt, the starter file, and the look of each kind of line.

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/tabs/guide/tab_change_log.h"

using namespace tarrowind;

namespace {
// WriteOnly empties an existing file first, so the bytes given are the whole content. The file is
// closed when the function returns, which puts the bytes on disk before the tab reads them.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each shown line with the look of its first character.
struct ShownLine {
    QString text;
    QTextCharFormat chars;
    QTextBlockFormat block;
};
QList<ShownLine> shown_lines(QTextEdit* view) {
    QList<ShownLine> lines;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        // A cursor reports the format of the character before it, so it has to step over the first
        // character to read that character's look.
        QTextCursor at(block);
        at.movePosition(QTextCursor::NextCharacter);
        lines.append(
            {block.text(), block.length() > 1 ? at.charFormat() : block.charFormat(), block.blockFormat()});
    }
    return lines;
}
}  // namespace

class TestChangeLog : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test function and every data row, so each starts with no change_log.txt in
    // the shared folder.
    void init() {
        QVERIFY(dir_.isValid());
        set_application_folder_override(dir_.path());
        QFile::remove(path());
    }
    void cleanupTestCase() { set_application_folder_override({}); }

    // The rows pin the rule down: a capital V, digits and nothing but blanks after them make a
    // heading, a line of blanks only is body, and all else is an entry. "V12" with trailing blanks
    // is a heading, while "V4 beta" and " V4" are entries.
    void classify_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tag");
        QTest::newRow("heading") << "V4\n"
                                 << "version";
        QTest::newRow("heading, trailing blanks") << "V12   \r\n"
                                                  << "version";
        QTest::newRow("heading without line end") << "V5"
                                                  << "version";
        QTest::newRow("lower-case v") << "v4\n"
                                      << "entry";
        QTest::newRow("suffix") << "V4 beta\n"
                                << "entry";
        QTest::newRow("leading blank") << " V4\n"
                                       << "entry";
        QTest::newRow("word") << "Version 4\n"
                              << "entry";
        QTest::newRow("bare V") << "V\n"
                                << "entry";
        QTest::newRow("indented entry") << "   - fix\n"
                                        << "entry";
        QTest::newRow("empty") << "\n"
                               << "body";
        QTest::newRow("blanks only") << " \t \r\n"
                                     << "body";
    }
    void classify_line() {
        QFETCH(QString, line);
        QFETCH(QString, tag);
        QCOMPARE(ChangeLogTab::classify_line(line), tag);
    }

    void missing_file_gets_the_starter_text_once() {
        // The first call finds no file, returns the starter text and also writes it, which the
        // read below confirms.
        QCOMPARE(ChangeLogTab::_load_content(dir_.path()), ChangeLogTab::STARTER_TEXT);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), ChangeLogTab::STARTER_TEXT);
        file.close();
        QVERIFY(ChangeLogTab::STARTER_TEXT.startsWith(QString::fromUtf8("Tarrowind \u2014 Change Log\n") +
                                                      QString(27, '=') + "\n\n"));

        // Once the file exists its content wins, so the user's own edits are not overwritten by
        // the starter text.
        write_file(path(), "V2\n- edited by hand\n");
        QCOMPARE(ChangeLogTab::_load_content(dir_.path()), QString("V2\n- edited by hand\n"));
    }

    void unwritable_folder_still_shows_the_starter_text() {
        // The file cannot be created because its folder does not exist. Unlike a write-protected
        // folder, this fails for a user with full rights too.
        const QString missing_folder = dir_.filePath("no/such/folder");
        QCOMPARE(ChangeLogTab::_load_content(missing_folder), ChangeLogTab::STARTER_TEXT);
        QVERIFY(!QFile::exists(missing_folder + "/change_log.txt"));
    }

    void content_is_decoded_and_line_ends_unified_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // CR LF must become one line end and not two; the next row has a lone CR, which counts as
        // a line end as well.
        QTest::newRow("CR LF") << QByteArray("V1\r\n- a\r\n") << "V1\n- a\n";
        QTest::newRow("old Mac") << QByteArray("V1\r- a\r") << "V1\n- a\n";
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFV1\n") << "V1\n";
        QTest::newRow("non-ASCII") << QByteArray("- caf\xC3\xA9\n") << QString::fromUtf8("- caf\u00e9\n");
        // An empty file is a valid log and stays empty; only a missing one gets the starter text.
        QTest::newRow("empty") << QByteArray() << "";
        // The single byte E9 starts a longer UTF-8 sequence that never comes. One such byte makes
        // the whole file count as unreadable, with no part of it shown.
        QTest::newRow("not UTF-8") << QByteArray("- caf\xE9\n") << ChangeLogTab::UNREADABLE_TEXT;
    }
    void content_is_decoded_and_line_ends_unified() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        write_file(path(), bytes);
        QCOMPARE(ChangeLogTab::_load_content(dir_.path()), expected);
    }

    // What is no regular file of a sensible size is refused at once instead of blocking the window (a
    // named pipe) or filling memory (a link to an endless device, a huge file).
    void special_and_huge_files_are_refused() {
#ifdef Q_OS_UNIX
        // Opening a named pipe for reading waits until someone writes to it, and here nobody does,
        // so a plain open would hang the test.
        const auto fifo = [this] { QVERIFY(mkfifo(QFile::encodeName(path()).constData(), 0600) == 0); };
        // Reading this device never reaches an end, so a loader that reads to the end of the file
        // would not return.
        const auto device_link = [this] { QVERIFY(QFile::link("/dev/zero", path())); };
        const auto huge = [this] {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 64 shifted by 20 bits is 67,108,864 bytes.
            QVERIFY(file.resize(qint64(64) << 20));  // sparse: no disk space needed
        };
        const std::pair<const char*, std::function<void()>> cases[] = {{"named pipe", fifo},
                                                                       {"link to /dev/zero", device_link},
                                                                       { "64 MB",
                                                                         huge }};
        for (const auto& [name, make] : cases) {
            // mkfifo and link both fail when the path is already taken, so the file of the
            // previous case has to go first.
            QFile::remove(path());
            make();
            QVERIFY2(ChangeLogTab::_load_content(dir_.path()) == ChangeLogTab::UNREADABLE_TEXT, name);
        }
        QFile::remove(path());
#else
        QSKIP("named pipes and device links are Unix files");
#endif
    }

    void tab_shows_headings_entries_and_blank_lines() {
        // Applied before the tab is built, so the tab takes its colours from the same CURRENT
        // theme that the checks below read.
        apply_theme(nullptr, "Steel Dark");
        // The last line has no line end, so the text gives exactly five lines, the blank one
        // included.
        write_file(path(), "V5\n- faster export\n\nV4\n  - first release");
        QWidget page;
        ChangeLogTab tab(&page);
        QTextEdit* view = tab.text_widget();
        QVERIFY(view->isReadOnly());
        const QList<ShownLine> lines = shown_lines(view);
        QCOMPARE(lines.size(), 5);
        const QStringList texts = {"V5", "- faster export", "", "V4", "  - first release"};
        for (int i = 0; i < 5; ++i) QCOMPARE(lines[i].text, texts[i]);
        for (int i : {0, 3}) {
            QCOMPARE(lines[i].chars.foreground().color(), QColor(CURRENT.accent));
            QCOMPARE(lines[i].chars.fontPointSize(), 11.0);
            QCOMPARE(lines[i].chars.fontWeight(), int(QFont::Bold));
            QCOMPARE(lines[i].block.topMargin(), 10.0);
            QCOMPARE(lines[i].block.bottomMargin(), 2.0);
        }
        // The margin comes from the block format and is the same for both entries; the blanks
        // typed before "- first release" stay in its text.
        for (int i : {1, 4}) {
            QCOMPARE(lines[i].chars.foreground().color(), QColor(CURRENT.fg));
            QCOMPARE(lines[i].block.leftMargin(), 20.0);
            QCOMPARE(lines[i].block.textIndent(), 0.0);
        }
        QCOMPARE(lines[2].block.leftMargin(), 0.0);
        QCOMPARE(lines[2].block.topMargin(), 0.0);
        // Leaves Dark Gold in force, so the tests that follow do not run under Steel Dark.
        apply_theme(nullptr, "Dark Gold");
    }

    void tab_writes_the_starter_file_and_shows_an_empty_file_as_empty() {
        {
            // The inner scope destroys the first tab and its page before the file is emptied for
            // the second.
            QWidget page;
            ChangeLogTab tab(&page);
            QVERIFY(QFile::exists(path()));
            QVERIFY(tab.text_widget()->toPlainText().startsWith(
                QString::fromUtf8("Tarrowind \u2014 Change Log")));
        }
        // The file now exists but holds nothing, so the new tab must show nothing and not bring
        // the starter text back.
        write_file(path(), "");
        QWidget page;
        ChangeLogTab tab(&page);
        QCOMPARE(tab.text_widget()->toPlainText(), QString());
    }

  private:
    QString path() const {
        return dir_.filePath("change_log.txt");
    }
    // One folder for the whole run, deleted together with the test object; init keeps the tests
    // apart by removing the log file.
    QTemporaryDir dir_;
};

QTEST_MAIN(TestChangeLog)
#include "test_change_log.moc"
