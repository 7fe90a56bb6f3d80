// Geometry of the aliased drawing: inclusive boxes, outlines inside the figure, widths, clipping; and text.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <functional>
#include <memory>

#include "core/image/draw.h"
#include "core/image/image_ops.h"
#include "support/gui_environment.h"

using namespace tarrowind;

namespace {

// FILL, LINE and the all-zero Rgba{} must stay three different values, since picture tells pixels
// apart by exact equality. LINE is half transparent on purpose: had it been blended with FILL, the
// result would match neither colour.
const Rgba FILL{10, 20, 30, 255};
const Rgba LINE{200, 0, 0, 128};

// '.' untouched, 'F' fill colour, 'O' outline colour, row after row.
std::string picture(const Image& img) {
    std::string out;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const Rgba p = img.pixel(x, y);
            // A colour equal to none of the three becomes '?', which no expected picture contains,
            // so a mixed or wrong colour fails the comparison and is easy to spot in the output.
            out += p == FILL ? 'F' : (p == LINE ? 'O' : (p == Rgba{} ? '.' : '?'));
        }
        out += '\n';
    }
    return out;
}

// One table row. The draw callback gets a fresh transparent canvas of width by height, and
// expected needs exactly height rows of width characters, each ended by a newline, the last one
// too.
struct GeometryCase {
    const char* name;
    int width, height;
    std::function<void(Image&)> draw;
    const char* expected;
};

}  // namespace

TEST(Draw, GeometryOfBoxesLinesAndPolygons) {
    // In the first case the box spans columns 1 to 8 and rows 1 to 5. An outline of 2 takes
    // columns 1-2 and 7-8 and rows 1-2 and 4-5, which leaves only columns 3 to 6 of row 3 for the
    // fill.
    const GeometryCase cases[] = {
        {"outline two wide inside the inclusive box", 10, 7,
         [](Image& i) { draw_rectangle(i, 1, 1, 8, 5, FILL, LINE, 2); },
         "..........\n.OOOOOOOO.\n.OOOOOOOO.\n.OOFFFFOO.\n.OOOOOOOO.\n.OOOOOOOO.\n..........\n"},
        {"width 0 draws no outline; corners given in any order", 6, 4,
         [](Image& i) { draw_rectangle(i, 4, 2, 1, 1, FILL, LINE, 0); }, "......\n.FFFF.\n.FFFF.\n......\n"},
        {"a box of one column", 5, 3, [](Image& i) { draw_rectangle(i, 2, 0, 2, 2, FILL, LINE, 1); },
         "..O..\n..O..\n..O..\n"},
        {"clipped at the top left", 6, 4, [](Image& i) { draw_rectangle(i, -2, -3, 3, 2, FILL, LINE, 1); },
         "FFFO..\nFFFO..\nOOOO..\n......\n"},
        {"clipped everywhere", 4, 3, [](Image& i) { draw_rectangle(i, -5, -5, 20, 20, FILL, LINE, 1); },
         "FFFF\nFFFF\nFFFF\n"},
        {"outline only", 5, 4, [](Image& i) { draw_rectangle(i, 0, 0, 4, 3, std::nullopt, LINE, 1); },
         "OOOOO\nO...O\nO...O\nOOOOO\n"},
        {"lines include both ends; even widths add the extra pixel above", 9, 7,
         [](Image& i) {
             // Width 2 at y = 1 covers rows 0 and 1, not 1 and 2.
             draw_line(i, {{1, 1}, {7, 1}}, LINE, 2);
             // Width 3 is centred, so x = 1 covers columns 0 to 2, while the ends stay at rows 3
             // and 6.
             draw_line(i, {{1, 3}, {1, 6}}, FILL, 3);
             draw_line(i, {{4, 3}, {7, 6}}, LINE, 1);
         },
         ".OOOOOOO.\n.OOOOOOO.\n.........\nFFF.O....\nFFF..O...\nFFF...O..\nFFF....O.\n"},
        {"a line leaving the canvas", 5, 3,
         [](Image& i) {
             // Both ends lie outside the five columns, yet the row between them is drawn from edge
             // to edge.
             draw_line(i, {{-3, 1}, {9, 1}}, LINE, 1);
         },
         ".....\nOOOOO\n.....\n"},
        {"polygon filled with its edges, one-pixel outline on them", 7, 7,
         [](Image& i) {
             draw_polygon(i, {{3, 0}, {6, 3}, {3, 6}, {0, 3}}, FILL, LINE, 1);
         },
         "...O...\n..OFO..\n.OFFFO.\nOFFFFFO\n.OFFFO.\n..OFO..\n...O...\n"},
        {"fractional vertices are truncated", 5, 4,
         [](Image& i) {
             // The corners become (0,0), (3,0), (3,2) and (0,2). Rounding would turn 3.7 into 4
             // and 2.9 into 3 and reach the column and row that must stay empty.
             draw_polygon(i, {{0.9, 0.2}, {3.7, 0.6}, {3.99, 2.5}, {0.1, 2.9}}, FILL);
         },
         "FFFF.\nFFFF.\nFFFF.\n.....\n"},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(c.width, c.height);
        c.draw(img);
        EXPECT_EQ(picture(img), c.expected);
    }
}

TEST(Draw, WideOutlinesStayInsideTheFigure) {
    // The outline never leaves the filled shape, and a shape drawn with and without an outline covers the
    // same pixels.
    for (int width : {1, 2, 4}) {
        SCOPED_TRACE(width);
        Image plain(40, 30), outlined(40, 30);
        // The star has inward corners as well as sharp tips, the places where a wide outline could
        // most easily spill over the edge.
        const std::vector<PointF> star = {{20, 1},  {24, 12}, {38, 14}, {26, 20}, {30, 29},
                                          {20, 23}, {9, 28},  {13, 19}, {2, 13},  {16, 11}};
        draw_polygon(plain, star, FILL);
        draw_polygon(outlined, star, FILL, LINE, width);
        Image ring(40, 30), disc(40, 30);
        draw_ellipse(disc, 3, 2, 34, 25, FILL);
        draw_ellipse(ring, 3, 2, 34, 25, FILL, LINE, width);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Coverage is read from alpha alone: FILL and LINE both have a non-zero alpha, an
                // untouched pixel has 0.
                EXPECT_EQ(plain.pixel(x, y).a != 0, outlined.pixel(x, y).a != 0) << x << "," << y;
                EXPECT_EQ(disc.pixel(x, y).a != 0, ring.pixel(x, y).a != 0) << x << "," << y;
            }
        }
        // The ellipse fills its inclusive box and is symmetric; its outline is `width` pixels on each axis.
        const std::string row = picture(crop(ring, 0, 13, 40, 1));
        EXPECT_EQ(row.find_first_not_of('.'), 3u);
        EXPECT_EQ(row.find_last_not_of(".\n"), 34u);
        EXPECT_EQ(row.substr(3, width), std::string(width, 'O'));
        EXPECT_EQ(row[3 + width], 'F');
        // Column 18 is one of the two middle columns, so the outline must touch the top row 2 and
        // the bottom row 25 there, with nothing above.
        EXPECT_EQ(ring.pixel(18, 2), LINE);
        EXPECT_EQ(ring.pixel(18, 1), Rgba{});
        EXPECT_EQ(ring.pixel(18, 25), LINE);
        for (int y = 0; y < 30; ++y) {
            // The box columns add up to 3 + 34 = 37, so x mirrors to 37 - x. Columns 38 and 39
            // would mirror to negative positions and are left out.
            for (int x = 0; x <= 37; ++x) EXPECT_EQ(ring.pixel(x, y), ring.pixel(37 - x, y));
        }
    }
}

// Registered while statics are initialised, hence before RUN_ALL_TESTS sets environments up.
// Googletest takes ownership of the pointer, so it must not be deleted here.
const auto* const gui_environment =
    ::testing::AddGlobalTestEnvironment(new tarrowind::testing::GuiApplicationEnvironment);

// Arial comes from Windows' own Fonts folder where there is one, else from Liberation Sans.
TEST(Draw, TextFontIsArialFromTheSystemFontsFolder) {
#ifdef Q_OS_WIN
    const QString fonts = QDir::fromNativeSeparators(qEnvironmentVariable("SystemRoot")) + "/Fonts";
    const QString expected = QDir::cleanPath(fonts + "/arial.ttf");
#else
    const QString expected = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
#endif
    if (!QFileInfo::exists(expected)) GTEST_SKIP() << "no " << expected.toStdString() << " on this machine";
    EXPECT_TRUE(arial_font_available());
    EXPECT_EQ(arial_font_file().compare(expected, Qt::CaseInsensitive), 0) << arial_font_file().toStdString();
}

TEST(Draw, TextLandsBelowAndRightOfItsOrigin) {
    EXPECT_TRUE(arial_font_available());

    Image img(200, 120, {100, 100, 100, 255});
    draw_text(img, 10, 70, "DDS Load Error", 15, {255, 0, 0, 255});
    // The bounds start inside out, so the first changed pixel sets all four. If no text is drawn,
    // left stays at 200 and the check against 13 fails.
    int left = 200, right = -1, top = 120, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) == Rgba{100, 100, 100, 255}) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 13);
    EXPECT_GE(top, 70);
    EXPECT_LE(bottom, 70 + 18);
    EXPECT_GT(right - left, 80);  // 14 glyphs of a 15-pixel font
    EXPECT_EQ(img.pixel(left, top).a, 255);

    // On a transparent canvas the glyph edges keep the ink's colour; only their alpha fades.
    Image clear(120, 30);
    draw_text(clear, 2, 2, "Edges", 20, {250, 200, 10, 255});
    int touched = 0;
    for (int y = 0; y < clear.height(); ++y) {
        for (int x = 0; x < clear.width(); ++x) {
            const Rgba p = clear.pixel(x, y);
            if (p.a == 0) continue;
            ++touched;
            // Alpha is set to 255 on both sides so that only red, green and blue are compared.
            EXPECT_EQ((Rgba{p.r, p.g, p.b, 255}), (Rgba{250, 200, 10, 255})) << x << "," << y;
        }
    }
    // Without this count the loop above would also pass on a canvas with no text at all.
    EXPECT_GT(touched, 50);
}
