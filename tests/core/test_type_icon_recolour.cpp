/*
 * Checks the recolouring of tank type icons, first on pixels in memory and then as a set of PNG
 * files on disk. One small template feeds the pixel test and the saving tests, and recolor_opaque
 * serves both as the code under test and as the expected value for the files read back. Each
 * saving test works in its own temporary folder, prepared beforehand with an older picture or an
 * obstacle, so that overwriting and failure can be seen from what is left there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/icons/type_icon_recolour.h"
#include "core/image/image_io.h"

using namespace tarrowind;

namespace {

// A 3 x 2 template: opaque, half-transparent and barely visible pixels, and two fully transparent ones
// whose colour channels differ, so any touch of them shows.
Image soft_template() {
    Image img(3, 2);
    img.set_pixel(0, 0, {10, 20, 30, 255});
    img.set_pixel(1, 0, {40, 50, 60, 128});
    // Alpha 1 is the lowest value that still counts as visible, so it tests the border with the
    // transparent pixels below.
    img.set_pixel(2, 0, {70, 80, 90, 1});
    img.set_pixel(0, 1, {200, 100, 50, 0});
    img.set_pixel(1, 1, {0, 0, 0, 0});
    img.set_pixel(2, 1, {255, 255, 255, 64});
    return img;
}

}  // namespace

TEST(TypeIconRecolour, VisiblePixelsTakeTheColourKeepingAlphaTransparentOnesUntouched) {
    const Image source = soft_template();
    const Image out = recolor_opaque(source, Rgb{1, 2, 3});
    ASSERT_EQ(out.width(), 3);
    ASSERT_EQ(out.height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Rgba before = source.pixel(x, y);
            // For example {40, 50, 60, 128} must become {1, 2, 3, 128}, while {200, 100, 50, 0}
            // stays as it is.
            const Rgba expected = before.a == 0 ? before : Rgba{1, 2, 3, before.a};
            EXPECT_EQ(out.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(recolor_opaque(source, std::nullopt), source);
}

TEST(TypeIconRecolour, ColourHexIsLowerCaseTwoDigitsPerChannel) {
    // The 0 and the 10 show the padding: they must come out as 00 and 0a, not as single digits.
    EXPECT_EQ(type_color_hex({0, 10, 255}), "#000aff");
    EXPECT_EQ(type_color_hex({171, 205, 239}), "#abcdef");
}

TEST(TypeIconRecolour, SavesFivePicturesNamedAfterTheTypesIntoTheTrimmedSetFolder) {
    QTemporaryDir app;
    const Image tmpl = soft_template();
    TypeColorChoices choices;
    choices[0] = Rgb{255, 0, 0};
    choices[2] = Rgb{0, 0, 255};  // spg (index 4) has no colour: written as the template itself

    // An older set of the same name is written over.
    const QString folder = QDir(app.path()).filePath("images/type/Blue");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The old picture is 1 x 1, so if it were left in place it could not pass for the 3 x 2
    // result.
    ASSERT_TRUE(save_png(Image(1, 1, {9, 9, 9, 255}), folder + "/heavyTank.png").isEmpty());

    const TypeSetSaveResult result = save_type_icon_set(app.path(), "  Blue \t", tmpl, choices);
    ASSERT_TRUE(result.success) << result.error.toStdString();
    // QFileInfo compares the file each path refers to, so a different spelling of the same path
    // still matches.
    EXPECT_EQ(QFileInfo(result.folder), QFileInfo(folder));
    EXPECT_TRUE(QFileInfo(result.folder).isAbsolute());

    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The full listing is compared, so a leftover temporary file would fail the test too.
    EXPECT_EQ(files,
              (QStringList{"at-spg.png", "heavyTank.png", "lightTank.png", "mediumTank.png", "spg.png"}));
    for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
        const ImageLoadResult loaded = load_image(folder + "/" + TANK_TYPES[i] + ".png");
        ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
        // The comparison is exact, so PNG saving and loading must also keep the colour channels of
        // fully transparent pixels.
        EXPECT_EQ(loaded.image, recolor_opaque(tmpl, choices[i])) << TANK_TYPES[i].toStdString();
    }
    EXPECT_EQ(load_image(folder + "/spg.png").image, tmpl);
}

TEST(TypeIconRecolour, SetFolderThatCannotBeCreatedWritesNothing) {
    QTemporaryDir app;
    ASSERT_TRUE(QDir().mkpath(app.path() + "/images"));
    QFile blocker(app.path() + "/images/type");  // a file where the folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const TypeSetSaveResult result = save_type_icon_set(app.path(), "Blue", soft_template(), {});
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

TEST(TypeIconRecolour, AFileThatCannotBeWrittenStopsTheSetAndKeepsWhatWasWritten) {
    QTemporaryDir app;
    const QString folder = app.path() + "/images/type/Red";
    ASSERT_TRUE(QDir().mkpath(folder + "/heavyTank.png"));  // a folder in the third file's place

    const TypeSetSaveResult result = save_type_icon_set(app.path(), "Red", soft_template(), {});
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.error.isEmpty());
    // The light and medium pictures come before the blocked heavy one and stay; at-spg comes after
    // it and must not be attempted.
    EXPECT_TRUE(QFileInfo(folder + "/lightTank.png").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/mediumTank.png").isFile());
    EXPECT_FALSE(QFileInfo::exists(folder + "/at-spg.png"));
}
