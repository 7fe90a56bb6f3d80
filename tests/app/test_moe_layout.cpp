// The MOE Creator page in the main window at the default size and at the smallest one: at 1280 x 960 the
// three mark previews, the barrel and "Create MOE Mod" show at once with no gap under the settings; at 1000 x
// 750 the page's own scrolling reaches each of them whole.

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/common/app_folder.h"
#include "app/common/theme_engine.h"
#include "app/shell/main_application.h"
#include "app/tabs/insignia/tab_insignia.h"
#include "app/tabs/marks/tab_moe_creator.h"

using namespace tarrowind;

namespace {

QScrollArea* enclosing_scroll_area(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

// `widget` lies whole inside the visible part of `area`.
bool shown_whole(QScrollArea* area, QWidget* widget) {
    const QRect on_viewport(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    return area->viewport()->rect().contains(on_viewport);
}

QString where(QScrollArea* area, QWidget* widget) {
    const QRect r(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    return QString("%1 %2x%3 at %4,%5 in a viewport of %6x%7")
        .arg(widget->metaObject()->className())
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y())
        .arg(area->viewport()->width())
        .arg(area->viewport()->height());
}

}  // namespace

class TestMoeLayout : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        set_application_folder_override(dir_.path());
        // A set on show, so the browser has its full height.
        QVERIFY(QDir().mkpath(dir_.filePath("images/Insignia")));
        for (int level = 1; level <= 3; ++level) {
            QFile set(dir_.filePath(QString("images/Insignia/demo_%1.dds").arg(level)));
            QVERIFY(set.open(QIODevice::WriteOnly));
        }
    }
    void cleanupTestCase() {
        set_application_folder_override({});
        apply_theme(nullptr, "Dark Gold");
    }

    void page_fits_or_scrolls_to_everything_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        for (const char* theme : {"Dark Gold", "Light Modern", "Glass Sunset"})
            for (const QSize size : {QSize(1280, 960), QSize(1000, 750)})
                QTest::addRow("%s %dx%d", theme, size.width(), size.height()) << QString(theme) << size;
    }
    void page_fits_or_scrolls_to_everything() {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QMainWindow window;
        MainApplication app(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (theme != CURRENT_THEME_NAME) app._change_theme(theme);
        app.change_log_instance();  // the pages built after the first paint are complete
        QCOMPARE(CURRENT_THEME_NAME, theme);
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        // A page rebuilt into the shown window shows its new widgets with the next turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        ImagePreviewGenerator* moe = app.image_preview_generator_instance();
        IngameInsignia* browser = app.insignia_widget();
        QVERIFY(moe && browser);
        QCOMPARE(browser->dds_files, QStringList{"demo_3.dds"});
        QList<QWidget*> targets(moe->_mark_canvases.begin(), moe->_mark_canvases.end());
        targets << moe->_3d_canvas << browser->create_moe_button << moe->create_dds_button;
        QScrollArea* area = enclosing_scroll_area(moe->_mark_canvases[0]);
        QVERIFY(area);
        // The notebook page that holds the tab.
        QWidget* page = area;
        while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
            page = page->parentWidget();
        app.notebook->setCurrentWidget(page);
        QCOMPARE(app.notebook->currentWidget(), page);

        if (size.width() >= 1280) {
            for (QWidget* target : targets)
                QVERIFY2(shown_whole(area, target), qPrintable(where(area, target)));
            // No gap between the lowest settings group and the previews below them.
            int settings_bottom = 0;
            for (QGroupBox* group : area->widget()->findChildren<QGroupBox*>())
                if (group->title().endsWith("Settings") || group->title() == "Create DDS Set")
                    settings_bottom = std::max(settings_bottom,
                                               group->mapTo(area->widget(), QPoint(0, group->height())).y());
            const QWidget* previews = moe->_mark_canvases[0]->parentWidget()->parentWidget();
            const int gap = previews->mapTo(area->widget(), QPoint(0, 0)).y() - settings_bottom;
            QVERIFY2(gap >= 0 && gap < 30, qPrintable(QString::number(gap)));
        }
        for (QWidget* target : targets) {
            area->ensureWidgetVisible(target, 0, 0);
            QTRY_VERIFY(shown_whole(area, target));
        }
    }
};

QTEST_MAIN(TestMoeLayout)
#include "test_moe_layout.moc"
