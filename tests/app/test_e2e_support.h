#pragma once
// Shared by the end-to-end tests: a temporary application folder holding the demo data, a dialog answerer
// that plays the person in front of the window, widget lookup by caption, and package checks with readers
// that share no code with ours (libzip, and on Linux Python's zipfile and Pillow).

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <optional>

#include "app/common/app_folder.h"
#include "app/shell/main_application.h"
#include "file_dialog_answer.h"
#include "support/converter_files.h"
#include "support/test_files.h"
#include "support/zip_listing.h"

namespace e2e {

using tarrowind::testing::copy_tree;

// A fresh application folder with the shipped demo data, sample pictures and texture converter. It is also
// the current folder while it lives, because package build folders are made in the current folder.
class AppFolder {
  public:
    AppFolder() : previous_(QDir::currentPath()) {
        const QDir shipped(TARROWIND_APP_DIR);
        ok =
            dir_.isValid() && copy_tree(shipped.filePath("demo"), file("demo")) &&
            QFile::copy(tarrowind::testing::built_converter(), file(tarrowind::testing::CONVERTER_FILE_NAME));
        for (const char* folder : {"BackGround", "Shape", "Distress", "nation", "tier", "type"})
            ok = ok &&
                 copy_tree(shipped.filePath(QString("images/") + folder), file(QString("images/") + folder));
        tarrowind::set_application_folder_override(dir_.path());
        QDir::setCurrent(dir_.path());
    }
    ~AppFolder() {
        QDir::setCurrent(previous_);
        tarrowind::set_application_folder_override({});
    }
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
    bool ok = false;

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// Answers every modal dialog as it opens: message boxes are read and confirmed (Yes where asked), text
// prompts get the queued answers, file choosers the given path, colour choosers the given colour; an
// unexpected prompt is cancelled.
class DialogAnswerer : public QObject {
  public:
    std::deque<QString> texts;
    QString file;
    std::optional<QColor> colour;
    QStringList messages;  // "Title: text" of every message box, in order

    DialogAnswerer() {
        timer_.setInterval(15);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

    QString last_message() const { return messages.isEmpty() ? QString() : messages.last(); }

  private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->windowTitle() + ": " + box->text();
            QAbstractButton* button = box->button(QMessageBox::Yes);
            if (!button) button = box->button(QMessageBox::Ok);
            if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
            if (button) button->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            if (texts.empty()) return input->reject();
            input->setTextValue(texts.front());
            texts.pop_front();
            input->accept();
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            if (file.isEmpty()) return chooser->reject();
            tarrowind::testing::choose_in_file_dialog(chooser, file);
        } else if (auto* picker = qobject_cast<QColorDialog*>(modal)) {
            if (!colour) return picker->reject();
            picker->setCurrentColor(*colour);
            picker->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    }

    QTimer timer_;
};

// The real main window, shown off screen.
struct Window {
    QMainWindow master;
    tarrowind::MainApplication app{&master};
    Window() {
        master.resize(1400, 900);
        master.show();
        // The pages not on show are built after the first paint; the roads use them all, so ask for them.
        (void)app.change_log_instance();
    }
};

template <typename T>
T* find_by_text(QWidget* root, const QString& text) {
    for (T* widget : root->findChildren<T*>())
        if (QString(widget->text()).remove('&') == text) return widget;  // captions carry mnemonics
    return nullptr;
}

// Clicks the button with this caption below `root`; false when there is none.
inline bool click(QWidget* root, const QString& caption) {
    QAbstractButton* button = find_by_text<QAbstractButton>(root, caption);
    if (!button || !button->isEnabled()) return false;
    // A check or radio box reacts only on its indicator and label, which sit at its left end.
    const bool box = button->isCheckable() && !qobject_cast<QPushButton*>(button);
    const QPoint at = box ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    return true;
}

// Entry names of a ZIP archive, sorted, read with libzip; nothing when it cannot be opened.
inline std::optional<QStringList> archive_entries(const QString& archive) {
    std::optional<QStringList> names = tarrowind::testing::zip_entry_names(archive);
    if (names) names->sort();
    return names;
}

// Every entry reads back with a matching CRC-32.
inline bool archive_intact(const QString& archive) {
    return tarrowind::testing::zip_entries_intact(archive);
}

// Why a Pillow check did not run.
inline constexpr const char* NO_PILLOW =
    "needs /usr/bin/python3 with Pillow, a Linux tool (not installed, or on Windows)";

// Decodes one entry of an archive with Pillow and measures it: format, width, height, the numbers of
// clear (alpha < 32) and opaque (alpha > 223) pixels, and of visible pixels within 40 of the colour `near`.
// Nothing when /usr/bin/python3 with Pillow is not installed.
inline std::optional<QMap<QString, QString>> pillow_stats(const QString& archive, const QString& entry,
                                                          const QColor& near = Qt::black) {
    static const char* script = R"(
import io, sys, zipfile
from PIL import Image
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
data = bytearray(z.read(sys.argv[2]))
# Older Pillow reads BC3 only behind the legacy DXT5 header; a DX10 header naming BC3 (77, or 78 for
# sRGB) holds the same blocks, so it is rewritten to the legacy form.
if data[84:88] == b'DX10' and data[128] in (77, 78):
    data[84:88] = b'DXT5'
    del data[128:148]
raw = Image.open(io.BytesIO(bytes(data)))
im = raw.convert('RGBA')
r0, g0, b0 = (int(v) for v in sys.argv[3:6])
clear = opaque = near = 0
for r, g, b, a in im.getdata():
    clear += a < 32
    opaque += a > 223
    near += a > 127 and abs(r - r0) <= 40 and abs(g - g0) <= 40 and abs(b - b0) <= 40
print('format=%s\nwidth=%d\nheight=%d\nclear=%d\nopaque=%d\nnear=%d' % (raw.format, im.width, im.height, clear, opaque, near))
)";
#ifdef Q_OS_WIN
    return std::nullopt;  // the Linux interpreter cannot be run from a Windows program
#endif
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import PIL, zipfile"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, archive, entry, QString::number(near.red()),
                                      QString::number(near.green()), QString::number(near.blue())});
    if (!python.waitForFinished(30000)) return QMap<QString, QString>{};
    QMap<QString, QString> stats;
    for (const QString& line :
         QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        stats.insert(line.section('=', 0, 0), line.section('=', 1));
    if (stats.isEmpty()) stats.insert("error", QString::fromUtf8(python.readAllStandardError()));
    return stats;
}

}  // namespace e2e
