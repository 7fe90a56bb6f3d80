// Reading the two large JSON documents of the program: a vehicle list of 320,000 short records (about
// 8.4 MB) and a settings file with 160,000 configurations, each as text alone and through the code that
// reads the file at start or for a settings operation.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/icons/vehicle_data.h"
#include "core/settings/file_manager.h"
#include "core/support/json_writer.h"

namespace {

using namespace tarrowind;

// Declines every question and drops every message, so no dialog can hold up a measurement.
class Silent : public Interaction {
  public:
    void message(Kind, const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// Built on the first call and shared afterwards. The tags run from t0 to t319999 without repeats,
// which is why a table keyed by tag must end up with exactly 320,000 entries.
const QByteArray& vehicle_list() {
    static const QByteArray text = [] {
        QByteArray t = R"({"status":"ok","meta":{"count":320000},"data":{)";
        for (int i = 0; i < 320000; ++i) {
            // The comma goes before each record except the first, so the list has no trailing
            // comma, which JSON forbids.
            if (i) t += ',';
            // For i = 7 this appends "7":{"tag":"t7","tier":5}.
            t += "\"" + QByteArray::number(i) + R"(":{"tag":"t)" + QByteArray::number(i) + R"(","tier":5})";
        }
        return t + "}}";
    }();
    return text;
}

// Also built once. Every configuration has its own name, such as "config 7", so none replaces
// another when the object is read.
const QByteArray& settings_document() {
    static const QByteArray text = [] {
        QByteArray t = R"({"configs":{)";
        for (int i = 0; i < 160000; ++i) {
            if (i) t += ',';
            t += "\"config " + QByteArray::number(i) + R"(":{"premium_mode":"gold","background_scale":1.0})";
        }
        return t + R"(},"mode_presets":{},"type_creator_presets":[]})";
    }();
    return text;
}

// An application folder holding `text` under `relative`.
std::unique_ptr<QTemporaryDir> folder_with(const QString& relative, const QByteArray& text) {
    // The caller owns the folder and must hold it through the timed loop, since destroying it
    // deletes the file.
    auto dir = std::make_unique<QTemporaryDir>();
    // Only the json folder is made, so `relative` has to name a file directly inside it.
    QDir(dir->path()).mkpath("json");
    QFile file(QDir(dir->path()).filePath(relative));
    // A short write counts as a failure too, and the null result makes the caller skip its
    // benchmark. On success the file is closed on return, so the text has been flushed before
    // anyone reads it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return nullptr;
    return dir;
}

void BM_ReadVehicleListText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(read_json(vehicle_list()));
    // Turns the time into a throughput in bytes per second, so documents of different sizes can be
    // compared.
    state.SetBytesProcessed(state.iterations() * vehicle_list().size());
}
BENCHMARK(BM_ReadVehicleListText)->Unit(benchmark::kMillisecond);

void BM_LoadVehicleData(benchmark::State& state) {
    // Written before the loop, so the timing covers reading the file and building the table, but
    // not making it.
    const auto dir = folder_with("json/vehicle.json", vehicle_list());
    if (!dir) return state.SkipWithError("cannot write the vehicle list");
    Silent ui;
    for (auto _ : state) load_vehicle_data(dir->path(), ui);
    // Checked once after the loop, on the table left by the last load. A partial read would
    // otherwise pass as a fast one.
    if (vehicle_data()->by_tag.size() != 320000) state.SkipWithError("the table is incomplete");
}
BENCHMARK(BM_LoadVehicleData)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(read_json(settings_document()));
    state.SetBytesProcessed(state.iterations() * settings_document().size());
}
BENCHMARK(BM_ReadSettingsText)->Unit(benchmark::kMillisecond);

// The drop-down of configuration names, which the window refreshes after every settings operation.
void BM_ConfigDropdown(benchmark::State& state) {
    const auto dir = folder_with("json/" + DATA_FILE_NAME, settings_document());
    if (!dir) return state.SkipWithError("cannot write the settings file");
    Silent ui;
    for (auto _ : state) {
        const ConfigDropdown dropdown = update_config_dropdown(dir->path(), QString(), ui);
        // Compared in every pass, and a wrong count ends the benchmark at once, so a list cut
        // short is never reported as a result.
        if (dropdown.names.size() != 160000) return state.SkipWithError("names are missing");
    }
}
BENCHMARK(BM_ConfigDropdown)->Unit(benchmark::kMillisecond);

}  // namespace
