#include <gtest/gtest.h>

#include <QSet>

#include "core/icons/colour_modes.h"
#include "core/icons/column_recolour.h"
#include "core/icons/image_processor.h"

using namespace tarrowind;

ModePreset preset(const char* name) {
    ModePreset p;
    p.name = name;
    return p;
}

TEST(ColourModes, MenuListsBuiltinsThenNewUserPresets) {
    ASSERT_EQ(BUILTIN_MODES.size(), 40u);
    EXPECT_EQ(all_modes({}).size(), 40);
    ModePresets presets{preset("My Mode"), preset("steel")};
    presets[0].intensity = 10;
    presets[1].intensity = 20;
    const QStringList names = all_modes(presets);
    ASSERT_EQ(names.size(), 41);
    EXPECT_EQ(names.first(), "none");
    EXPECT_EQ(names[8], "steel");  // an override keeps its built-in place
    EXPECT_EQ(names.last(), "My Mode");
    EXPECT_EQ(names.count("steel"), 1);
}

TEST(ColourModes, ResolvesBuiltinUserAndMixedRecords) {
    ModePresets presets{preset("gold"), preset("silver"), preset("mine"), preset("broken")};
    presets[0].intensity = 70.5;  // light colour missing: the column's default
    presets[0].adj_contrast = 130;
    presets[0].has_dark_rgb = true;
    presets[0].dark_rgb = Rgb{1, 2, 3};
    presets[1].brightness = 150;     // no colours: the column keeps its own
    presets[2].sharpness = 90;       // no built-in behind it: defaults for the rest
    presets[3].has_dark_rgb = true;  // a dark colour that is not one: the column's defaults
    const Rgb kept_dark{7, 7, 7}, kept_light{8, 8, 8};
    struct Case {
        const char* name;
        bool premium;
        ColumnStrengths strengths;
        int adj_contrast;
        Rgb dark, light;
    } cases[] = {
        {"silver", true, {48, 150, 115, 20, 200}, 100, kept_dark, kept_light},
        {"steel", false, {50, 165, 125, 25, 210}, 100, Rgb{40, 52, 68}, Rgb{155, 175, 200}},
        {"gold", true, {70.5, 200, 110, 123, 200}, 130, Rgb{1, 2, 3}, Rgb{255, 215, 0}},
        {"gold", false, {70.5, 200, 110, 123, 200}, 130, Rgb{1, 2, 3}, Rgb{220, 220, 230}},
        {"mine", true, {48, 200, 110, 123, 90}, 100, kept_dark, kept_light},
        {"broken", false, {48, 200, 110, 123, 200}, 100, Rgb{100, 100, 110}, Rgb{220, 220, 230}},
    };
    // No expected row holds the strengths 1 to 5 or the adjustments 6 to 9, so a value left over
    // from the column would show. Only its two colours may pass through.
    ColumnParams column;
    column.mode = "before";
    column.strengths = {1, 2, 3, 4, 5};
    column.adjustments = {6, 7, 8, 9};
    column.dark = kept_dark;
    column.light = kept_light;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mode = resolve_mode(c.name, presets, column, c.premium);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->mode, c.name);
        EXPECT_EQ(mode->strengths, c.strengths);
        EXPECT_EQ(mode->adjustments, (ColumnAdjustments{100, c.adj_contrast, 100, 100}));
        EXPECT_EQ(mode->dark, c.dark);
        EXPECT_EQ(mode->light, c.light);
    }
    // Built-in silver without an override brings its own colours.
    const auto silver = resolve_mode("silver", {}, column, true);
    EXPECT_EQ(silver->dark, (Rgb{80, 80, 90}));
    EXPECT_EQ(silver->light, (Rgb{210, 215, 225}));
    // A name that is neither a preset nor built-in gives an empty result, not a default mode.
    EXPECT_FALSE(resolve_mode("unknown", presets, column, true));
}

// Every mode the menu offers renders by its class, with the colours of its own record: the class by the
// name, the colours resolved from the record, and a picture that takes them.
TEST(ColourModes, EveryBuiltinModeHasItsClassAndColours) {
    const QSet<QString> metallic = {"gold",  "silver", "bronze",   "copper",   "rose_gold", "aged_brass",
                                    "steel", "chrome", "platinum", "titanium", "gunmetal",  "carbon_fibre"};
    Image icon(16, 4);  // a grey ramp, fully opaque
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const auto v = static_cast<uint8_t>(x * 17);
            icon.set_pixel(x, y, {v, v, v, 255});
        }
    QSet<QString> seen;
    for (const BuiltinMode& mode : BUILTIN_MODES) {
        SCOPED_TRACE(mode.name.toStdString());
        EXPECT_FALSE(seen.contains(mode.name));
        seen.insert(mode.name);
        const ModeClass expected = mode.name == "none"                               ? ModeClass::None
                                   : mode.name == "grayscale"                        ? ModeClass::Grayscale
                                   : mode.name == "stone" || mode.name == "concrete" ? ModeClass::Matte
                                   : metallic.contains(mode.name)                    ? ModeClass::Metallic
                                                                                     : ModeClass::Standard;
        EXPECT_EQ(mode_class(mode.name), expected);
        EXPECT_NE(mode.dark_rgb, mode.light_rgb);
        for (const bool premium : {true, false}) {
            const std::optional<ColumnParams> column =
                resolve_mode(mode.name, {}, column_defaults(premium), premium);
            ASSERT_TRUE(column);
            EXPECT_EQ(column->dark, mode.dark_rgb);
            EXPECT_EQ(column->light, mode.light_rgb);
            const Image out = apply_filter(icon, recolour_params(*column));
            ASSERT_EQ(out.width(), icon.width());
            ASSERT_EQ(out.height(), icon.height());
            // "none" leaves the icon as it is; every other mode recolours it, each by its own colours.
            if (expected == ModeClass::None) {
                EXPECT_EQ(out, icon);
            } else if (expected != ModeClass::Grayscale) {
                RecolourParams swapped = recolour_params(*column);
                swapped.custom_dark = mode.light_rgb;
                swapped.custom_light = mode.dark_rgb;
                EXPECT_NE(out, apply_filter(icon, swapped));
            }
        }
    }
}
