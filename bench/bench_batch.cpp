// Batch rendering of synthetic 760 x 608 tank icons into both standard sizes (icons per second with one and
// two rendering threads), and the extraction of 1000 icons from a package.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <memory>

#include "core/icons/batch_export.h"
#include "core/icons/icon_extraction.h"
#include "core/icons/image_processor.h"
#include "core/image/image_io.h"
#include "core/image/random.h"

using namespace tarrowind;

namespace {

// Each icon is written once per target size, so with two targets a full pass over these 200 icons
// must save 400 files.
constexpr int BATCH_ICONS = 200;
constexpr int PACKAGE_ICONS = 1000;

// A tank-like silhouette on a transparent ground: a shaded hull and turret with a little grain, like the
// game's icons, so that decoding and encoding see realistic data.
Image synthetic_icon(int width, int height, uint64_t seed) {
    // Every pixel starts with alpha 0, and those outside the three shapes are skipped below, so
    // the ground stays fully transparent.
    Image img(width, height, {0, 0, 0, 0});
    // The seed alone decides the grain: the same seed and size give the same picture, so runs
    // compare like with like.
    Random rng(seed);
    const double cx = width * 0.5, turret_cy = height * 0.42;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < width; ++x) {
            // At 760 x 608 the hull covers columns 77 to 683 and rows 305 to 486.
            const bool hull = y > height * 0.5 && y < height * 0.8 && x > width * 0.1 && x < width * 0.9;
            // Offsets are divided by the turret's half-axes, so the sum of squares below 1 marks
            // the inside of an ellipse. At 760 x 608 these half-axes are 136.8 and 72.96 pixels.
            const double dx = (x - cx) / (width * 0.18), dy = (y - turret_cy) / (height * 0.12);
            const bool turret = dx * dx + dy * dy < 1.0;
            const bool barrel = y > height * 0.38 && y < height * 0.44 && x > cx && x < width * 0.95;
            if (!hull && !turret && !barrel) continue;
            // The shade brightens down the picture. At row 304 of 608 it is 60 + 60 = 120 before
            // the grain, which gives the first three bytes 130, 140 and 110.
            const int shade = 60 + (y * 120) / height + static_cast<int>(rng.randint(-8, 8));
            row[x * 4 + 0] = static_cast<uint8_t>(std::clamp(shade + 10, 0, 255));
            row[x * 4 + 1] = static_cast<uint8_t>(std::clamp(shade + 20, 0, 255));
            row[x * 4 + 2] = static_cast<uint8_t>(std::clamp(shade - 10, 0, 255));
            row[x * 4 + 3] = 255;
        }
    }
    return img;
}

void write_file(const QString& path, const QByteArray& bytes) {
    // Opening a QFile for writing does not create missing folders, so the parent path has to exist
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(bytes);
}

// An application folder with vehicle data and BATCH_ICONS extracted icons, made once.
const QString& batch_app_dir() {
    // Being static, the folder outlives every benchmark that uses it and is deleted when the
    // program ends.
    static QTemporaryDir dir;
    // The initialiser runs on the first call only, so repetitions and both thread counts read the
    // same icons.
    static bool made = [] {
        write_file(dir.filePath("json/vehicle.json"),
                   R"({"data": {"1": {"tag": "bench_premium", "is_premium": true}}})");
        for (int i = 0; i < BATCH_ICONS; ++i)
            write_file(dir.filePath(QString("images/extracted/icon_%1.png").arg(i, 3, 10, QChar('0'))),
                       encode_png(synthetic_icon(760, 608, static_cast<uint64_t>(i))));
        return true;
    }();
    (void)made;
    // The path is kept in a static because the function hands out a reference to it.
    static const QString path = dir.path();
    return path;
}

void BM_BatchRender(benchmark::State& state) {
    // The first call draws and encodes all icons, so it has to come before the clock reading and
    // the timed loop.
    const QString app_dir = batch_app_dir();
    BatchRequest request;
    request.app_dir = app_dir;
    request.targets = {TECH_TREE_TARGET, CAROUSEL_TARGET};
    request.non_premium.mode = "silver";
    const GradientColours silver = *color_map_entry("silver");
    request.non_premium.dark = silver.dark;
    request.non_premium.light = silver.light;
    request.threads = static_cast<int>(state.range(0));
    SilentInteraction ui;
    // std::clock adds up the processor time of the whole process, rendering threads included.
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        const BatchResult result = save_all_process(request, ui);
        if (result.saved != 2 * BATCH_ICONS) state.SkipWithError("not every icon was written");
    }
    // With one iteration this is 200. The rate counter below divides it by the elapsed time.
    const double icons = static_cast<double>(BATCH_ICONS) * state.iterations();
    state.counters["icons_per_s"] = benchmark::Counter(icons, benchmark::Counter::kIsRate);
    // Processor time of all threads per icon: steady even when other programs share the machine.
    state.counters["cpu_ms_per_icon"] =
        1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC / icons;
}
// Real time makes the rate follow the wall clock. The default is the main thread's processor time,
// which would miss work done on other threads.
BENCHMARK(BM_BatchRender)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A package of PACKAGE_ICONS carousel icons (380 x 304), made once.
const QString& package_dir() {
    static QTemporaryDir dir;
    static bool made = [] {
        // The buffers must stay alive until zip_close: libzip does not copy them, and reads them
        // only when it writes the archive.
        std::vector<QByteArray> pngs;
        for (int i = 0; i < 8; ++i) pngs.push_back(encode_png(synthetic_icon(380, 304, 1000u + i)));
        int code = 0;
        zip_t* zip =
            zip_open(QFile::encodeName(dir.filePath("gui-part1.pkg")).constData(), ZIP_CREATE, &code);
        for (int i = 0; i < PACKAGE_ICONS; ++i) {
            // Eight pictures serve all entries in turn, so icon_8 holds the same bytes as icon_0
            // and only eight encodings are needed.
            const QByteArray& png = pngs[static_cast<size_t>(i) % pngs.size()];
            zip_source_t* src =
                zip_source_buffer(zip, png.constData(), static_cast<zip_uint64_t>(png.size()), 0);
            const QByteArray name = QString("gui/maps/icons/vehicle/x380x304/icon_%1.png").arg(i).toUtf8();
            const zip_int64_t index = zip_file_add(zip, name.constData(), src, 0);
            // PNG data is already compressed, so the entries are stored as they are and extraction
            // spends no time on inflating the archive.
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        // The package is written to disk here, so a failure of this call means there is nothing to
        // extract.
        if (zip_close(zip) != 0) std::abort();
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

void BM_Extract1000(benchmark::State& state) {
    ExtractionRequest request;
    request.pkg_dir = package_dir();
    // Each run gets its own empty output folder. With the single iteration set below, no icon from
    // an earlier pass is there to be overwritten.
    QTemporaryDir app;
    request.app_dir = app.path();
    SilentInteraction ui;
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state)
        if (extract_from_pkgs(request, ui) != PACKAGE_ICONS)
            state.SkipWithError("not every icon was written");
    const double icons = static_cast<double>(PACKAGE_ICONS) * state.iterations();
    state.counters["icons_per_s"] = benchmark::Counter(icons, benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_icon"] =
        1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC / icons;
}
BENCHMARK(BM_Extract1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
