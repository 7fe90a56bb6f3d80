// The recolour filter against golden pictures rendered by a plain rendition of the same steps with the
// reference imaging library (tests/tools/make_filter_goldens.py), plus the filter's own invariants and the
// background pickers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/icons/image_processor.h"
#include "core/icons/image_processor_engine.h"
#include "core/image/image_io.h"
#include "core/image/random.h"
#include "support/vector_widths.h"

using namespace tarrowind;
using tarrowind::testing::for_each_vector_width;

namespace {

// The macro has to expand to a string literal, since the compiler joins it with "/filter/" before
// QStringLiteral sees it. The trailing slash lets callers append a bare file name.
const QString FILTER_DATA = QStringLiteral(TARROWIND_TEST_DATA "/filter/");

// A failed load is reported with EXPECT, because ASSERT can't be used in a function that returns a
// value. The test then goes on with whatever image the result holds, so a missing file usually
// shows up a second time as a size difference.
Image load_fixture(const QString& name) {
    const ImageLoadResult r = load_image(FILTER_DATA + name);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.image;
}

// "" when equal, else the number of differing pixels and the first difference.
std::string difference(const Image& got, const Image& want) {
    // Sizes are compared first because the loop below runs over want's dimensions and would read
    // outside a smaller got.
    if (got.width() != want.width() || got.height() != want.height())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height());
    int count = 0;
    std::string first;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const Rgba a = got.pixel(x, y), b = want.pixel(x, y);
            if (a == b) continue;
            // The post-increment makes the test true just for the first differing pixel in row
            // order. Later ones raise the count without building text.
            if (count++ == 0)
                first = "at " + std::to_string(x) + "," + std::to_string(y) + " got " + std::to_string(a.r) +
                        " " + std::to_string(a.g) + " " + std::to_string(a.b) + " " + std::to_string(a.a) +
                        " want " + std::to_string(b.r) + " " + std::to_string(b.g) + " " +
                        std::to_string(b.b) + " " + std::to_string(b.a);
        }
    return count ? std::to_string(count) + " pixels differ, first " + first : "";
}

// An absent key gives nullopt, which leaves the custom colour unset instead of making it black. A
// present key must hold an array of three integers: red, green, blue.
std::optional<Rgb> rgb_member(const nlohmann::json& c, const char* key) {
    if (!c.contains(key)) return std::nullopt;
    return Rgb{c[key][0].get<int>(), c[key][1].get<int>(), c[key][2].get<int>()};
}

// Each entry of cases.json names an icon, perhaps a background, and the settings to apply. The
// result must equal expected/<name>.png in every pixel, with no tolerance, so a change in rounding
// anywhere in the filter fails here.
TEST(ApplyFilter, MatchesReferenceRenditionBitForBit) {
    QFile file(FILTER_DATA + "cases.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json cases = nlohmann::json::parse(file.readAll().toStdString());
    // Without a lower bound, an emptied or cut-down case list would let the loop pass while
    // checking little or nothing.
    ASSERT_GE(cases.size(), 20u);
    for (const auto& c : cases) {
        const std::string name = c["name"];
        RecolourParams p;
        p.mode = QString::fromStdString(c.value("mode", std::string("grayscale")));
        // A setting missing from a case takes the fallback written here. The tool that renders the
        // goldens has to assume the same values, so change both together.
        p.intensity = c.value("intensity", 0.5);
        p.brightness = c.value("brightness", 1.0);
        p.contrast = c.value("contrast", 1.0);
        p.saturation = c.value("saturation", 1.0);
        p.sharpness = c.value("sharpness", 1.0);
        p.adj_brightness = c.value("adj_brightness", 1.0);
        p.adj_contrast = c.value("adj_contrast", 1.0);
        p.adj_saturation = c.value("adj_saturation", 1.0);
        p.adj_sharpness = c.value("adj_sharpness", 1.0);
        p.custom_dark = rgb_member(c, "custom_dark");
        p.custom_light = rgb_member(c, "custom_light");
        BackgroundPlacement place{c.value("bg_scale", 1.0), c.value("bg_rotate", 0.0),
                                  c.value("bg_x_offset", 0.0), c.value("bg_y_offset", 0.0)};
        const Image icon = load_fixture(QString::fromStdString(c["icon"]));
        Image bg;
        // Without a "bg" key the image stays empty and the call below passes nullptr instead of
        // its address.
        if (c.contains("bg")) bg = load_fixture(QString::fromStdString(c["bg"]));
        const Image want = load_fixture(QString::fromStdString("expected/" + name + ".png"));
        // The vector form of the table stage where the processor has it, and the portable form.
        const bool simd = recolour::simd().avx2.enabled();
        for (const bool vector : {true, false}) {
            // Without AVX2 just the portable form runs, so the goldens are still checked once.
            if (vector && !simd) continue;
            recolour::simd().avx2.set_enabled(vector);
            const Image got = apply_filter(icon, p, c.contains("bg") ? &bg : nullptr, place);
            EXPECT_EQ(difference(got, want), "") << name << (vector ? " (vector)" : " (portable)");
        }
        // The switch is shared state and is read again at the top of the next case. Left off after
        // the portable pass, it would make every later case skip the vector form without a word.
        recolour::simd().avx2.set_enabled(simd);
    }
}

TEST(ApplyFilter, VectorAndPortableTableStagesAgreeOverSizes) {
    // The vector loops take eight or sixteen pixels a step and leave the rest to the portable one: widths
    // around multiples of eight, on noise with every alpha, through the table form and the point steps that
    // wait after a sharpening (a table, a table and a colour step, a colour step alone).
    if (!recolour::simd().avx2.enabled()) GTEST_SKIP() << "the processor has no AVX2";
    RecolourParams both;  // the tab's initial strengths
    both.mode = "silver";
    both.brightness = 2.0;
    both.saturation = 1.23;
    both.sharpness = 2.0;
    both.adj_contrast = 1.3;
    // Apart from the sharpening only adj_saturation is set, which gives the case where a colour
    // step waits with no table beside it.
    RecolourParams colour_alone;
    colour_alone.mode = "silver";
    colour_alone.sharpness = 2.0;
    colour_alone.adj_saturation = 1.7;
    // Each vector width the processor has: 512-bit where it permutes bytes, and 256-bit always.
    for_each_vector_width(recolour::simd().wide, [&](const std::string& width_label) {
        // Seeding inside the callback restarts the sequence for each vector width, so they all see
        // the same pictures and a failure can be repeated.
        Random rng(5);
        // Widths 1 to 7 never fill a step of eight. Width 35 gives four steps of eight or two of
        // sixteen, with three pixels left over in both cases.
        for (int width = 1; width <= 35; ++width) {
            Image icon(width, static_cast<int>(rng.randint(1, 6)));
            // Alpha bytes are random too, so transparent, partly transparent and opaque pixels mix
            // within one vector step.
            for (size_t b = 0; b < icon.byte_size(); ++b)
                icon.data()[b] = static_cast<uint8_t>(rng.next_u64());
            for (const RecolourParams& p : {both, colour_alone}) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(icon.height()) +
                             (p.adj_saturation != 1.0 ? ", colour step alone" : ", table and colour step") +
                             width_label);
                const Image vector = apply_filter(icon, p);
                recolour::simd().avx2.set_enabled(false);
                EXPECT_EQ(difference(vector, apply_filter(icon, p)), "");
                // The vector form must be back on before the next parameter set. Otherwise both
                // renders would be portable and the comparison would pass without testing
                // anything.
                recolour::simd().avx2.set_enabled(true);
            }
        }
    });
}

TEST(ApplyFilter, InvariantsOfModesAndBackground) {
    const Image icon = load_fixture("icon_a.png");
    const Image bg = load_fixture("bg_a.png");
    RecolourParams none;
    none.mode = "none";
    none.brightness = 3.0;
    // Mode "none" must return the icon untouched even though a brightness of 3.0 is set.
    EXPECT_EQ(apply_filter(icon, none), icon);

    RecolourParams gold;
    gold.mode = "gold";
    gold.intensity = 0.2;
    RecolourParams gold_floor = gold;
    gold_floor.intensity = 0.65;
    // Gold raises low intensities to a floor, so 0.2 and 0.65 must give the same picture.
    EXPECT_EQ(apply_filter(icon, gold), apply_filter(icon, gold_floor));

    RecolourParams plastic;
    plastic.mode = "plastic";
    plastic.intensity = 1.5;
    RecolourParams plastic_cap = plastic;
    plastic_cap.intensity = 0.05;
    // Plastic limits intensity from above instead: 1.5 must look the same as 0.05.
    EXPECT_EQ(apply_filter(icon, plastic), apply_filter(icon, plastic_cap));

    // A background that scales to nothing is skipped; the post adjustments still apply.
    RecolourParams standard;
    standard.mode = "camouflage";
    standard.adj_contrast = 1.4;
    EXPECT_EQ(apply_filter(icon, standard, &bg, {0.01}), apply_filter(icon, standard));

    // Shared backgrounds go through the cache of prepared layers: same pictures for every placement, also
    // after the first background is gone and another one takes its place.
    for (int round = 0; round < 2; ++round) {
        // The pointer is released at the end of each round, so the second background may be
        // allocated at the address of the first. A cache that recognised backgrounds by address
        // alone could then return the old layer.
        const auto shared = std::make_shared<const Image>(round ? load_fixture("bg_wide.png") : bg);
        for (const BackgroundPlacement& place :
             {BackgroundPlacement{1.3, 30, -3.5, 2}, BackgroundPlacement{1.3, 31},
              BackgroundPlacement{1.0, 0, 1}}) {
            // The raw-pointer overload supplies the reference picture. Of the two shared calls
            // after it, the first may have to prepare the layer and the second can find it cached;
            // both must match.
            const Image expected = apply_filter(icon, standard, shared.get(), place);
            EXPECT_EQ(apply_filter(icon, standard, shared, place), expected);
            EXPECT_EQ(apply_filter(icon, standard, shared, place), expected);
        }
    }

    // A background far larger than the icon is clipped to the icon's frame.
    const Image big = apply_filter(icon, standard, &bg, {5.0, 10, 3, -4});
    EXPECT_EQ(big.width(), icon.width());
    EXPECT_EQ(big.height(), icon.height());
}

TEST(ApplyFilter, ConcurrentRendersOverSharedBackgroundsAgree) {
    const Image icon = load_fixture("icon_b.png");
    const auto bg = std::make_shared<const Image>(load_fixture("bg_wide.png"));
    RecolourParams gold;
    gold.mode = "gold";
    gold.sharpness = 2.0;
    const BackgroundPlacement places[] = {{0.7, 15}, {0.8, -20, 3, 1}, {1.2, 90}};
    std::vector<Image> expected;
    for (const auto& place : places) expected.push_back(apply_filter(icon, gold, bg.get(), place));
    // Each thread writes to its own element, so the counters need no lock. They are read after the
    // joins.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 30; ++k) {
                // Thread 0 goes through placements 0, 1, 2 and thread 1 through 1, 2, 0, so
                // different layers are wanted at the same moment. In 30 rounds a thread renders
                // each placement ten times.
                const int i = (t + k) % 3;
                mismatches[t] += apply_filter(icon, gold, bg, places[i]) != expected[i];
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

TEST(ApplyFilter, TransparentBackgroundPixelUnderTransparentIcon) {
    const Image icon(3, 3, {10, 20, 30, 0});
    const Image bg(3, 3, {200, 100, 50, 128});
    // Mode "none" skips the recolouring but still lays the background under the icon. With m =
    // 128, red is 200 * 128 / 255 = 100.4, so 100, and alpha is 128 * 128 / 255 = 64.25, so 64.
    // The icon's own colour has alpha 0 and adds nothing.
    RecolourParams none;
    none.mode = "none";
    const Image out = apply_filter(icon, none, &bg);
    // colour scaled by m / 255, alpha m * m / 255, both rounded
    EXPECT_EQ(out.pixel(1, 1), (Rgba{100, 50, 25, 64}));
}

TEST(NormalizeTone, TrimAndRangeFromOpaqueHistogram) {
    using recolour::Histogram;
    // Builds a histogram from value and count pairs. The cutoff is a percentage to trim from each
    // end.
    const auto range = [](std::vector<std::pair<int, uint32_t>> counts, double cutoff) {
        Histogram h{};
        for (auto [v, n] : counts) h[v] += n;
        return recolour::opaque_tone_range(h, cutoff);
    };
    // 199 values: trim 0 keeps the extremes; 200 values: trim 1 drops one at each end.
    EXPECT_EQ(range({{10, 1}, {50, 197}, {240, 1}}, 0.5)->lo, 10);
    EXPECT_EQ(range({{10, 1}, {50, 197}, {240, 1}}, 0.5)->hi, 240);
    // 0.5 percent of 200 is exactly 1, so the single 10 and the single 240 are dropped and both
    // ends land on 50. For 199 values it is 0.995, which is cut down to 0.
    EXPECT_EQ(range({{10, 1}, {50, 198}, {240, 1}}, 0.5)->lo, 50);
    EXPECT_EQ(range({{10, 1}, {50, 198}, {240, 1}}, 0.5)->hi, 50);
    // An empty histogram has no range at all, so the result holds no value.
    EXPECT_FALSE(range({}, 0.5));
    EXPECT_EQ(range({{7, 1}}, 0.5)->hi, 7);

    Histogram opaque{}, all{};
    // The range is 40 to 60, so the scale is 255 / 20 = 12.75. Tone 50 gives 127.5, truncated to
    // 127, while 39 and 61 lie outside and are clamped to 0 and 255.
    opaque[40] = 5, opaque[60] = 5;
    const recolour::ToneLut lut = recolour::normalize_tone_lut(opaque, all, 0);
    EXPECT_EQ(lut[39], 0);
    EXPECT_EQ(lut[50], 127);
    EXPECT_EQ(lut[60], 255);
    EXPECT_EQ(lut[61], 255);
}

// Names are matched whole and with their case: "SPG" is metallic but "spg" is not, and "my_gold"
// gains nothing from ending in "gold". Names that match no special class fall back to Standard.
TEST(ModeClass, ClassFollowsExactName) {
    const struct {
        const char* mode;
        ModeClass cls;
    } cases[] = {{"none", ModeClass::None},       {"grayscale", ModeClass::Grayscale},
                 {"gold", ModeClass::Metallic},   {"SPG", ModeClass::Metallic},
                 {"spg", ModeClass::Standard},    {"Gold", ModeClass::Standard},
                 {"plastic", ModeClass::Plastic}, {"plastic_red", ModeClass::Standard},
                 {"concrete", ModeClass::Matte},  {"collector", ModeClass::Metallic},
                 {"my_gold", ModeClass::Standard}};
    for (const auto& c : cases) EXPECT_EQ(mode_class(c.mode), c.cls) << c.mode;
    EXPECT_FALSE(color_map_entry("wood"));
    EXPECT_EQ(color_map_entry("aged_brass")->light, (Rgb{200, 170, 80}));
}

class BackgroundPickers : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    // The file is closed when f goes out of scope, so its bytes are on disk before a lookup runs.
    // A failed ASSERT leaves just this helper, not the calling test.
    void put(const QString& relative, const QByteArray& bytes) {
        const QString path = tmp.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(BackgroundPickers, FindsFilesIgnoringCaseAndCachesThem) {
    const QByteArray png = encode_png(Image(4, 3, {1, 2, 3, 255}));
    put("images/type/Set A/at-spg.png", png);
    put("images/tier/Set A/10.png", png);
    put("images/nation/n/germany.png", "not a picture");
    const QString type_root = type_backgrounds_dir(tmp.path());
    const QString tier_root = tier_backgrounds_dir(tmp.path());

    // Both the file name and the folder name differ in case from what is on disk, at-spg.png in
    // "Set A".
    const BackgroundPtr type_bg = get_type_background("AT-SPG", "set a", type_root);
    ASSERT_TRUE(type_bg);
    EXPECT_EQ(type_bg->width(), 4);
    EXPECT_TRUE(get_tier_background(10, "Set A", tier_root));
    EXPECT_FALSE(get_tier_background(0, "Set A", tier_root));
    EXPECT_FALSE(get_tier_background(10, "No folders found", tier_root));
    EXPECT_FALSE(get_tier_background(9, "Set A", tier_root));
    // This file exists but can't be decoded, which must give an empty pointer just as a missing
    // file does.
    EXPECT_FALSE(get_nation_background("germany", "n", nation_backgrounds_dir(tmp.path())));
    EXPECT_FALSE(get_nation_background("", "n", nation_backgrounds_dir(tmp.path())));
    // Joined to the root, this path would lead back to the real at-spg.png, so the lookup must
    // fail because of the name and not for want of a file. The next line tries the same through
    // the set name.
    EXPECT_FALSE(get_type_background("../Set A/at-spg", "Set A", type_root));
    EXPECT_FALSE(get_type_background("AT-SPG", "..", type_root + "/Set A/x"));

    // A file deleted after its first use still comes from the cache; a failed load was not cached.
    QFile::remove(tmp.path() + "/images/type/Set A/at-spg.png");
    // Pointers are compared, not pixels: the cache must hand back the very same image.
    EXPECT_EQ(get_type_background("AT-SPG", "set a", type_root), type_bg);
    put("images/nation/n/germany.png", png);
    EXPECT_TRUE(get_nation_background("germany", "n", nation_backgrounds_dir(tmp.path())));
}

TEST_F(BackgroundPickers, ConcurrentLookupsAgree) {
    put("images/nation/s/ussr.png", encode_png(Image(8, 8, {9, 9, 9, 255})));
    const QString root = nation_backgrounds_dir(tmp.path());
    std::vector<BackgroundPtr> results(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 50; ++k) results[i] = get_nation_background("ussr", "s", root);
        });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        ASSERT_TRUE(r);
        // Pixels are compared here, not pointers, so threads that each loaded the file before it
        // was cached still agree.
        EXPECT_EQ(*r, *results[0]);
    }
}

}  // namespace
