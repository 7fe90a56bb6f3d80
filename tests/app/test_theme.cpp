// The palettes, the palette in force and the named styles of the generated sheet.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <set>

#include "app/common/theme_engine.h"
#include "app/tabs/marks/tab_moe_creator.h"

using namespace tarrowind;

namespace {
// The colour painted in the middle of a widget, away from borders and text.
QColor painted_colour(QWidget* w, QPoint at = {3, 3}) {
    return w->grab().toImage().pixelColor(at);
}

struct OpenSlider : QSlider {
    using QSlider::initStyleOption;
    using QSlider::QSlider;
};

// Where the slider's knob is drawn.
QRect knob_rect(OpenSlider* slider) {
    QStyleOptionSlider option;
    slider->initStyleOption(&option);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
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

    // Knobs, disabled buttons and mark canvases stay visible in every theme, with the palettes unchanged.
    void every_theme_keeps_controls_visible() {
        for (const NamedTheme& theme : THEMES) {
            const ThemePalette t = apply_theme(nullptr, theme.name);
            const QByteArray name = theme.name.toUtf8();
            QGroupBox box("Group");  // the surface of most controls: bg2
            box.resize(300, 200);
            auto* slider = new OpenSlider(Qt::Horizontal, &box);
            slider->setGeometry(10, 30, 200, 24);
            slider->setRange(0, 100);
            slider->setValue(50);
            auto* enabled = new QPushButton("Cancel", &box);
            enabled->setGeometry(10, 70, 120, 32);
            auto* disabled = new QPushButton("Cancel", &box);
            disabled->setGeometry(10, 110, 120, 32);
            disabled->setEnabled(false);

            const QRect knob = knob_rect(slider);
            const QColor outline = slider->grab().toImage().pixelColor(knob.left(), knob.center().y());
            QVERIFY2(contrast_ratio(outline, QColor(t.bg2)) >= 3.0, name);
            QVERIFY2(contrast_ratio(outline, QColor(t.bg)) >= 3.0, name);

            const QColor faded = disabled->palette().color(QPalette::Disabled, QPalette::ButtonText);
            const QColor normal = enabled->palette().color(QPalette::Active, QPalette::ButtonText);
            QCOMPARE(normal, QColor(t.fg));
            QVERIFY2(contrast_ratio(faded, QColor(t.bg)) >= 4.5, name);
            QVERIFY2(contrast_ratio(faded, normal) >= 1.5, name);  // visibly not the enabled text
            // A disabled button loses its fill and is outlined in its faded text colour.
            const QImage off = disabled->grab().toImage(), on = enabled->grab().toImage();
            QCOMPARE(off.pixelColor(off.width() / 2, 0), faded);
            QCOMPARE(on.pixelColor(on.width() / 2, 0), QColor(t.border));
            QCOMPARE(off.pixelColor(4, off.height() / 2), QColor(t.bg));
            QCOMPARE(on.pixelColor(4, on.height() / 2), QColor(t.btn_bg));

            QWidget page;
            ImagePreviewGenerator moe(&page, {});
            QLabel* canvas = moe._mark_canvases[0];
            const QColor frame = canvas->grab().toImage().pixelColor(0, canvas->height() / 2);
            QVERIFY2(contrast_ratio(frame, QColor(t.bg)) >= 3.0, name);
            QCOMPARE(canvas->pixmap().size(), QSize(256, 256));
        }
        apply_theme(nullptr, "Dark Gold");
    }

    void contrast_rules() {
        QCOMPARE(contrast_ratio(QColor("#000000"), QColor("#ffffff")), 21.0);
        QCOMPARE(contrast_ratio(QColor("#777777"), QColor("#777777")), 1.0);
        const ThemePalette& light = *find_theme("Light Modern");
        // `border` is too faint on white; fg2 is the first palette colour that stands out.
        QCOMPARE(outline_colour(light, {light.bg, light.bg2}), light.fg2);
        const ThemePalette& mint = *find_theme("Ice Mint");
        QCOMPARE(outline_colour(mint, {mint.bg, mint.bg2}), mint.fg);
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
