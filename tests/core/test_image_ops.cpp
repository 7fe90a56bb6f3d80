// Every image operation against pictures made by the reference imaging library
// (tests/tools/make_image_goldens.py), compared bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "core/image/image_io.h"
#include "core/image/image_ops.h"
#include "core/image/image_ops_tone_kernels.h"
#include "core/image/image_resize_kernels.h"
#include "core/image/random.h"
#include "support/vector_widths.h"

using namespace tarrowind;
using tarrowind::testing::for_each_vector_width;

namespace {

// A picture that fails to load is recorded as a failure here, but the function still returns, so
// the caller goes on with whatever image the result holds.
Image golden(const std::string& name) {
    const ImageLoadResult r =
        load_image(QStringLiteral(TARROWIND_TEST_DATA "/golden/image/%1.png").arg(name.c_str()));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.image;
}

// The loader delivers RGBA for grey files too, so a single plane has to be taken out again.
GreyImage golden_grey(const std::string& name) {
    return to_grey(golden(name));
}

// The alpha plane takes its size from r, so the three planes must be equally large. It lets planes
// that are not colours, such as HSV, be compared as an ordinary picture.
Image opaque(const GreyImage& r, const GreyImage& g, const GreyImage& b) {
    return merge(r, g, b, GreyImage(r.width(), r.height(), 255));
}

// The first differing pixel, to make a failure readable.
std::string first_difference(const Image& got, const Image& want) {
    // Sizes are compared first, since the loops below read both pictures at the same coordinates.
    // An empty result means that the pictures are equal, which is why the tests compare it with
    // "".
    if (got.width() != want.width() || got.height() != want.height()) {
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + " instead of " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    }
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const Rgba g = got.pixel(x, y), w = want.pixel(x, y);
            if (g != w) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "pixel (%d, %d): got %d %d %d %d, want %d %d %d %d", x, y, g.r,
                              g.g, g.b, g.a, w.r, w.g, w.b, w.a);
                return buf;
            }
        }
    }
    return {};
}

// The picture is computed on demand, not when the list is built, so a test can pick cases by name
// and switch the kernels before the work is done.
struct GoldenCase {
    std::string golden;
    std::function<Image()> compute;
};

// Names do double duty: they are the file names of the goldens, and the portable-kernel tests
// select cases by their beginnings "resize_", "thumbnail_" and "enhance_sharpness_". A renamed
// case must keep both in step.
std::vector<GoldenCase> golden_cases() {
    std::vector<GoldenCase> cases;
    // The source is loaded afresh on every call, so a case that draws into its copy cannot affect
    // another. The case lambdas capture by value because they run after this function has
    // returned.
    auto a = [] { return golden("in_a"); };
    for (auto [w, h] : std::vector<std::pair<int, int>>{
             {46, 34}, {61, 40}, {11, 8}, {5, 3}, {1, 1}, {1, 17}, {23, 1}, {23, 40}, {7, 17}, {100, 2}}) {
        cases.push_back({"resize_" + std::to_string(w) + "x" + std::to_string(h),
                         [=] { return resize_lanczos(a(), w, h); }});
    }
    for (auto [w, h] : std::vector<std::pair<int, int>>{{10, 10}, {30, 5}, {100, 100}, {23, 40}}) {
        cases.push_back({"thumbnail_" + std::to_string(w) + "x" + std::to_string(h),
                         [=] { return thumbnail(a(), w, h); }});
    }
    const std::vector<std::pair<std::string, Image (*)(const Image&, double)>> enhancers = {
        {"contrast", enhance_contrast},
        {"brightness", enhance_brightness},
        {"color", enhance_color},
        {"sharpness", enhance_sharpness}};
    for (const auto& [name, fn] : enhancers) {
        // The factor is also given as text because std::to_string(0.5) would yield "0.500000",
        // which is not how the files are named.
        for (auto [text, factor] : std::vector<std::pair<std::string, double>>{
                 {"0", 0}, {"0.5", 0.5}, {"1", 1}, {"1.55", 1.55}, {"4", 4}}) {
            cases.push_back({"enhance_" + name + "_" + text, [=, f = fn] { return f(a(), factor); }});
        }
    }
    // Weights below 0 and above 1 go beyond both pictures, so results outside the byte range are
    // compared as well.
    for (auto [text, t] : std::vector<std::pair<std::string, double>>{
             {"-0.3", -0.3}, {"0.25", 0.25}, {"0.7", 0.7}, {"1.6", 1.6}}) {
        cases.push_back({"blend_" + text, [=] { return blend(a(), golden("in_b"), t); }});
    }
    cases.push_back({"composite", [=] { return composite(a(), golden("in_b"), golden_grey("in_mask")); }});
    // Negative offsets push the pasted picture past the left or top edge, where its outer part has
    // to be dropped. Pasting changes its target, so each case works on its own copy.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 4}, {-3, 12}, {20, -2}}) {
        cases.push_back({"paste_" + std::to_string(x) + "_" + std::to_string(y), [=] {
                             Image out = a();
                             paste(out, golden("in_small"), x, y);
                             return out;
                         }});
    }
    cases.push_back({"paste_mask", [=] {
                         Image out = a();
                         paste(out, golden("in_small"), 7, 5, to_grey(crop(golden("in_mask"), 0, 0, 9, 6)));
                         return out;
                     }});
    cases.push_back({"over", [=] { return alpha_composited(a(), golden("in_b")); }});
    // Unlike alpha_composited, which returns a new picture, this call draws into its first
    // argument at an offset.
    cases.push_back({"over_12_9", [=] {
                         Image out = a();
                         alpha_composite(out, golden("in_small"), 12, 9);
                         return out;
                     }});
    cases.push_back({"grey", [=] { return grey_to_rgba(to_grey(a())); }});
    cases.push_back({"colorize", [=] { return colorize(to_grey(a()), {200, 30, 90}, {20, 250, 140}); }});
    for (auto [text, cutoff] : std::vector<std::pair<std::string, double>>{{"0", 0}, {"0.5", 0.5}}) {
        cases.push_back(
            {"autocontrast_" + text, [=] { return grey_to_rgba(autocontrast(to_grey(a()), cutoff)); }});
        cases.push_back({"autocontrast_narrow_" + text,
                         [=] { return grey_to_rgba(autocontrast(golden_grey("in_narrow"), cutoff)); }});
    }
    // The list holds quarter turns, free angles, a negative one and 400, which is 40 degrees past
    // a full turn.
    for (auto [text, angle] : std::vector<std::pair<std::string, double>>{
             {"15", 15}, {"90", 90}, {"180", 180}, {"270", 270}, {"-45.7", -45.7}, {"400", 400}}) {
        cases.push_back({"rotate_" + text, [=] { return rotate(a(), angle); }});
    }
    for (int angle : {90, 270}) {
        cases.push_back(
            {"rotate_square_" + std::to_string(angle), [=] { return rotate(golden("in_square"), angle); }});
    }
    // Hue, saturation and value are stored as red, green and blue of an opaque picture; the next
    // case reads its input the same way round and leaves its alpha unused.
    cases.push_back({"hsv", [=] {
                         const HsvPlanes hsv = to_hsv(a());
                         return opaque(hsv.h, hsv.s, hsv.v);
                     }});
    cases.push_back({"hsv_to_rgb", [] {
                         const RgbaPlanes p = split(golden("in_hsv"));
                         return hsv_to_rgba({p.r, p.g, p.b});
                     }});
    return cases;
}

}  // namespace

// This runs with whichever kernels are switched on at the time; the portable ones get their own
// tests below.
TEST(ImageOpsGolden, MatchesReferenceBitForBit) {
    for (const GoldenCase& c : golden_cases()) {
        SCOPED_TRACE(c.golden);
        const Image want = golden(c.golden);
        ASSERT_FALSE(want.is_null());
        EXPECT_EQ(first_difference(c.compute(), want), "");
    }
}

TEST(ImageOpsGolden, PortableResizeKernelsMatchToo) {
    // The vector kernels are what runs on this processor; the portable ones serve the others.
    const bool simd = resize_detail::simd().avx2.enabled();
    // The switch outlives this call and is shared with the tests that follow, so the value noted
    // above is put back once the goldens are done.
    resize_detail::simd().avx2.set_enabled(false);
    for (const GoldenCase& c : golden_cases()) {
        // rfind with position 0 can match nowhere but at the start, which makes it a test for the
        // prefix.
        if (c.golden.rfind("resize_", 0) != 0 && c.golden.rfind("thumbnail_", 0) != 0) continue;
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(first_difference(c.compute(), golden(c.golden)), "");
    }
    resize_detail::simd().avx2.set_enabled(simd);
    // The goldens have been checked by now; the sweep needs both kinds of kernel, so without the
    // vector ones there is nothing left to compare.
    if (!simd) return;
    // A sweep of random sizes, enlarging and reducing, the portable kernels and each vector width the
    // processor has on the same noise.
    for_each_vector_width(resize_detail::simd().wide, [](const std::string& width_label) {
        // The generator is seeded again for each vector width, so every width works through the
        // same sizes and noise.
        Random rng(11);
        for (int i = 0; i < 60; ++i) {
            Image img(static_cast<int>(rng.randint(1, 90)), static_cast<int>(rng.randint(1, 70)));
            for (size_t b = 0; b < img.byte_size(); ++b) img.data()[b] = static_cast<uint8_t>(rng.next_u64());
            const int w = static_cast<int>(rng.randint(1, 200)), h = static_cast<int>(rng.randint(1, 150));
            SCOPED_TRACE(std::to_string(img.width()) + "x" + std::to_string(img.height()) + " -> " +
                         std::to_string(w) + "x" + std::to_string(h) + width_label);
            // The vector result is taken first, while the switch is on. It must be on again at the
            // end of the round, or the next round would compare the portable kernels with
            // themselves.
            const Image fast = resize_lanczos(img, w, h);
            resize_detail::simd().avx2.set_enabled(false);
            EXPECT_EQ(first_difference(fast, resize_lanczos(img, w, h)), "");
            resize_detail::simd().avx2.set_enabled(true);
        }
    });
}

TEST(ImageOpsGolden, PortableToneKernelsMatchToo) {
    // The sharpness goldens through the portable loops, then both loops on the same rows over a sweep of
    // widths (the vector loops take sixteen or eight pixels a step and leave the rest to the portable one).
    const bool simd = tone_detail::simd().avx2.enabled();
    tone_detail::simd().avx2.set_enabled(false);
    for (const GoldenCase& c : golden_cases()) {
        if (c.golden.rfind("enhance_sharpness_", 0) != 0) continue;
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(first_difference(c.compute(), golden(c.golden)), "");
    }
    tone_detail::simd().avx2.set_enabled(simd);
    // The portable goldens have already run at this point; the skip concerns the sweep alone.
    if (!simd) GTEST_SKIP() << "the processor has no AVX2";
    for_each_vector_width(tone_detail::simd().wide, [](const std::string& width_label) {
        Random rng(23);
        // The narrowest rows are too short for even one step of eight pixels, and the growing
        // width then leaves every possible remainder: 75 is four steps of sixteen and 11 over.
        for (int width = 3; width <= 75; ++width) {
            // Noise, then rows at full scale where the sums are largest.
            for (const bool full : {false, true}) {
                // Twelve bytes per column of pixels are three rows of four channels, lying one
                // after another as above, mid and below.
                std::vector<uint8_t> rows(static_cast<size_t>(width) * 12);
                for (uint8_t& b : rows) b = full ? 255 : static_cast<uint8_t>(rng.next_u64());
                const uint8_t* above = rows.data();
                const uint8_t* mid = above + width * 4;
                const uint8_t* below = mid + width * 4;
                SCOPED_TRACE("width " + std::to_string(width) + (full ? ", full scale" : ", noise") +
                             width_label);
                // The factors include both fixed points, 0 and 1, a value between them, and values
                // on either side that push results towards the byte limits.
                for (const float t : {-0.7f, 0.0f, 0.37f, 1.0f, 1.5f, 3.2f}) {
                    // Both outputs start as zeros, so a pixel that just one of the loops writes
                    // shows up as a difference.
                    std::vector<uint8_t> vector_out(static_cast<size_t>(width) * 4);
                    std::vector<uint8_t> portable_out(vector_out.size());
                    tone_detail::sharpen_row(above, mid, below, vector_out.data(), width, t);
                    tone_detail::simd().avx2.set_enabled(false);
                    tone_detail::sharpen_row(above, mid, below, portable_out.data(), width, t);
                    tone_detail::simd().avx2.set_enabled(true);
                    EXPECT_EQ(vector_out, portable_out) << "t " << t;
                }
                // The switch was turned back on at the end of the last factor, so this sum comes
                // from the vector loop and the next one from the portable loop.
                const uint64_t vector_sum = tone_detail::row_luma_sum(mid, width);
                tone_detail::simd().avx2.set_enabled(false);
                EXPECT_EQ(vector_sum, tone_detail::row_luma_sum(mid, width));
                tone_detail::simd().avx2.set_enabled(true);
            }
        }
    });
}

// The resize written out plainly from its definition: premultiply, every output byte as the clamped
// fixed-point sum over all its taps, horizontal pass then vertical pass, un-premultiply.
Image plain_resize(const Image& img, int width, int height) {
    using namespace resize_detail;
    // The shift drops the fraction. The clamp is needed because Lanczos weights can be negative,
    // so sums may fall below 0 or rise above 255 near sharp edges.
    const auto clamp8 = [](int32_t ss) {
        return static_cast<uint8_t>(std::clamp(ss >> PRECISION_BITS, 0, 255));
    };
    Image work(img.width(), img.height());
    for (size_t i = 0; i < img.byte_size(); i += 4) {
        const uint32_t a = img.data()[i + 3];
        for (int ch = 0; ch < 3; ++ch) {
            // This divides by 255 with rounding, using shifts alone. For colour 200 and alpha 128,
            // t is 25728, t >> 8 is 100, and 25828 >> 8 gives 100, the rounded value of 100.39.
            const uint32_t t = img.data()[i + ch] * a + 128;
            work.data()[i + ch] = static_cast<uint8_t>(((t >> 8) + t) >> 8);
        }
        work.data()[i + 3] = static_cast<uint8_t>(a);
    }
    // A side that keeps its length is not filtered at all; the height below is treated alike.
    if (width != work.width()) {
        const Coefficients c = make_coefficients(work.width(), width);
        Image out(width, work.height());
        for (int y = 0; y < work.height(); ++y)
            for (int x = 0; x < width; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    // Starting at half a unit turns the final shift into rounding to the nearest
                    // value.
                    int32_t ss = 1 << (PRECISION_BITS - 1);
                    // The weights lie in rows of ksize, one row per output column, of which the
                    // first count[x] are used. With a ksize of 7, column 2 starts at weight 14.
                    for (int t = 0; t < c.count[x]; ++t)
                        ss += work.row(y)[(c.first[x] + t) * 4 + ch] *
                              c.weights[static_cast<size_t>(x) * c.ksize + t];
                    out.row(y)[x * 4 + ch] = clamp8(ss);
                }
        // The second pass reads these bytes, already rounded and clamped, so swapping the passes
        // or keeping more precision between them would change the result.
        work = out;
    }
    if (height != work.height()) {
        const Coefficients c = make_coefficients(work.height(), height);
        Image out(work.width(), height);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < work.width() * 4; ++i) {
                int32_t ss = 1 << (PRECISION_BITS - 1);
                for (int t = 0; t < c.count[y]; ++t)
                    ss += work.row(c.first[y] + t)[i] * c.weights[static_cast<size_t>(y) * c.ksize + t];
                out.row(y)[i] = clamp8(ss);
            }
        work = out;
    }
    for (size_t i = 0; i < work.byte_size(); i += 4) {
        const uint32_t a = work.data()[i + 3];
        // Alpha 0 would divide by zero, and alpha 255 leaves the colour as it is.
        if (a == 0 || a == 255) continue;
        // Colour and alpha are rounded and clamped separately, so colour can end up above alpha:
        // 60 under alpha 50 gives 306 and is held at 255. The division rounds down, so 100 under
        // alpha 128 becomes 199.
        for (int ch = 0; ch < 3; ++ch)
            work.data()[i + ch] = static_cast<uint8_t>(std::min(255u, 255u * work.data()[i + ch] / a));
    }
    return work;
}

TEST(ImageOps, ResizeOfMostlyTransparentPicturesMatchesThePlainSums) {
    // Icon-like pictures: noise inside a box with clear margins, clear rows and clear pixels with colour
    // left in them; enlarging and reducing, both kernels.
    const bool simd = resize_detail::simd().avx2.enabled();
    Random rng(23);
    for (int i = 0; i < 40; ++i) {
        Image img(static_cast<int>(rng.randint(1, 120)), static_cast<int>(rng.randint(1, 90)));
        // The right edge is drawn from x0 upwards, so the box holds at least one column; the rows
        // are chosen in the same way.
        const int x0 = static_cast<int>(rng.randint(0, img.width() - 1)),
                  x1 = static_cast<int>(rng.randint(x0, img.width() - 1));
        const int y0 = static_cast<int>(rng.randint(0, img.height() - 1)),
                  y1 = static_cast<int>(rng.randint(y0, img.height() - 1));
        for (int y = y0; y <= y1; ++y) {
            if (rng.randint(0, 5) == 0) continue;  // a clear row inside the box
            for (int x = x0; x <= x1; ++x) {
                // One draw supplies the whole pixel: the low 24 bits are the colour, the upper
                // half decides whether the pixel is clear, about one time in three, and bits 40 to
                // 47 are the alpha otherwise.
                const uint64_t v = rng.next_u64();
                const uint8_t a = (v >> 32) % 3 == 0 ? 0 : static_cast<uint8_t>(v >> 40);
                img.set_pixel(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), a});
            }
        }
        const int w = static_cast<int>(rng.randint(1, 200)), h = static_cast<int>(rng.randint(1, 150));
        // The plain version would still premultiply and divide back, which can lose a step of
        // colour, while resize_lanczos returns an unchanged copy, so the two need not agree here.
        if (w == img.width() && h == img.height()) continue;  // a plain copy, no resampling
        SCOPED_TRACE(std::to_string(img.width()) + "x" + std::to_string(img.height()) + " -> " +
                     std::to_string(w) + "x" + std::to_string(h));
        const Image want = plain_resize(img, w, h);
        // Both kernels are held against the plain sums, not against each other, so an error they
        // share would be seen too.
        for (const bool vector : {false, true}) {
            if (vector && !simd) continue;
            resize_detail::simd().avx2.set_enabled(vector);
            EXPECT_EQ(first_difference(resize_lanczos(img, w, h), want), "")
                << (vector ? "vector" : "portable");
        }
        resize_detail::simd().avx2.set_enabled(simd);
    }
}

TEST(ImageOps, ResizeOnShortLivedThreadsMatchesTheCallingThread) {
    // Batch workers resize between a few sizes and then end; more sizes than the weight cache keeps, so
    // tables are replaced while other threads hold them. The heap must survive every thread's end.
    const Image a = golden("in_a");
    const std::vector<std::pair<int, int>> sizes{{8, 6},   {4, 3}, {31, 17}, {120, 96}, {5, 40},
                                                 {64, 64}, {7, 9}, {90, 12}, {13, 13},  {2, 1}};
    std::vector<Image> want;
    // The expected pictures are made on the calling thread before any other thread starts.
    for (const auto& [w, h] : sizes) want.push_back(resize_lanczos(a, w, h));
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        // The outer vector has its final size before the threads start, and each thread appends to
        // its own element, so no lock is needed. The index t is captured by value because the loop
        // goes on changing it.
        std::vector<std::vector<Image>> got(4);
        for (size_t t = 0; t < got.size(); ++t)
            threads.emplace_back([&, t] {
                for (size_t i = 0; i < sizes.size(); ++i) {
                    // Each thread starts one size further along, so they tend to want different
                    // sizes at the same moment: thread 3 begins with 96 rows and wraps round to
                    // the first size at i = 7.
                    const auto& [w, h] = sizes[(i + t) % sizes.size()];
                    got[t].push_back(resize_lanczos(a, w, h));
                }
            });
        // Joining comes before the results are read and before any ASSERT can leave the test,
        // since destroying a thread that is still joinable ends the program.
        for (std::thread& t : threads) t.join();
        // The results of thread t are shifted by t, so the expected picture is looked up with the
        // same shifted index.
        for (size_t t = 0; t < got.size(); ++t)
            for (size_t i = 0; i < sizes.size(); ++i)
                ASSERT_TRUE(got[t][i] == want[(i + t) % sizes.size()]) << round << " " << t << " " << i;
    }
}

TEST(ImageOps, ResizeIntoSeveralSizesMatchesOneSizeAtATime) {
    // One premultiplied source serves every size: the same size, one side, both sides, nothing.
    Random rng(3);
    Image img(37, 23);
    for (size_t b = 0; b < img.byte_size(); ++b) img.data()[b] = static_cast<uint8_t>(rng.next_u64());
    // Against the 37x23 source, 37x50 changes just the height and 80x23 just the width. The size
    // with no width must still get its place in the result, so that the indices keep matching.
    const std::vector<std::pair<int, int>> sizes = {{12, 9}, {37, 23}, {37, 50}, {80, 23}, {0, 5}, {19, 11}};
    const std::vector<Image> each = resize_lanczos_each(img, sizes);
    ASSERT_EQ(each.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(std::to_string(sizes[i].first) + "x" + std::to_string(sizes[i].second));
        EXPECT_EQ(first_difference(each[i], resize_lanczos(img, sizes[i].first, sizes[i].second)), "");
    }
}

TEST(ImageOps, EdgeCasesKeepPicturesIntact) {
    const Image a = golden("in_a");
    // Same size: an exact copy, so colour under partial alpha does not go through premultiplication.
    EXPECT_TRUE(resize_lanczos(a, a.width(), a.height()) == a);
    // The box is larger than the picture, and a thumbnail is never enlarged to fill it.
    EXPECT_TRUE(thumbnail(a, 500, 500) == a);
    // Flat pictures have no range to stretch, with or without a cutoff.
    for (double cutoff : {0.0, 0.5}) {
        EXPECT_TRUE(autocontrast(GreyImage(9, 4, 77), cutoff) == GreyImage(9, 4, 77));
        EXPECT_TRUE(autocontrast(GreyImage(1, 1, 3), cutoff) == GreyImage(1, 1, 3));
    }
    // Crops reaching outside the source are transparent there.
    const Image c = crop(a, -2, 15, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The crop starts two columns left of the picture, so its column 2 is source column 0.
            // Its first two rows are source rows 15 and 16, the last there are: (3, 1) shows
            // source (1, 16), while (3, 2) lies below the picture.
            const bool inside = x >= 2 && y < 2;
            // The source pixel is read only when it lies inside; elsewhere the colour has to be
            // cleared as well as the alpha.
            EXPECT_EQ(c.pixel(x, y), inside ? a.pixel(x - 2, y + 15) : Rgba{}) << x << "," << y;
        }
    }
}
