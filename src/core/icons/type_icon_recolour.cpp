/*
 * Makes a set of type pictures by recolouring one template once per type and saving each copy as a
 * PNG. save_type_icon_set() creates the folder first, then pairs TANK_TYPES[i] with choices[i], so
 * both must keep the same order. The template itself stays unchanged.
 */
#include "core/icons/type_icon_recolour.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/image/image_io.h"
#include "core/packaging/mod_build.h"

namespace tarrowind {

Image recolor_opaque(const Image& image, const std::optional<Rgb>& colour) {
    Image out = image;
    if (!colour) return out;
    // Clamping comes before narrowing: a component of 300 becomes 255, where a bare cast to a byte
    // would wrap it to 44.
    const auto r = static_cast<uint8_t>(std::clamp(colour->r, 0, 255));
    const auto g = static_cast<uint8_t>(std::clamp(colour->g, 0, 255));
    const auto b = static_cast<uint8_t>(std::clamp(colour->b, 0, 255));
    uint8_t* p = out.data();
    const size_t n = out.byte_size();
    for (size_t i = 0; i < n; i += 4) {
        if (p[i + 3] == 0) continue;
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
    }
    return out;
}

QString type_color_hex(const Rgb& colour) {
    return rgb_to_hex(colour);
}

QString type_set_folder(const QString& app_dir, const QString& set_name) {
    return QDir(QDir(app_dir).filePath(QStringLiteral("images/type"))).filePath(set_name.trimmed());
}

TypeSetSaveResult save_type_icon_set(const QString& app_dir, const QString& set_name,
                                     const Image& template_image, const TypeColorChoices& choices) {
    TypeSetSaveResult result;
    // Set before the first step that can fail, so a failed result names the folder too.
    result.folder = QFileInfo(type_set_folder(app_dir, set_name)).absoluteFilePath();
    if (!QDir().mkpath(result.folder)) {
        result.error =
            QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(result.folder));
        return result;
    }
    for (int i = 0; i < TANK_TYPE_COUNT; ++i) {
        const QString path = QDir(result.folder).filePath(TANK_TYPES[i] + QStringLiteral(".png"));
        const QString error = save_png(recolor_opaque(template_image, choices[i]), path);
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    result.success = true;
    return result;
}

}  // namespace tarrowind
