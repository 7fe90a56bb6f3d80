// Tooltips, checkerboards, contrast colours and colour buttons.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/common/image_helpers.h"
#include "app/common/theme_engine.h"
#include "app/common/tooltip_helper.h"

using namespace tarrowind;

// Checks the helpers through their results: returned colours, single pixels, the style registered
// for a button, and the popup a tooltip shows after events sent by hand.
class TestWidgetHelpers : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before all the tests, so the button styles are set on top of a loaded theme.
    void initTestCase() { apply_theme(nullptr, "Dark Gold"); }

    // Supplies the rows for contrast_color, which runs once per row. A bright background expects
    // black text and a dark one white.
    void contrast_color_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("expected");
        // 128 / 255 is about 0.502, and 127 / 255 in the next row about 0.498, so the two rows sit
        // on either side of the switch.
        QTest::newRow("mid grey just above half") << "#808080"
                                                  << "#000000";
        QTest::newRow("mid grey just below half") << "#7f7f7f"
                                                  << "#ffffff";
        QTest::newRow("red") << "#ff0000"
                             << "#ffffff";
        QTest::newRow("blue") << "#0000ff"
                              << "#ffffff";
        // Full green alone counts as bright, while full red and full blue do not, so the channels
        // cannot be weighted equally.
        QTest::newRow("green") << "#00ff00"
                               << "#000000";
        QTest::newRow("yellow") << "#ffff00"
                                << "#000000";
        QTest::newRow("upper case digits") << "#FFFFFF"
                                           << "#000000";
        QTest::newRow("black") << "#000000"
                               << "#ffffff";
        QTest::newRow("three digits") << "#fff"
                                      << "#000000";
        // From here on the input is not a hash with six hex digits, and the answer is black
        // whatever colour was meant.
        QTest::newRow("empty") << ""
                               << "#000000";
        QTest::newRow("colour name") << "white"
                                     << "#000000";
        // A lenient number parser would read +f as 15 and see a nearly black red, which calls for
        // white. Black shows that the sign is refused.
        QTest::newRow("signed digit") << "#+f0000"
                                      << "#000000";
    }
    void contrast_color() {
        QFETCH(QString, colour);
        QFETCH(QString, expected);
        QCOMPARE(get_contrast_color(colour), expected);
    }

    void checkerboard_geometry() {
        const Rgba light{204, 204, 204, 255}, dark{153, 153, 153, 255};
        // No square size is given, so this also fixes the default at 16: pixel 15 is still in the
        // first square and pixel 16 in the next.
        const Image img = make_checkerboard(20, 20);
        QCOMPARE(img.width(), 20);
        QCOMPARE(img.height(), 20);
        QCOMPARE(img.pixel(0, 0), light);
        QCOMPARE(img.pixel(15, 15), light);
        QCOMPARE(img.pixel(16, 0), dark);  // strip 4 px wide right of the first square
        QCOMPARE(img.pixel(19, 15), dark);
        QCOMPARE(img.pixel(0, 16), dark);    // and below it
        QCOMPARE(img.pixel(16, 16), light);  // 4 x 4 corner
        QCOMPARE(img.pixel(19, 19), light);

        // With squares of 2 the last column and the last row are cut to one pixel. A square is
        // dark when column plus row is odd: (4, 2) lies in column 2, row 1, and (6, 2) in column
        // 3, row 1.
        const Image small = make_checkerboard(7, 3, 2);
        QCOMPARE(small.pixel(2, 0), dark);
        QCOMPARE(small.pixel(4, 2), dark);
        QCOMPARE(small.pixel(6, 2), light);
    }

    void color_button_gets_one_style_of_its_own() {
        QPushButton button;
        QPushButton other;
        apply_color_button_style(&button, "#ff0000", "Stripe Color");
        const QString name = widget_style(&button);
        // The style name is the label without its space, then a number, then the .TButton ending.
        QVERIFY2(QRegularExpression("^StripeColor\\d+\\.TButton$").match(name).hasMatch(), qPrintable(name));
        QCOMPARE(button.text(), QString("Stripe Color"));
        QCOMPARE(style_options(name)->background, QString("#ff0000"));
        QCOMPARE(style_options(name)->foreground, QString("#ffffff"));
        QCOMPARE(style_options(name)->padding, 6);

        // Styling the same button again must change its existing style and not register a new one.
        // The text colour follows the new background, from white on red to black on yellow.
        apply_color_button_style(&button, "#ffff00", "Stripe Color");
        QCOMPARE(widget_style(&button), name);
        QCOMPARE(style_options(name)->background, QString("#ffff00"));
        QCOMPARE(style_options(name)->foreground, QString("#000000"));
        QVERIFY(button.styleSheet().contains("#ffff00"));

        apply_color_button_style(&other, "#00ff00", "Stripe Color");
        // The same label on another button still gets a separate style, so recolouring one cannot
        // change the other.
        QVERIFY(widget_style(&other) != name);
        int stripe_styles = 0;
        // Each comparison adds 0 or 1. Three styling calls on two buttons must leave two styles.
        for (const QString& s : configured_style_names()) stripe_styles += s.startsWith("StripeColor");
        QCOMPARE(stripe_styles, 2);
    }

    void color_button_rejects_bad_colour_keeping_its_style() {
        QPushButton button;
        apply_color_button_style(&button, "#123456", "Border");
        const QString name = widget_style(&button);
        // The text changes to show the rejected value, while the style name and its background
        // stay from the last valid call.
        apply_color_button_style(&button, "not a colour", "Border");
        QCOMPARE(button.text(), QString("Border (not a colour)"));
        QCOMPARE(widget_style(&button), name);
        QCOMPARE(style_options(name)->background, QString("#123456"));
    }

    void tooltip_timing() {
        QWidget window;
        window.resize(300, 200);
        auto* first = new QPushButton("first", &window);
        auto* second = new QPushButton("second", &window);
        // Away from the window origin, where the offscreen platform keeps its pointer.
        first->move(60, 20);
        second->move(60, 100);
        auto* tip_a = new Tooltip(first, "Help for the first button");
        // Has a delay of 50 ms, against the default on the first button, so the two popups come
        // due at clearly different times.
        auto* tip_b = new Tooltip(second, "Second", 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Leaving before the delay shows nothing: the pending popup is dropped.
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        // sendEvent delivers at once, without the event loop, so the pending state can be checked
        // on the next line.
        QApplication::sendEvent(first, &enter);
        QVERIFY(tip_a->pending());
        QApplication::sendEvent(first, &leave);
        QVERIFY(!tip_a->pending());
        QVERIFY(!tip_a->popup());

        // Staying shows the popup below the widget once the delay has passed; a click hides it at once.
        QElapsedTimer stayed;
        // Started before the enter event, so the measured time cannot be shorter than the
        // tooltip's real wait.
        stayed.start();
        QApplication::sendEvent(first, &enter);
        QVERIFY(!tip_a->popup());
        QTRY_VERIFY_WITH_TIMEOUT(tip_a->popup() != nullptr, 2000);
        // Not before the delay (400 ms; a timer may come due up to 5% early).
        QVERIFY2(stayed.elapsed() >= 380, qPrintable(QString::number(stayed.elapsed())));
        // The popup's position is compared in screen coordinates, so the button's origin is mapped
        // to them first. The popup sits 20 px to the right of it and 4 px under the lower edge.
        const QPoint origin = first->mapToGlobal(QPoint(0, 0));
        QCOMPARE(tip_a->popup()->pos(), QPoint(origin.x() + 20, origin.y() + first->height() + 4));
        QCOMPARE(qobject_cast<QLabel*>(tip_a->popup())->text(), QString("Help for the first button"));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), first->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(first, &press);
        QVERIFY(!tip_a->popup());

        // Moving on to another widget shows only the second one's popup.
        QApplication::sendEvent(first, &enter);
        QApplication::sendEvent(first, &leave);
        // This check matters because the second popup is due after 50 ms, long before the first
        // one's delay would have run out.
        QVERIFY(!tip_a->pending());
        QApplication::sendEvent(second, &enter);
        QTRY_VERIFY_WITH_TIMEOUT(tip_b->popup() != nullptr, 1000);
        QVERIFY(!tip_a->popup());
    }

    void tooltip_wraps_long_text_at_300_pixels() {
        QPushButton button("b");
        // Sixty words make 300 characters, far too many for one line of 300 px. With a delay of 0
        // the popup is due as soon as events are processed.
        auto* tip = new Tooltip(&button, QString("word ").repeated(60), 0);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        QTRY_VERIFY(tip->popup() != nullptr);
        // 300 px for the text and 12 px around it, 312 in all.
        QCOMPARE(tip->popup()->width(), 300 + 2 * 5 + 2);
        // The height rules out a single line, so the text was wrapped and not cut off.
        QVERIFY(tip->popup()->height() > 40);
    }
};

// Supplies main with a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestWidgetHelpers)
#include "test_widget_helpers.moc"
