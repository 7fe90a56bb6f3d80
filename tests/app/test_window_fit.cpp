// The main window and the Mods window on the screens their users have: run once per screen set-up, given as
// arguments "WIDTHxHEIGHT SCALE" (the offscreen platform takes the screen from a configuration file, the
// scale from QT_SCALE_FACTOR). The whole window lies in the screen's available area and every page's main
// action can be brought into view by the page's own scrolling.

#include <QAbstractButton>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QtTest>

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/mods/mods_window.h"
#include "app/shell/main_application.h"

using namespace tarrowind;

namespace {

QSize screen_size;
double screen_scale = 1.0;

QAbstractButton* find_button(QWidget* page, const QString& caption) {
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (QString(button->text()).remove('&') == caption) return button;
    return nullptr;
}

// The part of `widget` that shows through every scroll area and parent around it, in window coordinates.
QRect shown_part(QWidget* widget) {
    QRect shown(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(widget->window(), QPoint(0, 0)), parent->size());
    return shown;
}

// Scrolls every scroll area around `widget`, innermost first, so that it comes into view.
void bring_into_view(QWidget* widget) {
    QCoreApplication::processEvents();  // the scroll ranges follow the last layout
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent)) area->ensureWidgetVisible(widget, 0, 0);
    QCoreApplication::processEvents();
}

}  // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        set_application_folder_override(dir_.path());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(),
                 (QSizeF(screen_size) / screen_scale).toSize());
    }
    void cleanupTestCase() { set_application_folder_override({}); }

    // The Mods window opens at 1180 x 800 where that fits, never larger than the available area.
    void mods_window_fits() {
        QMainWindow window;
        MainApplication app(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModsWindow* mods = show_mods_window(dir_.path(), &window);
        QVERIFY(QTest::qWaitForWindowExposed(mods));
        QCoreApplication::processEvents();
        const QRect available = mods->screen()->availableGeometry();
        QVERIFY2(available.contains(mods->frameGeometry()),
                 qPrintable(QString("Mods window %1x%2 at %3,%4 on %5x%6")
                                .arg(mods->frameGeometry().width())
                                .arg(mods->frameGeometry().height())
                                .arg(mods->x())
                                .arg(mods->y())
                                .arg(available.width())
                                .arg(available.height())));
        const QSize room = available.size() - (mods->frameGeometry().size() - mods->size());
        QCOMPARE(mods->size(), QSize(1180, 800).boundedTo(room));
        mods->close();
    }

    void main_window_fits_and_every_main_action_is_reachable_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("MOE Creator") << 0 << QStringList{"Create DDS Set", "Create MOE Mod"};
        QTest::newRow("Damage Stickers") << 1 << QStringList{"Save Images and Create Mod"};
        QTest::newRow("Cap Circle") << 2 << QStringList{"Create Mod"};
        QTest::newRow("Tank Icon Builder") << 3 << QStringList{"Create .wotmod", "Cancel"};
        QTest::newRow("Instructions") << 4 << QStringList{};
        QTest::newRow("Change Log") << 5 << QStringList{};
    }
    void main_window_fits_and_every_main_action_is_reachable() {
        QFETCH(int, page);
        QFETCH(QStringList, actions);
        QMainWindow window;
        MainApplication app(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QString("window %1x%2 at %3,%4 on %5x%6")
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(window.x())
                                .arg(window.y())
                                .arg(available.width())
                                .arg(available.height())));
        // The specified size and minimum where they fit, else the room the frame leaves.
        const QSize room = available.size() - (window.frameGeometry().size() - window.size());
        QCOMPARE(window.size(), QSize(1280, 960).boundedTo(room));
        QCOMPARE(window.minimumSize(), QSize(1000, 750).boundedTo(room));

        app.notebook->setCurrentIndex(page);
        QWidget* current = app.notebook->currentWidget();
        QTRY_VERIFY(!current->findChildren<QWidget*>().isEmpty());
        QCoreApplication::processEvents();
        // The page itself lies inside the window.
        QVERIFY(QRect(QPoint(0, 0), window.size()).contains(shown_part(current)));
        QCOMPARE(shown_part(current).size(), current->size());
        for (const QString& caption : actions) {
            QAbstractButton* button = find_button(current, caption);
            QVERIFY2(button, qPrintable(caption));
            bring_into_view(button);
            QVERIFY2(button->isVisibleTo(&window), qPrintable(caption));
            QVERIFY2(shown_part(button).size() == button->size(),
                     qPrintable(QString("%1: %2x%3 of %4x%5 shown")
                                    .arg(caption)
                                    .arg(shown_part(button).width())
                                    .arg(shown_part(button).height())
                                    .arg(button->width())
                                    .arg(button->height())));
        }
    }

  private:
    QTemporaryDir dir_;
};

// Sets up the offscreen screen before the application exists, then runs the tests.
int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s WIDTHxHEIGHT SCALE [test options]\n", argv[0]);
        return 2;
    }
    const QStringList size = QString::fromLocal8Bit(argv[1]).split('x');
    screen_size = QSize(size.value(0).toInt(), size.value(1).toInt());
    screen_scale = QString::fromLocal8Bit(argv[2]).toDouble();
    // The platform reads its argument as Latin-1, so the file goes into the current folder and is named
    // relative to it: the temporary folder may have any letters in its name.
    QTemporaryFile file(QDir::current().filePath("screen-XXXXXX.json"));
    if (!file.open()) return 2;
    const QString config = QFileInfo(file.fileName()).fileName();
    file.write(QString(R"({"screens": [{"name": "fit", "x": 0, "y": 0, "width": %1, "height": %2,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(screen_size.width())
                   .arg(screen_size.height())
                   .toUtf8());
    file.flush();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", argv[2]);
    argv[2] = argv[0];  // the test options follow the program's name
    int test_argc = argc - 2;
    char** test_argv = argv + 2;
    QApplication application(test_argc, test_argv);
    TestWindowFit test;
    return QTest::qExec(&test, test_argc, test_argv);
}

#include "test_window_fit.moc"
