// The palettes, the palette in force and the named styles of the generated sheet.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <set>

#include "app/common/theme_engine.h"

using namespace tarrowind;

namespace {
// The colour painted in the middle of a widget, away from borders and text.
QColor painted_colour(QWidget* w, QPoint at = {3, 3}) {
    return w->grab().toImage().pixelColor(at);
}
}  // namespace

class TestTheme : public QObject {
    Q_OBJECT
  private slots:
    void start_values_before_any_change() {
        QCOMPARE(CURRENT_THEME_NAME, QString("Dark Gold"));
        QCOMPARE(CURRENT, THEMES.front().palette);
        QCOMPARE(CURRENT.canvas_bg, QString("#3d3d3d"));
    }

    void table_is_complete() {
        QCOMPARE(int(THEMES.size()), 24);
        QCOMPARE(THEMES[1].name, QString("Light Modern"));
        QCOMPARE(THEMES[20].name, QString("Terminal Green"));
        QCOMPARE(THEMES[23].name, QString("Amber Night"));
        const QRegularExpression hex("^#[0-9a-f]{6}$");
        std::set<QString> names;
        for (const NamedTheme& theme : THEMES) {
            names.insert(theme.name);
            for (const QString& key : ThemePalette::keys())
                QVERIFY2(hex.match(theme.palette[key]).hasMatch(), qPrintable(theme.name + " " + key));
        }
        QCOMPARE(int(names.size()), 24);
        const ThemePalette& slate = *find_theme("Slate Minimal");
        QCOMPARE(slate.btn_active, QString("#cbd5f5"));
        QCOMPARE(slate.border, QString("#cbd5e1"));
        const ThemePalette& terminal = *find_theme("Terminal Green");
        QCOMPARE(terminal.fg, terminal.accent);
        QCOMPARE(terminal["fg"], QString("#00ff9c"));
        QCOMPARE(terminal["no such key"], QString());
    }

    void apply_gives_a_fresh_copy() {
        const ThemePalette before = CURRENT;
        const ThemePalette returned = apply_theme(nullptr, "Light Modern");
        QCOMPARE(CURRENT_THEME_NAME, QString("Light Modern"));
        QCOMPARE(CURRENT, *find_theme("Light Modern"));
        QCOMPARE(returned, CURRENT);
        QCOMPARE(before, *find_theme("Dark Gold"));
        CURRENT.bg = "#010203";  // the copy in force may be changed without touching the table
        QCOMPARE(find_theme("Light Modern")->bg, QString("#f2f4f8"));
        apply_theme(nullptr, "No Such Theme");
        QCOMPARE(CURRENT_THEME_NAME, QString("Light Modern"));
        apply_theme(nullptr, "Dark Gold");
    }

    void named_styles_follow_the_theme() {
        QWidget root;
        root.resize(400, 300);
        auto* header = new QLabel("Tarrowind", &root);
        auto* sub = new QLabel("Theme:", &root);
        auto* plain = new QLabel("text", &root);
        auto* button = new QPushButton("Plain", &root);
        auto* accent = new QPushButton("Go", &root);
        set_widget_style(header, "Header.TLabel");
        set_widget_style(sub, "Sub.TLabel");
        set_widget_style(accent, "Accent.TButton");
        for (const QString& name : {QString("Dark Gold"), QString("Light Modern")}) {
            const ThemePalette t = apply_theme(&root, name);
            QCOMPARE(root.palette().color(QPalette::Window), QColor(t.bg));
            QCOMPARE(header->palette().color(QPalette::WindowText), QColor(t.accent));
            QVERIFY(header->font().bold());
            QCOMPARE(header->font().pointSize(), 14);
            QCOMPARE(sub->palette().color(QPalette::WindowText), QColor(t.fg2));
            QCOMPARE(sub->font().pointSize(), 9);
            QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(t.fg));
            QCOMPARE(painted_colour(button), QColor(t.btn_bg));
            QCOMPARE(painted_colour(accent), QColor(t.accent));
            button->setDown(true);
            QCOMPARE(painted_colour(button), QColor(t.accent));
            button->setDown(false);
            accent->setDown(true);
            QCOMPARE(painted_colour(accent), QColor(t.accent_lt));
            accent->setDown(false);
        }
    }

    void configured_button_style_restyles_its_widgets() {
        apply_theme(nullptr, "Dark Gold");
        QPushButton cancel("Cancel");
        cancel.resize(100, 30);
        set_widget_style(&cancel, "Cancel.TButton");
        QVERIFY(cancel.styleSheet().isEmpty());
        StyleOptions red;
        red.foreground = "#c0392b";
        QVERIFY(configure_style("Cancel.TButton", red));
        QCOMPARE(cancel.palette().color(QPalette::ButtonText), QColor("#c0392b"));
        QCOMPARE(painted_colour(&cancel), QColor(CURRENT.btn_bg));  // background still inherited
        cancel.setDown(true);
        QCOMPARE(painted_colour(&cancel), QColor(CURRENT.accent));  // TButton's pressed colour inherited
        cancel.setDown(false);
        reset_style("Cancel.TButton");
        QVERIFY(cancel.styleSheet().isEmpty());
        QCOMPARE(cancel.palette().color(QPalette::ButtonText), QColor(CURRENT.fg));

        StyleOptions bad;
        bad.background = "reddish";
        QVERIFY(!configure_style("Cancel.TButton", bad));
        QVERIFY(!style_options("Cancel.TButton"));
        QVERIFY(!configure_style("Cancel", red));

        // A sheet the tab set itself is left alone.
        QPushButton own("Own");
        own.setStyleSheet("QPushButton { color: #123456; }");
        set_widget_style(&own, "Other.TButton");
        QCOMPARE(own.styleSheet(), QString("QPushButton { color: #123456; }"));
    }

    void selected_tab_in_accent() {
        const ThemePalette t = apply_theme(nullptr, "Steel Dark");
        QTabWidget tabs;
        tabs.addTab(new QWidget, "  One  ");
        tabs.addTab(new QWidget, "  Two  ");
        tabs.resize(400, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const QImage img = tabs.grab().toImage();
        const QRect first = tabs.tabBar()->tabRect(0).translated(tabs.tabBar()->pos());
        const QRect second = tabs.tabBar()->tabRect(1).translated(tabs.tabBar()->pos());
        QCOMPARE(img.pixelColor(first.left() + 4, first.center().y()), QColor(t.accent));
        QCOMPARE(img.pixelColor(second.left() + 4, second.center().y()), QColor(t.tab_bg));
        apply_theme(nullptr, "Dark Gold");
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
