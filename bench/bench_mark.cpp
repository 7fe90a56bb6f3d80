// What one slider movement on the MOE creator costs: three marks rendered and composed for their canvases,
// and the barrel render that the debounce runs once per pause.

#include <benchmark/benchmark.h>

#include "core/marks/barrel_render.h"
#include "core/marks/mark_renderer.h"

using namespace tarrowind;

namespace {

MarkSettings busy_mark() {
    MarkSettings s;
    s.shape_type = "5-Point Star";
    s.use_transparent_bg = true;  // the display adds the checkerboard
    return s;
}

void BM_SliderStepThreeMarks(benchmark::State& state) {
    const MarkSettings s = busy_mark();
    for (auto _ : state) {
        for (int level = 1; level <= 3; ++level) {
            const MarkRenderResult mark = create_image_with_effects(level, s);
            benchmark::DoNotOptimize(_compose_for_display(mark.image, s));
        }
    }
}
BENCHMARK(BM_SliderStepThreeMarks)->Unit(benchmark::kMillisecond);

void BM_BarrelRender(benchmark::State& state) {
    const Image mark = create_image_with_effects(3, busy_mark()).image;
    for (auto _ : state) benchmark::DoNotOptimize(render_barrel(mark, 0.6));
}
BENCHMARK(BM_BarrelRender)->Unit(benchmark::kMillisecond);

}  // namespace
