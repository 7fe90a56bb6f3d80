// libFuzzer target for the settings document reader: any content of json/Tank_Icon_Builder_data.json
// is read, repaired and written back or refused with a message, never crashing; an invalid file is kept
// as .bad before anything replaces it, and whatever the store writes reads back as a valid document.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer (run_fuzz.sh settings_document).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "core/settings/file_manager.h"
#include "core/support/json_writer.h"

namespace {

class SilentInteraction : public tarrowind::Interaction {
  public:
    void message(Kind, const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return true; }
    std::optional<QString> ask_folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override {
        return QStringLiteral("fuzz");
    }
};

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarrowind;
    static QTemporaryDir dir;
    const QString path = data_file_path(dir.path());
    QDir().mkpath(QDir(dir.path()).filePath("json"));
    QFile::remove(path + ".bad");
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) std::abort();
    }
    SilentInteraction ui;
    load_mode_presets(dir.path(), ui);
    (void)load_image_adjustments(dir.path(), ui);
    (void)load_web_api_settings(dir.path());
    const QByteArray after = read_all(path);
    if (after != input) {
        // Rewritten: the new text is a valid document, and an input that did not parse was kept.
        if (!read_json(after).doc) std::abort();
        if (!read_json(input).doc && read_all(path + ".bad") != input) std::abort();
    }
    return 0;
}
