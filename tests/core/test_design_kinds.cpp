// The three kinds of design between their tab settings and JSON: round trips, and files that must be refused.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/capcircle/cap_circle_design.h"
#include "core/image/image_io.h"
#include "core/marks/mark_design.h"
#include "core/settings/design_file.h"
#include "core/stickers/sticker_design.h"

using namespace tarrowind;
using Json = nlohmann::ordered_json;

namespace {

// Gives each test two fresh temporary folders and three filled-in designs, one for each kind. The
// builders are const and derive their paths from those folders, so two calls within one test give
// equal values; that lets a test convert one result to JSON and compare what comes back with
// another. The first tests follow designs there and back, the last spoils good ones member by
// member.
class DesignKinds : public ::testing::Test {
  protected:
    // tmp plays the application folder, elsewhere a place outside it. Which of the two a picture
    // lies in decides whether its design can name it by a relative path.
    QTemporaryDir tmp, elsewhere;
    QString app() const { return tmp.path(); }

    // Mixes values at the edge of their range (stripe_height 0, dirt_intensity 100) with members
    // left at their defaults. Level 2 gets no stripe_position, since a stripe position there must
    // be null.
    MarkSet marks() const {
        MarkSet m;
        m[0].stripe_position = "right";
        m[1].stripe_position = "left_right";
        m[0].stripe_height = 0;
        m[1].stripe_width = 86;
        m[2].shape_type = "7-Point Star";
        m[2].shape_size = 55;
        // Upper and lower case hex digits together are a valid colour.
        m[1].stripe_color_val = "#a1B2c3";
        m[0].use_transparent_bg = true;
        m[2].dirt_intensity = 100;
        // Inside the application folder, so this becomes the relative reference
        // images/Stripe/gold.png. The file need not exist for the conversion.
        m[0].stripe_image_path = QDir(app()).filePath("images/Stripe/gold.png");
        // The one picture outside the application folder; the export test writes a real file to
        // this path.
        m[1].bg_image_path = QDir(elsewhere.path()).filePath("bg.png");
        m[2].wear_texture_path = QDir(app()).filePath("images/wear.png");
        return m;
    }
    // tile_count 2, image_repeats 10 and edge thickness 30 sit on the limits of their ranges, and
    // the refusal cases step just past them with 0 and 31.
    cap_circle::Settings cap_settings() const {
        cap_circle::Settings s;
        s.pattern = "Hex Grid";
        s.tile_count = 2;
        s.color1 = {1, 2, 3};
        s.active_zone_bg_enabled = false;
        // Half transparent on purpose: a trip through premultiplied colour would turn 200 at alpha
        // 128 into 100 and back into 199, and the comparison would fail.
        s.user_image = Image(3, 2, {200, 10, 20, 128});
        s.user_image.set_pixel(0, 0, {0, 0, 0, 0});
        // The picture is switched off but still has to be saved, so switching it on again after
        // loading finds it there.
        s.user_image_enabled = false;
        s.image_repeats = 10;
        s.show_guides = false;
        s.edge = {"Tank Tracks", 30, {9, 8, 7}, true};
        return s;
    }
    // The third colour is 18, 52, 86, which is 12, 34, 56 in hex and so must be written as
    // #123456. The seed is the largest one accepted.
    StickerDesign sticker() const {
        return {{"Large", "Few", "None"},
                SPLAT_SEED_MAX,
                {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{18, 52, 86}},
                QDir(app()).filePath("images/paint/splat_7.png")};
    }
};

TEST_F(DesignKinds, EachKindComesBackEqualWithItsPictures) {
    const Json moe = moe_design_to_json(app(), marks());
    EXPECT_EQ(moe["marks"][0]["stripe_image_path"], Json({{"picture", "images/Stripe/gold.png"}}));
    EXPECT_EQ(moe["marks"][0]["shape_image_path"], nullptr);
    EXPECT_EQ(moe["marks"][2]["stripe_position"], nullptr);
    const MoeDesignRead moe_back = moe_design_from_json(app(), moe);
    EXPECT_EQ(moe_back.error, "");
    EXPECT_EQ(moe_back.marks, marks());
    EXPECT_EQ(moe_design_from_json(app(), moe_design_to_json(app(), MarkSet{})).marks, MarkSet{});

    // The picture's file name is passed beside the settings because it is not part of them; the
    // reader hands it back separately too.
    const Json cap = cap_circle::design_to_json(cap_settings(), "logo.png");
    EXPECT_TRUE(cap["user_image"].contains("png"));
    const cap_circle::DesignRead cap_back = cap_circle::design_from_json(cap);
    EXPECT_EQ(cap_back.error, "");
    EXPECT_EQ(cap_back.settings, cap_settings());
    EXPECT_EQ(cap_back.user_image_name, "logo.png");
    const cap_circle::DesignRead plain =
        cap_circle::design_from_json(cap_circle::design_to_json({}, "stale.png"));
    EXPECT_EQ(plain.settings, cap_circle::Settings{});
    EXPECT_EQ(plain.user_image_name, "");  // no image, no name

    const Json stickers = sticker_design_to_json(app(), sticker());
    EXPECT_EQ(stickers["image"], Json({{"picture", "images/paint/splat_7.png"}}));
    EXPECT_EQ(stickers["colors"], Json({"#000000", "#ffffff", "#123456"}));
    const StickerDesignRead sticker_back = sticker_design_from_json(app(), stickers);
    EXPECT_EQ(sticker_back.error, "");
    EXPECT_EQ(sticker_back.design, sticker());
    EXPECT_EQ(sticker_design_from_json(app(), sticker_design_to_json(app(), {})).design, StickerDesign{});
}

// Through an exported file into another application folder: the picture outside images/ travels inside
// the file and lands in images/designs/, and the design passes its kind's check.
TEST_F(DesignKinds, AnExportedMoeDesignImportsWithItsEmbeddedPicture) {
    // The file has to be on disk before make_design_file runs, because its bytes are what gets
    // embedded.
    const Image bg(4, 4, {10, 20, 30, 255});
    ASSERT_EQ(save_png(bg, QDir(elsewhere.path()).filePath("bg.png")), "");
    const DesignFileWrite file =
        make_design_file(app(), DesignKind::Moe, "Gold", moe_design_to_json(app(), marks()));
    ASSERT_EQ(file.error, "");
    QTemporaryDir receiver;
    const DesignFileRead read =
        read_design_file(receiver.path(), DesignKind::Moe, file.bytes, check_moe_design);
    ASSERT_EQ(read.error, "");
    // Of the three paths set in marks() only bg.png is embedded. gold.png and wear.png lie under
    // the application folder and travel as references alone.
    ASSERT_EQ(read.pictures.size(), 1u);
    EXPECT_EQ(decode_image(read.pictures[0].second, "bg").image, bg);
    const MoeDesignRead back = moe_design_from_json(receiver.path(), read.design);
    ASSERT_EQ(back.error, "");
    // The path now points into the receiver's folder, under the relative name that
    // read_design_file chose for the picture.
    EXPECT_EQ(back.marks[1].bg_image_path, QDir(receiver.path()).filePath(read.pictures[0].first));
    EXPECT_EQ(back.marks[0].stripe_image_path, QDir(receiver.path()).filePath("images/Stripe/gold.png"));
    EXPECT_EQ(back.marks[2].shape_type, "7-Point Star");
}

// One way to spoil a good design. A discarded value stands for removing the member instead of
// changing it.
struct Broken {
    const char* pointer;  // the member changed in a good design
    Json value;
    const char* reason;  // a part of the message
};

// Applies each change to a good design and expects the kind's reader and check to refuse it.
template <class Read, class Check>
void expect_refused(const Json& good, const std::vector<Broken>& cases, Read read, Check check) {
    // The unspoiled design must pass first, otherwise a later refusal could have a cause other
    // than the one change. A failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_EQ(check(good), "");
    for (const Broken& c : cases) {
        // Each case starts from a fresh copy, so changes do not add up. Removal takes a plain key,
        // hence the + 1 past the slash, and works for top-level members only. Assigning through a
        // pointer creates what is absent: /extra adds a member and /marks/3 a fourth level.
        Json design = good;
        if (c.value.is_discarded())
            design.erase(c.pointer + 1);
        else
            design[Json::json_pointer(c.pointer)] = c.value;
        // Reader and check must give the very same message, so neither can drift from the other in
        // what it accepts.
        const QString error = read(design);
        EXPECT_TRUE(error.contains(c.reason)) << c.pointer << ": " << error.toStdString();
        EXPECT_EQ(check(design), error);
    }
    EXPECT_NE(check(Json::array()), "");
    EXPECT_NE(check(Json("moe")), "");
}

// Pointers count the levels from 0 and messages from 1, so /marks/2 is reported as mark 3.
TEST_F(DesignKinds, OutOfRangeOrMisshapenDesignsAreRefusedByTheirKind) {
    const Json discard = Json::value_t::discarded;
    expect_refused(
        moe_design_to_json(app(), marks()),
        {{"/marks", Json::object(), "three mark levels"},
         {"/marks", discard, "three mark levels"},
         {"/marks/3", Json::object(), "three mark levels"},
         {"/marks/0", 7, "mark 1 is not an object"},
         {"/marks/0/stripe_height", 261, "'stripe_height' of mark 1 must be a whole number from 0 to 260"},
         {"/marks/1/stripe_width", "40", "'stripe_width' of mark 2"},
         {"/marks/2/shape_size", 35.5, "'shape_size' of mark 3"},
         {"/marks/2/dirt_intensity", -1, "from 0 to 100"},
         {"/marks/0/shape_type", "Triangle", "'shape_type' of mark 1 must be one of"},
         {"/marks/0/stripe_color_val", "red", "#rrggbb"},
         {"/marks/0/bg_color_val", "#FFFFFF00", "#rrggbb"},
         {"/marks/0/use_bg_image", 1, "true or false"},
         {"/marks/0/stripe_position", "left_middle", "'stripe_position' of mark 1"},
         {"/marks/2/stripe_position", "left", "mark 3 must be null"},
         {"/marks/0/stripe_image_path", "images/a.png", "must be a picture or null"},
         {"/marks/0/stripe_image_path", Json({{"picture", 5}}), "must be a picture or null"},
         {"/marks/0/stripe_image_path", Json({{"png", "AAAA"}}), "must be a picture or null"},
         {"/marks/1/hat", "bowler", "'hat' of mark 2 is not a setting"},
         {"/extra", 1, "'extra' is not a setting"}},
        [&](const Json& d) { return moe_design_from_json(app(), d).error; }, check_moe_design);

    // A PNG header that declares a picture of 100000 x 100000 pixels.
    QByteArray huge = encode_png(Image(1, 1));
    // In a PNG the width starts at byte 16 and the height at byte 20, four bytes each with the
    // highest first. The explicit length 4 is needed because the literal begins with a zero byte,
    // which would otherwise end the string.
    for (int at : {16, 20}) huge.replace(at, 4, QByteArray("\x00\x01\x86\xa0", 4));
    // The reader needs no application folder here, since the picture lies in the design itself as
    // base64. A tile_count of 3 is refused although it is between 2 and 8: only listed values
    // count.
    expect_refused(
        cap_circle::design_to_json(cap_settings(), "logo.png"),
        {{"/pattern", "Tartan", "'pattern' must be one of"},
         {"/tile_count", 3, "'tile_count' must be one of"},
         {"/tile_count", 16, "from 2 to 8"},
         {"/image_repeats", 0, "from 1 to 10"},
         {"/color2", nullptr, "#rrggbb"},
         {"/edge/thickness", 31, "'thickness' of edge"},
         {"/edge/style", "Melted", "'style' of edge"},
         {"/edge/glow", true, "'glow' of edge is not a setting"},
         {"/edge", "None", "edge is not an object"},
         {"/user_image", "logo.png", "{\"png\": base64}"},
         {"/user_image", Json({{"picture", "images/a.png"}}), "{\"png\": base64}"},
         {"/user_image/png", "not base64!", "not base64"},
         {"/user_image/png", QByteArray("GIF89a").toBase64().toStdString(), "not a PNG"},
         {"/user_image/png", huge.toBase64().toStdString(), "at most 4096 x 4096"},
         {"/user_image_name", 12, "file name"}},
        [](const Json& d) { return cap_circle::design_from_json(d).error; }, cap_circle::check_design);

    // The seeds 0 and 100000 lie one step outside either end of the range. The colours must be an
    // array of exactly three, so two entries fail just as a single string does.
    expect_refused(
        sticker_design_to_json(app(), sticker()),
        {{"/splat_seed", 0, "from 1 to 99999"},
         {"/splat_seed", 100000, "from 1 to 99999"},
         {"/splat_size", "Huge", "'splat_size' must be one of"},
         {"/drips", nullptr, "'drips'"},
         {"/colors", Json({"#000000", "#ffffff"}), "Ricochet, HE and Pen"},
         {"/colors", "#000000", "Ricochet, HE and Pen"},
         {"/colors/1", 255, "#rrggbb"},
         {"/image", Json({{"picture", ""}}), "must be a picture or null"},
         {"/seed", 1, "'seed' is not a setting"}},
        [&](const Json& d) { return sticker_design_from_json(app(), d).error; }, check_sticker_design);
}

}  // namespace
