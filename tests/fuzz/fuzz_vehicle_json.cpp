// libFuzzer target for the vehicle.json reader: any content of json/vehicle.json loads as a table or is
// refused with a message that empties the table, never crashing; lookups on the table are safe.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer (run_fuzz.sh vehicle_json).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "core/icons/vehicle_data.h"

namespace {

class CountingInteraction : public tarrowind::Interaction {
  public:
    int messages = 0;
    void message(Kind, const QString&, const QString&) override { ++messages; }
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarrowind;
    static QTemporaryDir dir;
    const QString path = vehicle_json_path(dir.path());
    QDir().mkpath(QDir(dir.path()).filePath("json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    CountingInteraction ui;
    load_vehicle_data(dir.path(), ui);
    const auto table = vehicle_data();
    if (ui.messages > 1 || (ui.messages == 1 && !table->empty()))
        std::abort();  // a failure empties the table
    for (auto it = table->by_tag.cbegin(); it != table->by_tag.cend(); ++it) {
        const VehicleRecord found = get_vehicle_info_by_filename(*table, it.key() + ".png");
        if (!it.key().isEmpty() && tag_from_filename(it.key() + ".png") == it.key() && found.empty())
            std::abort();
    }
    (void)get_vehicle_info_by_filename(*table, QStringLiteral("germany-G04_PzVI_Tiger_I.png"));
    return 0;
}
