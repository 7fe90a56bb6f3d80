/*
 * Checks the mark renderer by drawing small, exactly predictable marks and comparing single
 * pixels, whole pictures or the box around the non-clear pixels. Stripes, shapes, pictures and
 * colours are tested through create_image or the drawing helpers, and dirt and wear both alone and
 * through create_image_with_effects, which adds them to the finished mark. Textures are written as
 * one-colour PNG files into a temporary folder, so an expected pixel can be worked out by hand.
 * Failures come back as results or error texts, and the tests check ok() before they trust an
 * image.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/marks/mark_renderer.h"

using namespace tarrowind;

namespace {

constexpr Rgba RED{255, 0, 0, 255}, BLACK{0, 0, 0, 255}, WHITE{255, 255, 255, 255}, CLEAR{0, 0, 0, 0};

// save_png reports success as an empty text. Loops write one name again and again, so the renderer
// must read the file anew for each render; a picture remembered by its path would give the result
// of the case before.
QString write_picture(const QTemporaryDir& dir, const QString& name, const Image& img) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(save_png(img, path), "");
    return path;
}

// Makes a file that exists but cannot be decoded, which the renderer treats differently from a
// missing one: a missing wear texture is passed over, an undecodable one ends the render.
QString write_garbage(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a picture");
    return path;
}

// Both corners are inclusive, so the width is x1 - x0 + 1. The starting values lie outside any
// test picture, so the first pixel found replaces all four, and a fully clear image keeps x1 at
// -1.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    friend bool operator==(const Box&, const Box&) = default;
};

Box opaque_box(const Image& img) {
    Box b;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a > 0)
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
}

}  // namespace

// Three 41-pixel stripes whose 3-pixel outline shows on the left, the right and in row 0 only.
TEST(MarkRenderer, DefaultLevelThreeStripesAndOutlines) {
    const MarkRenderResult r = create_image(3, MarkSettings{});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.image.width(), 256);
    ASSERT_EQ(r.image.height(), 256);
    // First and last column of each stripe, both inclusive: 62 - 22 + 1 = 41. The middles are 42,
    // 128 and 214.
    const int spans[3][2] = {{22, 62}, {108, 148}, {194, 234}};
    int mismatches = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            Rgba expected = WHITE;
            for (const auto& span : spans) {
                if (x < span[0] || x > span[1]) continue;
                const bool outline = y == 0 || x <= span[0] + 2 || x >= span[1] - 2;
                expected = outline ? BLACK : RED;
            }
            // Counting mismatches gives one failure at most, where an expectation per pixel could
            // print 65536.
            mismatches += r.image.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(MarkRenderer, StripeColumnsByLevelAndPosition) {
    struct Case {
        int level;
        std::optional<QString> position;
        std::vector<int> columns;
    };
    // The three columns lie 86 apart. A position that does not fit the level falls back to that
    // level's default: "left_middle" at level 1 gives 128, and "middle" at level 2 gives 42 and
    // 128. Level 3 uses all three columns whatever the position says.
    const Case cases[] = {
        {1, std::nullopt, {128}},     {1, "left", {42}},
        {1, "middle", {128}},         {1, "right", {214}},
        {1, "left_middle", {128}},    {2, std::nullopt, {42, 128}},
        {2, "middle", {42, 128}},     {2, "middle_right", {128, 214}},
        {2, "left_right", {42, 214}}, {3, "left", {42, 128, 214}},
    };
    for (const Case& c : cases) {
        MarkSettings s;
        s.stripe_position = c.position;
        EXPECT_EQ(mark_stripe_columns(c.level, s), c.columns)
            << c.level << " " << c.position.value_or("-").toStdString();
    }
}

// A width of 0 still draws a one-pixel line; odd and even widths give the same rectangle.
TEST(MarkRenderer, StripeRectangleIsInclusive) {
    // Half the width, rounded down, goes to each side of column 128: 40 and 41 both give 20, hence
    // 108 to 148, and 0 and 1 give only 128 itself. The height works alike: 100 gives rows 78 to
    // 178, which is 101 rows.
    for (const auto& [width, x0, x1] :
         {std::tuple{0, 128, 128}, {40, 108, 148}, {41, 108, 148}, {1, 128, 128}}) {
        MarkSettings s;
        s.use_transparent_bg = true;
        s.stripe_width = width;
        s.stripe_height = 100;
        s.stripe_border_size = 0;
        const MarkRenderResult r = create_image(1, s);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(opaque_box(r.image), (Box{x0, 78, x1, 178})) << width;
    }
}

TEST(MarkRenderer, TransparentBackgroundStaysClearOutsideStripes) {
    QTemporaryDir dir;
    MarkSettings s;
    s.use_transparent_bg = true;
    s.stripe_position = "left";
    s.apply_dirt_effect = true;      // on, but without a texture
    s.apply_wear_effect_var = true;  // on, texture named but missing
    s.wear_texture_path = dir.filePath("missing.png");
    // At full strength a loaded texture could cut the stripe away, so an unchanged box shows that
    // the missing file was passed over and not taken as an error.
    s.wear_intensity = 100;
    for (const MarkRenderResult& r : {create_image(1, s), create_image_with_effects(1, s)}) {
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(opaque_box(r.image), (Box{22, 0, 62, 255}));
        EXPECT_EQ(r.image.pixel(0, 0), CLEAR);
    }
}

TEST(MarkRenderer, ShapePictureSizeAndPlacement) {
    QTemporaryDir dir;
    struct Case {
        int ow, oh, size;
        bool retain;
        Box box;
    };
    // The width is twice the size, and the height follows from the picture's proportions if they
    // are kept. The first case starts at column 128 - 35 = 93 and row 128 - 17 = 111, and ends at
    // 93 + 70 - 1 = 162 and 111 + 35 - 1 = 145.
    const Case cases[] = {
        {100, 50, 35, true, {93, 111, 162, 145}},  // 70 x 35, top-left (x - 35, 111)
        {50, 100, 35, true, {93, 58, 162, 197}},   // 70 x 140: a tall picture is as wide as ever
        {100, 50, 35, false, {93, 93, 162, 162}},  // 70 x 70
        {300, 2, 10, true, {118, 128, 137, 128}},  // 20 x 0.13 -> at least one row
        {20, 400, 55, true, {73, 0, 182, 255}},    // 110 x 2200 reaches beyond the canvas, clipped
    };
    for (const Case& c : cases) {
        MarkSettings s;
        s.shape_image_path = write_picture(dir, "shape.png", Image(c.ow, c.oh, {0, 200, 0, 255}));
        s.shape_size = c.size;
        s.retain_aspect_ratio = c.retain;
        // The canvas has to start fully clear, or opaque_box would measure the canvas and not the
        // shape.
        Image canvas(256, 256);
        ASSERT_EQ(draw_shape_image(canvas, 128, 128, s), "");
        EXPECT_EQ(opaque_box(canvas), c.box) << c.ow << "x" << c.oh << " size " << c.size;
    }
}

TEST(MarkRenderer, StarVerticesAlternateOuterAndInnerClockwise) {
    const std::vector<PointF> v = star_vertices(128, 128, 35, 4);
    ASSERT_EQ(v.size(), 8u);
    // Inner corners lie at half the outer radius, 17.5. With four points they sit on the
    // diagonals, so each is 17.5 / sqrt(2), about 12.37, away from the centre in x and in y.
    const double inner = 17.5 / std::sqrt(2.0);
    const PointF expected[] = {
        {128, 93},  {128 + inner, 128 - inner}, {163, 128}, {128 + inner, 128 + inner},
        {128, 163}, {128 - inner, 128 + inner}, {93, 128},  {128 - inner, 128 - inner}};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-9) << i;
    }
    for (int points = 5; points <= 8; ++points) {
        const std::vector<PointF> star = star_vertices(0, 0, 30, points);
        ASSERT_EQ(star.size(), size_t(2 * points));
        EXPECT_NEAR(star[0].x, 0, 1e-9);
        // Rows count downwards, so -30 is the top: a star starts with a point straight up.
        EXPECT_NEAR(star[0].y, -30, 1e-9);
        EXPECT_NEAR(std::hypot(star[1].x, star[1].y), 15, 1e-9);
        EXPECT_GT(star[1].x, 0);  // clockwise on screen: the second corner lies to the right
    }
}

TEST(MarkRenderer, ShapesSitOnEachStripeCentre) {
    for (const QString& shape : mark_shape_names()) {
        MarkSettings s;
        s.use_transparent_bg = true;
        // Zero height, width and border shrink the stripe to the single pixel (128, 128), so the
        // box below measures the shape alone.
        s.stripe_height = 0;
        s.stripe_width = 0;
        s.stripe_border_size = 0;
        s.shape_type = shape;
        s.shape_border_size = 0;
        const MarkRenderResult r = create_image(1, s);
        ASSERT_TRUE(r.ok());
        const Box box = opaque_box(r.image);
        if (shape == "No Shape") {
            EXPECT_EQ(box, (Box{128, 128, 128, 128}));  // the one-pixel stripe alone
            continue;
        }
        // Every shape stays inside its box of radius 35 and reaches its top (stars have a point there).
        EXPECT_GE(box.x0, 93) << shape.toStdString();
        EXPECT_LE(box.x1, 163) << shape.toStdString();
        EXPECT_LE(box.y1, 163) << shape.toStdString();
        // One row of slack is left for a top that narrows to a point, where rounding decides
        // whether row 93 gets a pixel.
        EXPECT_TRUE(box.y0 == 93 || box.y0 == 94) << shape.toStdString() << " " << box.y0;
        // The centre must show the shape's blue, so the shape is drawn after the stripe.
        EXPECT_EQ(r.image.pixel(128, 128), (Rgba{0, 0, 255, 255})) << shape.toStdString();
        if (shape == "Circle" || shape == "Square") {
            EXPECT_EQ(box, (Box{93, 93, 163, 163}));
        }
    }
}

TEST(MarkRenderer, WearLowersAlphaByTruncatedTextureAlpha) {
    QTemporaryDir dir;
    struct Case {
        int intensity, texture_alpha, mark_alpha, expected;
    };
    // The loss is texture alpha times intensity / 100, cut to a whole number, and the result stops
    // at 0. For 50 and 255 that is 127.5, cut to 127, which leaves 255 - 127 = 128; rounding up
    // would leave 127. For 30 and 255 the loss of 76 exceeds the mark's 40, so 0 remains.
    const Case cases[] = {{100, 255, 255, 0},  {50, 255, 255, 128}, {0, 255, 255, 255},
                          {50, 100, 200, 150}, {30, 255, 40, 0},    {100, 0, 255, 255}};
    for (const Case& c : cases) {
        MarkSettings s;
        s.wear_texture_path =
            write_picture(dir, "wear.png", Image(256, 256, {9, 9, 9, uint8_t(c.texture_alpha)}));
        s.wear_intensity = c.intensity;
        const Image mark(256, 256, {10, 20, 30, uint8_t(c.mark_alpha)});
        const MarkRenderResult r = apply_wear_effect(mark, s);
        ASSERT_TRUE(r.ok());
        // The mark's own colour must survive even at alpha 0, and nothing of the texture's colour
        // may leak in.
        EXPECT_EQ(r.image.pixel(77, 77), (Rgba{10, 20, 30, uint8_t(c.expected)}))
            << c.intensity << " " << c.texture_alpha;
    }
}

TEST(MarkRenderer, DirtCompositesTextureWithScaledAlpha) {
    QTemporaryDir dir;
    const Image mark = create_image(2, MarkSettings{}).image;
    // The third number is the alpha worked out by hand: 255 * 50 / 100 = 127.5 is cut to 127, and
    // 200 * 30 / 100 is 60. The -1 marks the case where intensity 0 must hand back the mark
    // unchanged.
    for (const auto& [intensity, alpha, scaled] :
         {std::tuple{100, 255, 255}, {50, 255, 127}, {30, 200, 60}, {0, 255, -1}}) {
        MarkSettings s;
        s.texture_image_path = write_picture(dir, "dirt.png", Image(256, 256, {90, 60, 30, uint8_t(alpha)}));
        s.dirt_intensity = intensity;
        const MarkRenderResult r = apply_dirted_effect(mark, s);
        ASSERT_TRUE(r.ok());
        const Image expected =
            scaled < 0 ? mark : alpha_composited(mark, Image(256, 256, {90, 60, 30, uint8_t(scaled)}));
        EXPECT_EQ(r.image, expected) << intensity << " " << alpha;
    }
}

// Effects apply in order dirt, then wear, and only when switched on.
TEST(MarkRenderer, EffectsFollowTheirSwitches) {
    QTemporaryDir dir;
    MarkSettings s;
    s.texture_image_path = write_picture(dir, "dirt.png", Image(256, 256, {0, 255, 0, 255}));
    s.dirt_intensity = 100;
    s.wear_texture_path = write_picture(dir, "wear.png", Image(256, 256, {0, 0, 0, 255}));
    s.wear_intensity = 100;
    // Textures and full intensities are already set here, so only the two switches hold the
    // effects back.
    EXPECT_EQ(create_image_with_effects(1, s).image, create_image(1, s).image);
    s.apply_dirt_effect = true;
    // Column 0 lies outside the level 1 stripe, so the green can only come from the dirt, which
    // covers the background too.
    EXPECT_EQ(create_image_with_effects(1, s).image.pixel(0, 100), (Rgba{0, 255, 0, 255}));
    s.apply_wear_effect_var = true;
    // Clear green proves the order: wear came last and cut the dirt away. Had dirt come last, its
    // opaque texture would have filled the hole again.
    EXPECT_EQ(create_image_with_effects(1, s).image.pixel(0, 100), (Rgba{0, 255, 0, 0}));
}

TEST(MarkRenderer, UndecodablePicturesEndTheRenderExceptTheBackground) {
    QTemporaryDir dir;
    const QString bad = write_garbage(dir, "bad.png");
    MarkSettings stripe;
    stripe.use_stripe_image = true, stripe.stripe_image_path = bad;
    MarkSettings shape;
    shape.enable_image = true, shape.shape_image_path = bad;
    MarkSettings dirt;
    dirt.apply_dirt_effect = true, dirt.texture_image_path = bad, dirt.dirt_intensity = 10;
    MarkSettings wear;
    wear.apply_wear_effect_var = true, wear.wear_texture_path = bad, wear.wear_intensity = 10;
    // Each of the four settings spoils one picture only, so a failure can be put down to that
    // picture.
    for (const MarkSettings& s : {stripe, shape, dirt, wear})
        EXPECT_FALSE(create_image_with_effects(3, s).ok());

    MarkSettings background;
    background.use_bg_image = true, background.bg_image_path = bad;
    const MarkRenderResult r = create_image_with_effects(3, background);
    ASSERT_TRUE(r.ok());
    // With its picture unusable, the background falls back to the plain default one, so the whole
    // render equals that of untouched settings.
    EXPECT_EQ(r.image, create_image(3, MarkSettings{}).image);
}

TEST(MarkRenderer, PicturesReplaceStripeAndBackground) {
    QTemporaryDir dir;
    MarkSettings s;
    s.use_transparent_bg = true;
    s.use_bg_image = true;
    s.bg_image_path = write_picture(dir, "bg.png", Image(64, 64, {1, 2, 3, 255}));
    s.use_stripe_image = true;
    s.stripe_image_path = write_picture(dir, "stripe.png", Image(8, 8, {200, 100, 0, 255}));
    s.stripe_height = 50;
    const Image img = create_image(1, s).image;
    EXPECT_EQ(img.pixel(0, 0), (Rgba{1, 2, 3, 255}));          // the picture, not the transparent canvas
    // A stripe picture covers exactly its width and height: columns 108 to 147 and rows 103 to
    // 152. That is one less each way than a drawn stripe of the same settings, whose far edge is
    // included.
    EXPECT_EQ(img.pixel(108, 103), (Rgba{200, 100, 0, 255}));  // 40 x 50 picture at (108, 103)
    EXPECT_EQ(img.pixel(107, 103), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(img.pixel(147, 152), (Rgba{200, 100, 0, 255}));
    EXPECT_EQ(img.pixel(148, 152), (Rgba{1, 2, 3, 255}));

    // A stripe picture scaled to nothing is left out; the render goes on.
    for (const auto& [w, h] : {std::pair{0, 50}, {40, 0}}) {
        s.stripe_width = w, s.stripe_height = h;
        const MarkRenderResult r = create_image(1, s);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.image.pixel(128, 128), (Rgba{1, 2, 3, 255}));
    }
}

TEST(MarkRenderer, DisplayShowsCheckerboardOnlyWhenTransparencyIsPossible) {
    MarkSettings s;
    const Image opaque = create_image(1, s).image;
    EXPECT_EQ(_compose_for_display(opaque, s), opaque);

    s.apply_wear_effect_var = true;  // wear can cut holes even into an opaque background
    // A fully clear picture lets the checkerboard show everywhere. The shade changes 16 pixels to
    // the right and is the first one again 16 pixels further down.
    const Image holes(256, 256);
    const Image shown = _compose_for_display(holes, s);
    EXPECT_EQ(shown.pixel(0, 0), (Rgba{204, 204, 204, 255}));
    EXPECT_EQ(shown.pixel(16, 0), (Rgba{153, 153, 153, 255}));
    EXPECT_EQ(shown.pixel(16, 16), (Rgba{204, 204, 204, 255}));

    s = MarkSettings{};
    s.use_transparent_bg = true;
    const Image mark = create_image(1, s).image;
    const Image display = _compose_for_display(mark, s);
    EXPECT_EQ(display.pixel(0, 0), (Rgba{204, 204, 204, 255}));
    // The opaque stripe must hide the checkerboard completely, with its colour unchanged.
    EXPECT_EQ(display.pixel(128, 128), RED);
}

TEST(MarkRenderer, InvalidColourIsAnError) {
    MarkSettings s;
    s.stripe_color_val = "red";
    EXPECT_FALSE(create_image(1, s).ok());
    EXPECT_EQ(parse_mark_color("#00ff7F"), (Rgba{0, 255, 127, 255}));
    // Only "#" and exactly six hex digits pass. "#+0ff00" has the right length and guards against
    // number parsing that accepts a sign.
    for (const char* bad : {"#fff", "00ff00", "#00ff0g", "", "#+0ff00"})
        EXPECT_FALSE(parse_mark_color(bad)) << bad;
}
