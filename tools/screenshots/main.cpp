// Saves a picture of every tab of the main window, in a few themes and at a few window sizes, for the
// documentation. Usage: tarrowind-screenshots OUT_FOLDER
// Needs a display; scripts/take-screenshots.sh runs it under a private X server and shrinks the files.

#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include "app/shell/main_application.h"

using namespace tarrowind;

namespace {

// Lets pending layouts, previews and timers run for `ms` milliseconds.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString slug(QString text) {
    text = text.trimmed().toLower();
    text.replace(' ', '-');
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    TarrowindApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: tarrowind-screenshots OUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    QMainWindow window;
    MainApplication shell(&window);
    window.move(0, 0);
    window.show();
    const QStringList themes = {"Dark Gold", "Light Modern", "Glass Sunset"};
    const QList<QSize> sizes = {QSize(1280, 960), QSize(1000, 750)};
    for (const QString& theme : themes) {
        shell._change_theme(theme);
        for (const QSize& size : sizes) {
            window.resize(size);
            for (int tab = 0; tab < shell.notebook->count(); ++tab) {
                shell.notebook->setCurrentIndex(tab);
                settle(400);
                const QString name = QString("%1-%2-%3x%4.png")
                                         .arg(slug(shell.notebook->tabText(tab)), slug(theme))
                                         .arg(size.width())
                                         .arg(size.height());
                if (!window.grab().save(out.filePath(name))) {
                    QTextStream(stderr) << "could not write " << name << "\n";
                    return 1;
                }
            }
        }
    }
    return 0;
}
