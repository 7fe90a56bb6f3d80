/*
 * Checks that mark settings can be read and written by field name and can be loaded from JSON
 * text. Both routes refuse unknown names and values of the wrong type. A failed write must leave
 * the object as it was, and a JSON document with one bad member must fail as a whole.
 */
#include <gtest/gtest.h>

#include "core/marks/mark_renderer_settings.h"

using namespace tarrowind;

TEST(MarkSettings, ByNameAccess) {
    MarkSettings s;
    EXPECT_EQ(MarkSettings::field_names().size(), 26);
    EXPECT_EQ(MarkSettings::field_names().first(), "stripe_position");
    EXPECT_EQ(MarkSettings::field_names().last(), "apply_wear_effect_var");

    EXPECT_EQ(s.get("stripe_height"), MarkSettings::Value(260));
    // An unset optional field reads as monostate, which keeps it apart from std::nullopt, the
    // answer for a name that does not exist.
    EXPECT_EQ(s.get("stripe_position"), MarkSettings::Value(std::monostate{}));
    EXPECT_EQ(s.get("no_such_field"), std::nullopt);
    EXPECT_EQ(s.get("no_such_field", QString("fallback")), MarkSettings::Value(QString("fallback")));

    EXPECT_TRUE(s.set("stripe_color_val", QString("#123456")));
    EXPECT_EQ(s.stripe_color_val, "#123456");
    EXPECT_TRUE(s.set("use_stripe_image", true));
    EXPECT_TRUE(s.use_stripe_image);
    EXPECT_TRUE(s.set("wear_texture_path", QString("w.png")));
    EXPECT_EQ(s.wear_texture_path, "w.png");
    EXPECT_TRUE(s.set("wear_texture_path", std::monostate{}));
    EXPECT_FALSE(s.wear_texture_path);

    // This snapshot shows that a refused write changes no field, not even the one it named.
    const MarkSettings before = s;
    EXPECT_FALSE(s.set("stripe_height", QString("tall")));
    EXPECT_FALSE(s.set("bg_image_path", std::monostate{}));
    EXPECT_FALSE(s.set("use_bg_image", 1));
    EXPECT_FALSE(s.set("nothing", 1));
    EXPECT_EQ(s, before);
}

TEST(MarkSettings, FromJson) {
    // 40.0 is expected to load as 40, while 2.5 and 1e12 are refused below.
    const MarkSettingsParseResult r = mark_settings_from_json(
        R"({"stripe_width": 20, "shape_type": "Circle", "use_transparent_bg": true, "shape_size": 40.0,
            "stripe_position": "left", "shape_image_path": null})");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    MarkSettings expected;
    expected.stripe_width = 20;
    expected.shape_type = "Circle";
    expected.use_transparent_bg = true;
    expected.shape_size = 40;
    expected.stripe_position = "left";
    EXPECT_EQ(r.settings, expected);

    for (const char* bad :
         {"{", "[1, 2]", R"({"stripe_width": "wide"})", R"({"stripe_width": 2.5})",
          R"({"colour": "#000000"})", R"({"use_bg_image": 1})", R"({"stripe_height": 1e12})",
          R"({"shape_size": null})", R"({"stripe_color_val": [255, 0, 0]})", ""}) {
        const MarkSettingsParseResult bad_result = mark_settings_from_json(bad);
        EXPECT_FALSE(bad_result.ok()) << bad;
    }
}
