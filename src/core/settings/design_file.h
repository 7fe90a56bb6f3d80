#pragma once
// One design as a small JSON file to pass to another player: {"tarrowind_design": 1, "kind": ..., "name":
// ..., "design": {...}}. Pictures outside the application folder's images/ travel inside it as base64
// PNG; an import writes them to images/designs/ and points the design there. Reading a file checks
// everything before anything is written, so a broken or hostile file changes nothing.

#include <QByteArray>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/settings/design_store.h"
#include "core/support/interaction.h"

namespace tarrowind {

constexpr qint64 MAX_DESIGN_FILE_BYTES = qint64(16) << 20;
constexpr qint64 MAX_EMBEDDED_PICTURE_BYTES = qint64(4) << 20;  // one picture's PNG
constexpr int MAX_EMBEDDED_PICTURE_SIDE = 4096;
constexpr int MAX_DESIGN_PICTURES = 16;

// Checks a design's content for its kind; the reason it cannot be used, or empty.
using DesignCheck = std::function<QString(const nlohmann::ordered_json& design)>;

struct DesignFileWrite {
    QByteArray bytes;
    QString error;  // empty on success
};
// The file's bytes; an error when a picture cannot be read or is too large to embed.
DesignFileWrite make_design_file(const QString& app_dir, DesignKind kind, const QString& name,
                                 const nlohmann::ordered_json& design);

struct DesignFileRead {
    QString name;
    nlohmann::ordered_json design;                         // pictures pointing at their files-to-be
    std::vector<std::pair<QString, QByteArray>> pictures;  // application-relative path, PNG bytes
    QString error;                                         // empty on success
};
// Checks and reads a file's bytes; writes nothing.
DesignFileRead read_design_file(const QString& app_dir, DesignKind kind, const QByteArray& bytes,
                                const DesignCheck& check);

// The stored design `name` written to `path`; reports the outcome.
bool export_design(const QString& app_dir, DesignKind kind, const QString& name, const QString& path,
                   Interaction& ui);
// The file stored as a design of its own name (asking before replacing one); its pictures are written
// first and removed again when the design cannot be stored. The name stored, or absent.
std::optional<QString> import_design(const QString& app_dir, DesignKind kind, const QString& path,
                                     const DesignCheck& check, Interaction& ui);

}  // namespace tarrowind
