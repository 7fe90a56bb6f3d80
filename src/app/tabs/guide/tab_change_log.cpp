#include "app/tabs/guide/tab_change_log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextEdit>
#include <utility>

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/tabs/guide/tab_instructions.h"
#include "core/support/file_read.h"

namespace tarrowind {

const QString ChangeLogTab::FILE_NAME = QStringLiteral("change_log.txt");
const QString ChangeLogTab::STARTER_TEXT = QStringLiteral(
    "Tarrowind \u2014 Change Log\n===========================\n\n"
    "Edit change_log.txt in the application folder to update this tab.\n\n");
const QString ChangeLogTab::UNREADABLE_TEXT = QStringLiteral("(Could not read change_log.txt)");

ChangeLogTab::ChangeLogTab(QWidget* page) : page_(page) {
    _build_ui();
}

QString ChangeLogTab::classify_line(const QString& line) {
    static const QRegularExpression version("^V\\d+\\s*$");
    QString text = line;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    if (version.match(text).hasMatch()) return "version";
    for (QChar c : text)
        if (!c.isSpace()) return "entry";
    return "body";
}

QString ChangeLogTab::_load_content(const QString& folder) {
    const QString path = QDir(folder).filePath(FILE_NAME);
    if (!QFileInfo::exists(path)) {
        // A starter file the user can edit; a folder that cannot be written only means it is not kept.
        QSaveFile starter(path);
        if (starter.open(QIODevice::WriteOnly)) {
            starter.write(STARTER_TEXT.toUtf8());
            starter.commit();
        }
        return STARTER_TEXT;
    }
    // Read on the UI thread: a named pipe, a device or a huge file is refused before it could block the
    // window or fill memory.
    FileRead read = read_regular_file(path, MAX_CHANGE_LOG_BYTES);
    if (!read.ok()) return UNREADABLE_TEXT;
    QByteArray bytes = std::move(read.bytes);
    // Editors on Windows like to start UTF-8 files with a byte order mark; it is not part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) return UNREADABLE_TEXT;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

void ChangeLogTab::_build_ui() {
    text_ = build_document_view(page_);
    DocumentWriter writer(text_);
    const ThemePalette& t = CURRENT;
    writer.define("version", make_document_tag(11, true, false, t.accent, 10, 2));
    writer.define("entry", make_document_tag(10, false, false, t.fg, 0, 0, 20, 20));
    writer.define("body", make_document_tag(10, false, false, t.fg));

    const QString content = _load_content(application_folder());
    // Each line keeps its line feed and is shown whole, untrimmed, in the look of its kind.
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        const QString line = content.mid(start, end - start);
        writer.insert(line, classify_line(line));
        start = end;
    }
    text_->moveCursor(QTextCursor::Start);
}

}  // namespace tarrowind
