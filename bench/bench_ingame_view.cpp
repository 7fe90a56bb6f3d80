// One step of the tank icon builder's "In game" view: the column's rendered icon resized to the batch's
// two sizes and laid into the tech-tree row (four neighbours already at cell size) and the carousel slot.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "core/icons/icon_ingame_view.h"

using namespace tarrowind;

namespace {

Image icon(int w, int h, uint8_t shade) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, {shade, uint8_t(x), uint8_t(y), uint8_t((x ^ y) & 255)});
    return img;
}

void BM_IngameViewStep(benchmark::State& state) {
    const bool hd = state.range(0) != 0;
    const Image rendered = icon(760, 608, 200);
    const VehicleRecord vehicle{"ussr:R04_T-34", false, "ussr", "mediumTank", 5, "T-34"};
    std::vector<IngameCell> side;
    for (int i = 0; i < INGAME_NEIGHBOURS_PER_SIDE; ++i)
        side.push_back(ingame_cell(icon(760, 608, uint8_t(40 * i)), vehicle, "n.png", hd));
    for (auto _ : state)
        benchmark::DoNotOptimize(render_ingame_view(rendered, vehicle, "t34.png", side, side, hd));
}
BENCHMARK(BM_IngameViewStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // the card's text needs it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
