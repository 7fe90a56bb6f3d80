// Lanczos resize of RGBA pictures at the two sizes the application uses most: a 2x enlargement and a
// strong reduction. bench/compare_resize.sh sets these figures beside the reference library's.

#include <benchmark/benchmark.h>

#include "core/image/image_ops.h"
#include "core/image/random.h"

using namespace tarrowind;

namespace {

// Opaque colour noise: the reference library skips its division for opaque pixels, so this is the
// comparison least favourable to us.
Image noise(int width, int height) {
    Random rng(42);
    Image img(width, height);
    for (size_t i = 0; i < img.byte_size(); ++i) {
        img.data()[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(rng.next_u64());
    }
    return img;
}

void resize_case(benchmark::State& state, int in_w, int in_h, int out_w, int out_h) {
    const Image img = noise(in_w, in_h);
    for (auto _ : state) {
        Image out = resize_lanczos(img, out_w, out_h);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_resize_380x304_to_760x608(benchmark::State& state) {
    resize_case(state, 380, 304, 760, 608);
}
void BM_resize_760x608_to_120x96(benchmark::State& state) {
    resize_case(state, 760, 608, 120, 96);
}

}  // namespace

BENCHMARK(BM_resize_380x304_to_760x608)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_resize_760x608_to_120x96)->Unit(benchmark::kMillisecond);
