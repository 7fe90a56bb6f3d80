// The recolour filter on a 760x608 icon (the HD size of the batch and the preview), per mode class, with
// and without a background, and the preview's cost per slider step (premium and non-premium together).
// bench/compare_filter.sh times the same steps in the reference imaging library and prints the ratio.

#include <benchmark/benchmark.h>

#include "core/icons/image_processor.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"

using namespace tarrowind;

namespace {

// The small golden fixtures scaled up, so that the Python side can build exactly the same inputs.
const Image& icon() {
    static const Image img =
        resize_lanczos(load_image(TARROWIND_TEST_DATA "/filter/icon_a.png").image, 760, 608);
    return img;
}
const Image& background() {
    static const Image img =
        resize_lanczos(load_image(TARROWIND_TEST_DATA "/filter/bg_wide.png").image, 760, 608);
    return img;
}

struct Mode {
    const char* name;
    double intensity, brightness, contrast, saturation, sharpness;
};
// The built-in slider defaults of each mode (per cent / 100).
const Mode MODES[] = {
    {"gold", 0.48, 2.0, 1.1, 1.23, 2.0},          {"silver", 0.48, 1.8, 1.15, 0.2, 2.0},
    {"camouflage", 0.62, 1.38, 1.28, 1.25, 1.78}, {"plastic", 0.45, 1.45, 1.15, 1.68, 1.58},
    {"grayscale", 0.5, 1.5, 1.2, 0.0, 1.5},
};

RecolourParams params(const Mode& m) {
    RecolourParams p;
    p.mode = m.name;
    p.intensity = m.intensity;
    p.brightness = m.brightness;
    p.contrast = m.contrast;
    p.saturation = m.saturation;
    p.sharpness = m.sharpness;
    return p;
}

// Arg 0: mode index; arg 1: 0 no background, 1 background as is, 2 background scaled and rotated.
void BM_ApplyFilter(benchmark::State& state) {
    const Mode& mode = MODES[state.range(0)];
    const RecolourParams p = params(mode);
    const Image* bg = state.range(1) ? &background() : nullptr;
    const BackgroundPlacement place =
        state.range(1) == 2 ? BackgroundPlacement{0.9, 10, 12, -8} : BackgroundPlacement{};
    state.SetLabel(std::string(mode.name) + (state.range(1) == 0   ? ""
                                             : state.range(1) == 1 ? " +bg"
                                                                   : " +bg moved"));
    for (auto _ : state) benchmark::DoNotOptimize(apply_filter(icon(), p, bg, place));
}
BENCHMARK(BM_ApplyFilter)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond);

// The moved background through the shared-background overload: prepared once, then served from the cache.
void BM_ApplyFilterCachedLayer(benchmark::State& state) {
    const RecolourParams p = params(MODES[0]);
    const auto bg = std::make_shared<const Image>(background());
    const BackgroundPlacement place{0.9, 10, 12, -8};
    state.SetLabel("gold +bg moved, cached layer");
    for (auto _ : state) benchmark::DoNotOptimize(apply_filter(icon(), p, bg, place));
}
BENCHMARK(BM_ApplyFilterCachedLayer)->Unit(benchmark::kMillisecond);

// One slider step of the preview: the premium (gold) and non-premium (silver) icons; arg 1 adds the
// background as a shared picture (as the pickers give it), scaled and rotated.
void BM_PreviewSliderStep(benchmark::State& state) {
    const RecolourParams gold = params(MODES[0]), silver = params(MODES[1]);
    const BackgroundPtr bg = state.range(0) ? std::make_shared<const Image>(background()) : nullptr;
    const BackgroundPlacement place{0.9, 10, 12, -8};
    for (auto _ : state) {
        benchmark::DoNotOptimize(apply_filter(icon(), gold, bg, place));
        benchmark::DoNotOptimize(apply_filter(icon(), silver, bg, place));
    }
}
BENCHMARK(BM_PreviewSliderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
