#include <gtest/gtest.h>

#include "core/icons/colour_modes.h"

using namespace tarrowind;

TEST(ColourModes, MenuListsBuiltinsThenNewUserPresets) {
    ASSERT_EQ(_BUILTIN_MODES.size(), 40u);
    EXPECT_EQ(all_modes(OrderedJson::object()).size(), 40);
    const OrderedJson presets = {{"My Mode", {{"intensity", 10}}}, {"steel", {{"intensity", 20}}}};
    const QStringList names = all_modes(presets);
    ASSERT_EQ(names.size(), 41);
    EXPECT_EQ(names.first(), "none");
    EXPECT_EQ(names[8], "steel");  // an override keeps its built-in place
    EXPECT_EQ(names.last(), "My Mode");
    EXPECT_EQ(names.count("steel"), 1);
}

TEST(ColourModes, ResolvesBuiltinUserAndMixedRecords) {
    const OrderedJson presets = {
        {"gold", {{"intensity", 70.5}, {"adj_contrast", 130}, {"dark_rgb", {1, 2, 3}}}},  // light defaults
        {"silver", {{"brightness", 150}}},  // no colours: the column keeps its own
        {"mine", {{"sharpness", 90}}},      // no built-in behind it: defaults for the rest
    };
    struct Case {
        const char* name;
        bool premium;
        ColumnSliders sliders;
        int adj_contrast;
        std::optional<Rgb> dark, light;
    } cases[] = {
        {"silver", true, {48, 150, 115, 20, 200}, 100, std::nullopt, std::nullopt},
        {"steel", false, {50, 165, 125, 25, 210}, 100, Rgb{40, 52, 68}, Rgb{155, 175, 200}},
        {"gold", true, {70.5, 200, 110, 123, 200}, 130, Rgb{1, 2, 3}, Rgb{255, 215, 0}},
        {"gold", false, {70.5, 200, 110, 123, 200}, 130, Rgb{1, 2, 3}, Rgb{220, 220, 230}},
        {"mine", true, {48, 200, 110, 123, 90}, 100, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mode = resolve_mode(c.name, presets, c.premium);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->sliders.intensity, c.sliders.intensity);
        EXPECT_EQ(mode->sliders.brightness, c.sliders.brightness);
        EXPECT_EQ(mode->sliders.sharpness, c.sliders.sharpness);
        EXPECT_EQ(mode->adjustments.contrast, c.adj_contrast);
        EXPECT_EQ(mode->dark, c.dark);
        EXPECT_EQ(mode->light, c.light);
    }
    // Built-in silver without an override brings its own colours.
    const auto silver = resolve_mode("silver", OrderedJson::object(), true);
    EXPECT_EQ(silver->dark, (Rgb{80, 80, 90}));
    EXPECT_EQ(silver->light, (Rgb{210, 215, 225}));
    EXPECT_FALSE(resolve_mode("unknown", presets, true));
}
