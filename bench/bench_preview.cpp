// The Tank Icon Builder's previews as the user feels them: the real tab, offscreen, with a 760 x 608 icon
// (the size the extraction writes) and a nation background. Each case makes one change and measures the
// wall time from the change until both preview canvases have been painted again: a slider step in the
// premium and in the non-premium column, a mode change and a background change. Every step first waits
// until the throttle would render at once, so each one renders. Prints the median and the 95th percentile
// in milliseconds, and the processor time per change; `pictures_checked` reports that the canvases showed
// exactly the directly rendered pictures.
//
//   bench_preview [--benchmark_repetitions=...]          (QT_QPA_PLATFORM defaults to offscreen)
//   taskset -c 0 bench_preview                           (one core)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>

#include "app/common/app_folder.h"
#include "app/common/qt_image.h"
#include "app/tabs/icons/tab_tank_icon_builder.h"
#include "core/icons/image_processor.h"
#include "core/icons/vehicle_data.h"
#include "core/image/image_io.h"
#include "core/image/image_ops.h"

using namespace tarrowind;

namespace {

constexpr int STEPS = 60;  // changes measured per case

// Counts the paint events of the two canvases.
class PaintCounter : public QObject {
  public:
    int premium = 0, non_premium = 0;
    QObject *p = nullptr, *np = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == p) ++premium;
            if (watched == np) ++non_premium;
        }
        return false;
    }
};

void write_png(const QString& path, const Image& img) {
    QDir().mkpath(QFileInfo(path).path());
    if (!save_png(img, path).isEmpty()) std::abort();
}

// An application folder with the icon it34_toro (a German vehicle) and two nation background sets.
const QString& app_dir() {
    static QTemporaryDir dir;
    static const bool made = [] {
        const Image icon = load_image(TARROWIND_TEST_DATA "/filter/icon_a.png").image;
        write_png(dir.filePath("images/extracted/it34_toro.png"), resize_lanczos(icon, 760, 608));
        const Image bg = load_image(TARROWIND_TEST_DATA "/filter/bg_wide.png").image;
        write_png(dir.filePath("images/nation/flat/germany.png"), resize_lanczos(bg, 760, 608));
        write_png(dir.filePath("images/nation/shaded/germany.png"), resize_lanczos(bg, 700, 560));
        QDir().mkpath(dir.filePath("json"));
        QFile json(dir.filePath("json/vehicle.json"));
        if (!json.open(QIODevice::WriteOnly)) std::abort();
        json.write(R"({"data": {"1": {"tag": "it34_toro", "nation": "germany", "tier": 8,)"
                   R"( "type": "mediumTank", "is_premium": true, "short_name": "Toro"}}})");
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

// The tab in a window of the main window's size, shown, with its first renders painted.
struct Fixture {
    QWidget page;
    std::unique_ptr<TankIconBuilderTab> tab;
    PaintCounter paints;

    Fixture() {
        set_application_folder_override(app_dir());
        page.resize(1260, 880);
        tab = std::make_unique<TankIconBuilderTab>(&page);
        page.show();
        paints.p = tab->p_preview_canvas;
        paints.np = tab->np_preview_canvas;
        tab->p_preview_canvas->installEventFilter(&paints);
        tab->np_preview_canvas->installEventFilter(&paints);
        tab->set_background_mode(BackgroundMode::Nation);
        settle();
    }

    // Lets pending renders and paints happen and the throttle interval pass.
    void settle() {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 70 || tab->_preview_after_id->isActive()) {
            QEventLoop loop;  // waits without spinning, so the processor time counts the work alone
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
            if (tab->_preview_after_id->isActive()) quiet.restart();
        }
    }

    // Milliseconds from `change` until both canvases have painted.
    double measure(const std::function<void()>& change) {
        settle();
        const int p0 = paints.premium, np0 = paints.non_premium;
        QElapsedTimer clock;
        clock.start();
        change();
        while (paints.premium == p0 || paints.non_premium == np0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (clock.elapsed() > 5000) return -1;
        }
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

    // Whether the canvases show what the filter, the thumbnail and the frame give directly.
    bool pictures_match() {
        settle();
        for (const bool premium : {true, false}) {
            PreviewCanvas* canvas = premium ? tab->p_preview_canvas : tab->np_preview_canvas;
            const Image rendered = tab->render_variant(premium, true);
            const int cw = canvas->width(), ch = canvas->height();
            const Image thumb = thumbnail(rendered, cw, ch);
            Image frame(cw, ch, Rgba{61, 61, 61, 255});
            paste(frame, thumb, (cw - thumb.width()) / 2, (ch - thumb.height()) / 2, alpha_channel(thumb));
            // Compared as shown, after the same conversion to the toolkit's picture.
            const auto as_shown = [](const QPixmap& p) {
                return p.toImage().convertToFormat(QImage::Format_RGBA8888);
            };
            if (as_shown(canvas->picture()) != as_shown(to_pixmap(frame))) return false;
        }
        return true;
    }
};

std::unique_ptr<Fixture> the_fixture;  // made on first use, destroyed before the application object

Fixture& fixture() {
    if (!the_fixture) the_fixture = std::make_unique<Fixture>();
    return *the_fixture;
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Runs STEPS changes, the i-th made by change(i), and reports their median and 95th percentile.
void run_case(benchmark::State& state, const std::function<void(int)>& change) {
    Fixture& f = fixture();
    std::vector<double> times;
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        for (int i = 0; i < STEPS; ++i) {
            const double ms = f.measure([&] { change(i); });
            if (ms < 0) {
                state.SkipWithError("a preview was not painted");
                return;
            }
            times.push_back(ms);
        }
    }
    // Processor time of all threads per change: steadier than the wall time when other programs share
    // the machine.
    state.counters["cpu_ms"] = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC /
                               static_cast<double>(times.size());
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["pictures_checked"] = f.pictures_match() ? 1 : 0;
}

void BM_SliderStepPremium(benchmark::State& state) {
    run_case(state, [](int i) { fixture().tab->p_intensity_slider->set(40 + (i % 20) * 1.37); });
}
void BM_SliderStepNonPremium(benchmark::State& state) {
    run_case(state, [](int i) { fixture().tab->np_brightness_slider->set(150 + (i % 20) * 2.41); });
}
void BM_ModeChange(benchmark::State& state) {
    static const char* const modes[] = {"chrome", "gold", "camouflage", "plastic"};
    run_case(state, [](int i) { fixture().tab->set_p_mode_var(modes[i % 4]); });
}
void BM_BackgroundChange(benchmark::State& state) {
    run_case(state, [](int i) {
        TankIconBuilderTab& tab = *fixture().tab;
        const int index = i % 2 == 0 ? 1 : 0;  // "shaded", then "flat"
        emit tab.nation_menu->activated(index);
    });
}

BENCHMARK(BM_SliderStepPremium)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SliderStepNonPremium)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModeChange)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackgroundChange)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    the_fixture.reset();
    set_application_folder_override({});
    return 0;
}
