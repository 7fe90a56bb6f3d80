// The palettes, the palette in force and the named styles of the generated sheet.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <set>

#include "app/common/image_helpers.h"
#include "app/common/theme_engine.h"
#include "app/tabs/marks/tab_moe_creator.h"

using namespace tarrowind;

namespace {
// The colour painted in the middle of a widget, away from borders and text.
QColor painted_colour(QWidget* w, QPoint at = {3, 3}) {
    // grab renders the widget without showing it on screen. The default point lies near the top
    // left corner, inside the border and clear of centred text. It is a pixel of the image, so it
    // matches widget coordinates at a device pixel ratio of 1.
    return w->grab().toImage().pixelColor(at);
}

// initStyleOption is protected in QSlider; the using line makes it public so knob_rect can ask for
// the geometry the slider paints with. There is no Q_OBJECT, so metaObject still reports the class
// name QSlider.
struct OpenSlider : QSlider {
    using QSlider::initStyleOption;
    using QSlider::QSlider;
};

// Where the slider's knob is drawn.
QRect knob_rect(OpenSlider* slider) {
    // The option carries the range, value and size, so the rectangle follows the knob's current
    // place. The slider is passed to the style too, because style sheet rules are looked up by
    // widget.
    QStyleOptionSlider option;
    slider->initStyleOption(&option);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Where a check box or radio button draws its indicator.
QRect indicator_rect(QAbstractButton* button) {
    // initFrom copies only size, state and palette, without text or icon. That is enough here, as
    // only the indicator's rectangle is wanted.
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    return button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
}

}  // namespace

// The tests share the global CURRENT and CURRENT_THEME_NAME, and there is no init or cleanup to
// reset them. Each test that reads theme colours from widgets therefore applies its theme first.
// Colours are read from the widget's palette or, where a sheet paints them, from grabbed pixels.
class TestTheme : public QObject {
    Q_OBJECT
  private slots:
    // Has to stay the first slot: Qt Test runs slots in the order they are declared, and the later
    // ones change the global theme.
    void start_values_before_any_change() {
        QCOMPARE(CURRENT_THEME_NAME, QString("Dark Gold"));
        QCOMPARE(CURRENT, THEMES.front().palette);
        QCOMPARE(CURRENT.canvas_bg, QString("#3d3d3d"));
    }

    void table_is_complete() {
        // The count and the three positions fix the order of the table, not just its content. A
        // theme inserted in the middle shifts the later indexes and fails here.
        QCOMPARE(int(THEMES.size()), 24);
        QCOMPARE(THEMES[1].name, QString("Light Modern"));
        QCOMPARE(THEMES[20].name, QString("Terminal Green"));
        QCOMPARE(THEMES[23].name, QString("Amber Night"));
        // Only lowercase, six-digit colours pass: #3d3d3d does, #3D3D3D and #fff do not. The
        // anchors also rule out extra characters around the value.
        const QRegularExpression hex("^#[0-9a-f]{6}$");
        std::set<QString> names;
        for (const NamedTheme& theme : THEMES) {
            names.insert(theme.name);
            // Goes through keys() and the string index, so a key listed without a matching colour
            // fails too, because an unknown key gives an empty string.
            for (const QString& key : ThemePalette::keys())
                QVERIFY2(hex.match(theme.palette[key]).hasMatch(), qPrintable(theme.name + " " + key));
        }
        // The set drops duplicates, so fewer than 24 names here means two themes share one.
        QCOMPARE(int(names.size()), 24);
        const ThemePalette& slate = *find_theme("Slate Minimal");
        // These two values differ only in the last byte, f5 against e1, and are easy to mix up
        // when the table is edited.
        QCOMPARE(slate.btn_active, QString("#cbd5f5"));
        QCOMPARE(slate.border, QString("#cbd5e1"));
        const ThemePalette& terminal = *find_theme("Terminal Green");
        QCOMPARE(terminal.fg, terminal.accent);
        // The same colour must come out by field and by string key.
        QCOMPARE(terminal["fg"], QString("#00ff9c"));
        QCOMPARE(terminal["no such key"], QString());
    }

    void apply_gives_a_fresh_copy() {
        // A copy by value, taken before the change. Further down it must still equal Dark Gold,
        // which shows that applying a theme does not alter palettes handed out earlier.
        const ThemePalette before = CURRENT;
        // A null root is allowed: the globals are updated without a window to restyle.
        const ThemePalette returned = apply_theme(nullptr, "Light Modern");
        QCOMPARE(CURRENT_THEME_NAME, QString("Light Modern"));
        QCOMPARE(CURRENT, *find_theme("Light Modern"));
        QCOMPARE(returned, CURRENT);
        QCOMPARE(before, *find_theme("Dark Gold"));
        CURRENT.bg = "#010203";  // the copy in force may be changed without touching the table
        QCOMPARE(find_theme("Light Modern")->bg, QString("#f2f4f8"));
        // An unknown name leaves the theme name as it was. The last call then puts Dark Gold back
        // and with it drops the bg changed above, as CURRENT is filled anew from the table.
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
        // The styles are named once, before the loop. The widgets must follow each later theme
        // change without being styled again. The plain label and button show what unnamed widgets
        // get.
        set_widget_style(header, "Header.TLabel");
        set_widget_style(sub, "Sub.TLabel");
        set_widget_style(accent, "Accent.TButton");
        for (const QString& name : {QString("Dark Gold"), QString("Light Modern")}) {
            // The second round is the important one: it switches from Dark Gold to Light Modern
            // with the widgets already made and styled.
            const ThemePalette t = apply_theme(&root, name);
            QCOMPARE(root.palette().color(QPalette::Window), QColor(t.bg));
            QCOMPARE(header->palette().color(QPalette::WindowText), QColor(t.accent));
            QVERIFY(header->font().bold());
            QCOMPARE(header->font().pointSize(), 14);
            QCOMPARE(sub->palette().color(QPalette::WindowText), QColor(t.fg2));
            QCOMPARE(sub->font().pointSize(), 9);
            QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(t.fg));
            // Button fills are read from pixels, since the palette need not hold what a style
            // sheet paints. The children have no layout and overlap, which does no harm because
            // grab renders one widget at a time.
            QCOMPARE(painted_colour(button), QColor(t.btn_bg));
            QCOMPARE(painted_colour(accent), QColor(t.accent));
            // setDown gives the pressed look without a mouse. A plain button takes the accent
            // colour when pressed; an accent button, which has that colour already, goes to
            // accent_lt instead.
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
        // Naming a style that has no options of its own puts no sheet on the widget. The reset
        // below must return to exactly this state.
        QVERIFY(cancel.styleSheet().isEmpty());
        StyleOptions red;
        red.foreground = "#c0392b";
        // Only the text colour is given. The button already exists and must change at once, while
        // everything not given still comes from the general button style.
        QVERIFY(configure_style("Cancel.TButton", red));
        QCOMPARE(cancel.palette().color(QPalette::ButtonText), QColor("#c0392b"));
        QCOMPARE(painted_colour(&cancel), QColor(CURRENT.btn_bg));  // background still inherited
        cancel.setDown(true);
        QCOMPARE(painted_colour(&cancel), QColor(CURRENT.accent));  // TButton's pressed colour inherited
        cancel.setDown(false);
        // Resetting removes the widget's sheet as well as the options, so the text goes back to
        // the theme's fg.
        reset_style("Cancel.TButton");
        QVERIFY(cancel.styleSheet().isEmpty());
        QCOMPARE(cancel.palette().color(QPalette::ButtonText), QColor(CURRENT.fg));

        StyleOptions bad;
        bad.background = "reddish";
        // A value that is no colour is refused as a whole: the call returns false and, as the next
        // check shows, no options are kept for the style.
        QVERIFY(!configure_style("Cancel.TButton", bad));
        QVERIFY(!style_options("Cancel.TButton"));
        // The options are valid here, so it is the name that is refused: it lacks the .TButton
        // ending.
        QVERIFY(!configure_style("Cancel", red));

        // A sheet the tab set itself is left alone.
        QPushButton own("Own");
        own.setStyleSheet("QPushButton { color: #123456; }");
        // The widget had a sheet before the style was named, and that sheet must come through
        // unchanged to the letter.
        set_widget_style(&own, "Other.TButton");
        QCOMPARE(own.styleSheet(), QString("QPushButton { color: #123456; }"));
    }

    // Knobs, disabled buttons and mark canvases stay visible in every theme, with the palettes unchanged.
    void every_theme_keeps_controls_visible() {
        for (const NamedTheme& theme : THEMES) {
            // The copy is the reference for every check in this round. The widgets are made after
            // the theme is applied, and the group box owns the controls, so each round starts with
            // new ones.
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
            // The leftmost column of the knob at half height is its outline, not its fill. It has
            // to reach 3.0 against both page surfaces, because a slider may sit on either.
            const QColor outline = slider->grab().toImage().pixelColor(knob.left(), knob.center().y());
            QVERIFY2(contrast_ratio(outline, QColor(t.bg2)) >= 3.0, name);
            QVERIFY2(contrast_ratio(outline, QColor(t.bg)) >= 3.0, name);

            const QColor faded = disabled->palette().color(QPalette::Disabled, QPalette::ButtonText);
            const QColor normal = enabled->palette().color(QPalette::Active, QPalette::ButtonText);
            QCOMPARE(normal, QColor(t.fg));
            // Text needs 4.5, more than the 3.0 asked of outlines. It is measured against bg
            // because a disabled button shows that colour behind its text, as the pixel check
            // below confirms.
            QVERIFY2(contrast_ratio(faded, QColor(t.bg)) >= 4.5, name);
            QVERIFY2(contrast_ratio(faded, normal) >= 1.5, name);  // visibly not the enabled text
            // A disabled button loses its fill and is outlined in its faded text colour.
            const QImage off = disabled->grab().toImage(), on = enabled->grab().toImage();
            // Row 0 at half width is on the border; x = 4 at half height is inside the border and
            // left of the text. Outline and fill are thus read separately for both buttons.
            QCOMPARE(off.pixelColor(off.width() / 2, 0), faded);
            QCOMPARE(on.pixelColor(on.width() / 2, 0), QColor(t.border));
            QCOMPARE(off.pixelColor(4, off.height() / 2), QColor(t.bg));
            QCOMPARE(on.pixelColor(4, on.height() / 2), QColor(t.btn_bg));

            QWidget page;
            // Made after the theme was applied, so its canvases are built with this theme's
            // colours.
            ImagePreviewGenerator moe(&page, {});
            QLabel* canvas = moe._mark_canvases[0];
            // Column 0 is on the frame. The size check below makes sure the frame takes nothing
            // from the 256 by 256 picture.
            const QColor frame = canvas->grab().toImage().pixelColor(0, canvas->height() / 2);
            QVERIFY2(contrast_ratio(frame, QColor(t.bg)) >= 3.0, name);
            QCOMPARE(canvas->pixmap().size(), QSize(256, 256));
        }
        apply_theme(nullptr, "Dark Gold");
    }

    // Every kind of focusable control shows a ring that stands out from its own fill and from the surface
    // around it when it has the keyboard focus, in every theme.
    void focus_ring_on_every_control() {
        for (const NamedTheme& theme : THEMES) {
            // A new window for each theme, so no focus is carried over from the round before.
            QWidget window;
            const ThemePalette t = apply_theme(&window, theme.name);
            const QByteArray name = theme.name.toUtf8();
            window.resize(420, 640);
            auto* box = new QGroupBox("Group", &window);  // bg2, like most controls' surface
            box->setGeometry(0, 0, 420, 560);
            // Changing the parent hides a widget, so all controls are placed before window.show(),
            // which then shows them together. The box also becomes their owner.
            auto place = [&](QWidget* w, int y, int height = 32) {
                w->setParent(box);
                w->setGeometry(10, y, 200, height);
                return w;
            };
            auto* plain = new QPushButton("Cancel");
            auto* accent = new QPushButton("Create");
            set_widget_style(accent, "Accent.TButton");
            auto* colour = new QPushButton;
            // The user's own colour as fill, not one from the theme, so the ring has to stand out
            // from a colour the palette knows nothing about.
            apply_color_button_style(colour, "#3366cc", "Stripe Color");
            auto* combo = new QComboBox;
            combo->addItems({"Few", "Many"});
            auto* check = new QCheckBox("Use");
            auto* radio = new QRadioButton("Gold");
            auto* slider = new OpenSlider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(50);
            auto* spin = new QSpinBox;
            auto* line = new QLineEdit("name");
            auto* list = new QListWidget;
            list->addItems({"one", "two"});
            auto* tabs = new QTabBar(&window);  // on the window's bg, as the tab control is
            tabs->addTab("  One  ");
            tabs->addTab("  Two  ");
            tabs->setGeometry(10, 580, 300, 50);
            int y = 30;
            // Each row takes 42 pixels: 32 of control and 10 of gap. Nine controls from y = 30
            // leave y at 408, so the list ends at 488, inside the box of 560, and the tabs at 580
            // lie below it.
            for (QWidget* w : std::initializer_list<QWidget*>{plain, accent, colour, combo, check, radio,
                                                              slider, spin, line})
                place(w, y), y += 42;
            place(list, y, 80);
            window.show();
            window.activateWindow();
            // A widget only gets the keyboard focus in an active window; without this wait the
            // focus checks below would fail by chance.
            QVERIFY(QTest::qWaitForWindowActive(&window));

            // The ring's place is a function and not a point, so it is worked out when the pixel
            // is read, after the window is shown and the control has the focus.
            struct Probe {
                QWidget* widget;
                std::function<QPoint()> ring;  // a pixel of the ring, in the widget
                QString fill;                  // the control's own fill inside the ring
                QString around;                // the surface it sits on
            };
            // The inner lambda copies the widget pointer, because it is stored in a probe and
            // called after the outer one has returned.
            const auto top_middle = [](QWidget* w) { return [w] { return QPoint(w->width() / 2, 0); }; };
            const Probe probes[] = {
                {plain, top_middle(plain), t.btn_bg, t.bg2},
                {accent, top_middle(accent), t.accent, t.bg2},
                {colour, top_middle(colour), "#3366cc", t.bg2},
                {combo, top_middle(combo), t.btn_bg, t.bg2},
                {check,
                 [&] { return QPoint(indicator_rect(check).center().x(), indicator_rect(check).top() + 1); },
                 t.entry_bg, t.bg2},
                {radio,
                 [&] { return QPoint(indicator_rect(radio).center().x(), indicator_rect(radio).top() + 1); },
                 t.entry_bg, t.bg2},
                {slider, [&] { return QPoint(knob_rect(slider).left() + 1, knob_rect(slider).center().y()); },
                 slider_knob_colour(t), t.bg2},
                {spin, top_middle(spin), t.entry_bg, t.bg2},
                {line, top_middle(line), t.entry_bg, t.bg2},
                {list, top_middle(list), t.entry_bg, t.bg2},
                {tabs, [&] { return QPoint(tabs->tabRect(0).center().x(), tabs->tabRect(0).top() + 1); },
                 t.accent, t.bg},
            };
            for (const Probe& probe : probes) {
                // The class name tells which control failed. The three push buttons share one
                // name, and the slider is reported as QSlider.
                const QByteArray what = name + " " + probe.widget->metaObject()->className();
                // The reason matters: it says the focus came by the Tab key, the case in which the
                // ring must be seen.
                probe.widget->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY2(probe.widget->hasFocus(), what);
                const QColor ring = probe.widget->grab().toImage().pixelColor(probe.ring());
                // Where the fill itself stands out from the surface, the ring only has to stand out from it.
                QVERIFY2(contrast_ratio(ring, QColor(probe.fill)) >= 3.0, what);
                // Two ways to pass. Either the ring reaches 3.0 against the surface, or the fill
                // does, and then the ring checked against the fill above already marks the
                // control's edge from inside.
                QVERIFY2(contrast_ratio(ring, QColor(probe.around)) >= 3.0 ||
                             contrast_ratio(QColor(probe.fill), QColor(probe.around)) >= 3.0,
                         what);
            }
        }
        apply_theme(nullptr, "Dark Gold");
    }

    // Slider knobs stand out from their trough and the page; "Hint.TLabel" text (the sticker seed) stays
    // readable on both page surfaces.
    void knobs_and_hints_stand_out() {
        for (const NamedTheme& theme : THEMES) {
            const ThemePalette t = apply_theme(nullptr, theme.name);
            const QByteArray name = theme.name.toUtf8();
            QGroupBox box("Group");
            box.resize(300, 120);
            auto* slider = new OpenSlider(Qt::Horizontal, &box);
            slider->setGeometry(10, 30, 200, 24);
            slider->setRange(0, 100);
            // At 50 of 100 the knob sits in the middle, which leaves the trough free at the left
            // end, where it is sampled below.
            slider->setValue(50);
            auto* hint = new QLabel("Seed: 12345", &box);
            set_widget_style(hint, "Hint.TLabel");
            const QImage img = slider->grab().toImage();
            const QColor knob = img.pixelColor(knob_rect(slider).center());
            // x = 4 is left of the knob, on the part already passed. It must be bg3, so that part
            // has no colour of its own and the knob alone shows the value.
            const QColor groove = img.pixelColor(4, slider->height() / 2);
            QCOMPARE(groove, QColor(t.bg3));
            // Three surfaces for the knob, because it lies on the trough while its edges meet the
            // page, which may be bg or bg2.
            for (const QString& surface : {t.bg3, t.bg, t.bg2})
                QVERIFY2(contrast_ratio(knob, QColor(surface)) >= 3.0, name);
            // The label is asked for its own foreground role, so the colour read is the one it
            // uses for its text.
            const QColor text = hint->palette().color(hint->foregroundRole());
            QCOMPARE(text, QColor(hint_colour(t)));
            for (const QString& surface : {t.bg, t.bg2})
                QVERIFY2(contrast_ratio(text, QColor(surface)) >= 3.0, name);
        }
        apply_theme(nullptr, "Dark Gold");
    }

    void contrast_rules() {
        // The two ends of the scale: black on white is (1 + 0.05) / (0 + 0.05) = 21, and a colour
        // against itself is 1. The limits of 3.0 and 4.5 in the other tests rest on this function.
        QCOMPARE(contrast_ratio(QColor("#000000"), QColor("#ffffff")), 21.0);
        QCOMPARE(contrast_ratio(QColor("#777777"), QColor("#777777")), 1.0);
        const ThemePalette& light = *find_theme("Light Modern");
        // `border` is too faint on white; fg2 is the first palette colour that stands out.
        QCOMPARE(outline_colour(light, {light.bg, light.bg2}), light.fg2);
        const ThemePalette& mint = *find_theme("Ice Mint");
        // The same call gives fg here and not fg2, so the result depends on the palette and cannot
        // be replaced by one fixed key.
        QCOMPARE(outline_colour(mint, {mint.bg, mint.bg2}), mint.fg);
    }

    void selected_tab_in_accent() {
        const ThemePalette t = apply_theme(nullptr, "Steel Dark");
        QTabWidget tabs;
        // addTab hands the page over to the tab widget, which deletes it. The first tab added
        // becomes the selected one, so no selection is made here.
        tabs.addTab(new QWidget, "  One  ");
        tabs.addTab(new QWidget, "  Two  ");
        tabs.resize(400, 200);
        tabs.show();
        // The tab bar gets its final size and place when the window is shown, so the rectangles
        // are read only after that.
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const QImage img = tabs.grab().toImage();
        // tabRect counts from the tab bar's corner, while the image is of the whole tab widget.
        // Adding the bar's position brings both into the same coordinates.
        const QRect first = tabs.tabBar()->tabRect(0).translated(tabs.tabBar()->pos());
        const QRect second = tabs.tabBar()->tabRect(1).translated(tabs.tabBar()->pos());
        // Four pixels in from the left is past the border and, thanks to the spaces around the
        // label, before the text, so the pixel is pure fill.
        QCOMPARE(img.pixelColor(first.left() + 4, first.center().y()), QColor(t.accent));
        QCOMPARE(img.pixelColor(second.left() + 4, second.center().y()), QColor(t.tab_bg));
        apply_theme(nullptr, "Dark Gold");
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
