/*
 * Turns a stored design into the bytes of a portable JSON document and back, and reports the
 * outcome to the user. Export loads the design, embeds the pictures that lie outside the images
 * folder and writes the bytes. Import works in two phases: read_design_file checks the bytes and
 * gathers its result in memory, then import_design writes the pictures and stores the design last.
 * Both directions walk the JSON with for_each_design_picture, whose visitor rewrites references in
 * place and keeps the first error in a captured string.
 */
#include "core/settings/design_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/image/image_io.h"
#include "core/support/design_picture.h"
#include "core/support/file_read.h"
#include "core/support/json_writer.h"

namespace tarrowind {

namespace {

using DesignJson = nlohmann::ordered_json;
const char* const FORMAT_KEY = "tarrowind_design";
constexpr int FORMAT_VERSION = 1;
// Must stay below images/, the prefix check_path_ref asks of a reference left as a path.
const QString IMPORT_FOLDER = QStringLiteral("images/designs");

// Compares cleaned absolute paths, so "." and ".." parts are resolved first. The added '/' keeps a
// sibling such as "images_old" from counting as inside.
bool inside_app_images(const QString& app_dir, const QString& path) {
    const QString images = QDir::cleanPath(QFileInfo(QDir(app_dir).filePath("images")).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(images + '/');
}

// Every picture reference of a design, depth first.
void for_each_design_picture(DesignJson& value, const std::function<void(DesignJson&)>& visit) {
    // A reference is a leaf: its own members are not searched, so the visitor may replace the
    // whole value while the parent is being iterated.
    if (is_picture_ref(value)) return visit(value);
    if (value.is_object() || value.is_array())
        for (DesignJson& child : value) for_each_design_picture(child, visit);
}

// The width and height a PNG declares, read before decoding so a small file cannot ask for a huge picture.
std::optional<std::pair<quint32, quint32>> declared_png_size(const QByteArray& png) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of "IHDR",
    // then width at 16 and height at 20.
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR") return std::nullopt;
    const auto be32 = [&](int at) {
        quint32 v = 0;
        // PNG numbers are big-endian: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. The quint8 cast
        // stops a signed char from spreading its sign bit over the upper bits.
        for (int i = 0; i < 4; ++i) v = v << 8 | quint8(png[at + i]);
        return v;
    };
    return std::pair{be32(16), be32(20)};
}

// The embedded picture's PNG bytes, or the reason it is refused.
QString check_embedded(const DesignJson& ref, QByteArray& png) {
    // The caller must have seen a "png" member, as the iterator is used untested. `png` is
    // assigned only on success.
    const auto it = ref.find("png");
    if (!it->is_string()) return QStringLiteral("an embedded picture is not text");
    const std::string& text = it->get_ref<const std::string&>();
    // Base64 takes 4 characters for 3 bytes, so the text length bounds the picture before any
    // decoding. For 4 MB (4194304 bytes) the limit is 5592405 + 4 = 5592409, just enough for the
    // 5592408 characters of a full-size picture.
    if (qint64(text.size()) > MAX_EMBEDDED_PICTURE_BYTES * 4 / 3 + 4)
        return QStringLiteral("an embedded picture is larger than %1 MB")
            .arg(MAX_EMBEDDED_PICTURE_BYTES >> 20);
    // Without the abort option Qt skips characters outside the alphabet and returns whatever
    // remains.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QStringLiteral("an embedded picture is not base64");
    const auto size = declared_png_size(*decoded);
    if (!size) return QStringLiteral("an embedded picture is not a PNG");
    if (size->first == 0 || size->second == 0 || size->first > quint32(MAX_EMBEDDED_PICTURE_SIDE) ||
        size->second > quint32(MAX_EMBEDDED_PICTURE_SIDE))
        return QStringLiteral("an embedded picture is larger than %1 x %1 pixels")
            .arg(MAX_EMBEDDED_PICTURE_SIDE);
    // Comes after the side limits, so the decoder is not run on a picture that declares more. A
    // full decode also catches data that is broken behind a good header.
    const ImageLoadResult image = decode_image(*decoded, QStringLiteral("embedded picture"));
    if (!image.ok()) return QStringLiteral("an embedded picture does not decode: ") + image.error;
    png = *decoded;
    return {};
}

// A picture left as a path must stay inside the application folder's images/.
QString check_path_ref(const DesignJson& ref) {
    const auto it = ref.find("picture");
    if (!it->is_string()) return QStringLiteral("a picture path is not text");
    // Separators are unified first, because the tests below look only for '/'.
    const QString path = QDir::fromNativeSeparators(QString::fromStdString(it->get<std::string>()));
    // The prefix alone is not enough: "images/../x.png" starts with images/ but is refused for its
    // ".." part. A ':' is refused anywhere, which covers drive forms such as "C:x.png" that are
    // not absolute.
    if (QDir::isAbsolutePath(path) || path.contains(':') || path.split('/').contains("..") ||
        !path.startsWith("images/"))
        return QStringLiteral("a picture lies outside the application folder's images: ") + path;
    return {};
}

// A file name for an imported picture that no other file has.
QString free_picture_path(const QString& app_dir, const QString& name, int index,
                          const std::vector<std::pair<QString, QByteArray>>& taken) {
    QString stem;
    // Keeps ASCII letters, digits and '-' and turns the rest into '_', so a design name in any
    // script gives a plain file name.
    for (const QChar c : name)
        stem += (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' ? c : QChar('_');
    for (int n = 0;; ++n) {
        // For the name "Tier 10" and index 0 the first try is images/designs/Tier_10_1.png, the
        // next Tier_10_1_1.png, then Tier_10_1_2.png.
        const QString rel = QStringLiteral("%1/%2_%3%4.png")
                                .arg(IMPORT_FOLDER, stem, QString::number(index + 1),
                                     n ? QStringLiteral("_") + QString::number(n) : QString());
        // Paths handed out earlier in the same read are not on disk yet, so the list is searched
        // as well as the folder.
        const bool used =
            std::any_of(taken.begin(), taken.end(), [&](const auto& p) { return p.first == rel; });
        if (!used && !QFileInfo::exists(QDir(app_dir).filePath(rel))) return rel;
    }
}

}  // namespace

DesignFileWrite make_design_file(const QString& app_dir, DesignKind kind, const QString& name,
                                 const DesignJson& design) {
    // References are rewritten in place below, so the work is done on a copy and the caller's
    // design stays as it was.
    DesignJson copy = design;
    QString error;
    for_each_design_picture(copy, [&](DesignJson& ref) {
        const std::optional<QString> path = picture_ref_path(app_dir, ref);
        // The walk cannot be stopped, so after the first error the remaining visits return here.
        // References already embedded, and those inside images/, are left as they are.
        if (!error.isEmpty() || !path || ref.contains("png") || inside_app_images(app_dir, *path)) return;
        const ImageLoadResult image = load_image(*path);
        if (!image.ok()) {
            error = image.error;
            return;
        }
        // Whatever format the file had, it is embedded as PNG, the only format check_embedded
        // accepts.
        const QByteArray png = encode_png(image.image);
        // The same byte and side limits the reader applies, measured on the new PNG and not on the
        // source file.
        if (png.size() > MAX_EMBEDDED_PICTURE_BYTES || image.image.width() > MAX_EMBEDDED_PICTURE_SIDE ||
            image.image.height() > MAX_EMBEDDED_PICTURE_SIDE) {
            error =
                QStringLiteral("The picture %1 is too large to embed.").arg(QDir::toNativeSeparators(*path));
            return;
        }
        // Only the file name travels: the sender's folders are no business of the receiver.
        ref = {{"picture", QFileInfo(*path).fileName().toStdString()}, {"png", png.toBase64().toStdString()}};
    });
    if (!error.isEmpty()) return {{}, error};
    DesignJson file = {{FORMAT_KEY, FORMAT_VERSION},
                       {"kind", design_kind_key(kind).toStdString()},
                       {"name", name.toStdString()},
                       {"design", std::move(copy)}};
    return {write_json(file, 4, false), {}};
}

DesignFileRead read_design_file(const QString& app_dir, DesignKind kind, const QByteArray& bytes,
                                const DesignCheck& check) {
    DesignFileRead out;
    // Clears what was filled so far, so a failed read returns only the error and no half-checked
    // name, design or pictures.
    const auto fail = [&](const QString& why) {
        out = {};
        out.error = why;
        return out;
    };
    if (bytes.size() > MAX_DESIGN_FILE_BYTES)
        return fail(QStringLiteral("The file is larger than %1 MB.").arg(MAX_DESIGN_FILE_BYTES >> 20));
    JsonReadResult parsed = read_json(bytes);
    if (!parsed.doc) return fail(QStringLiteral("The file is not valid JSON: ") + parsed.error);
    DesignJson& doc = *parsed.doc;
    if (!doc.is_object() || !doc.contains(FORMAT_KEY) || !doc.contains("design"))
        return fail(QStringLiteral("The file is not a Tarrowind design."));
    if (doc[FORMAT_KEY] != FORMAT_VERSION)
        return fail(QStringLiteral("The design file's version is not known."));
    // On this non-const document operator[] adds a missing member as null, which then fails the
    // is_string test, here and for "name". Adding a member can move the others, so kind_value must
    // not be used after "name" is looked up.
    const DesignJson& kind_value = doc["kind"];
    if (!kind_value.is_string() || kind_value.get<std::string>() != design_kind_key(kind).toStdString())
        return fail(QStringLiteral("The file holds a design of another kind (%1, not %2).")
                        .arg(kind_value.is_string() ? QString::fromStdString(kind_value.get<std::string>())
                                                    : QStringLiteral("unknown"),
                             design_kind_key(kind)));
    if (!doc["name"].is_string()) return fail(QStringLiteral("The design has no name."));
    out.name = QString::fromStdString(doc["name"].get<std::string>());
    if (const QString problem = design_name_problem(out.name); !problem.isEmpty())
        return fail(QStringLiteral("The design's name cannot be used. ") + problem);
    out.design = doc["design"];
    if (!out.design.is_object()) return fail(QStringLiteral("The design is not an object."));

    int count = 0;
    QString error;
    for_each_design_picture(out.design, [&](DesignJson& ref) {
        if (!error.isEmpty()) return;
        // Path references count as well as embedded ones; the 16th is accepted and the 17th
        // refused.
        if (++count > MAX_DESIGN_PICTURES) {
            error = QStringLiteral("The design holds more than %1 pictures.").arg(MAX_DESIGN_PICTURES);
            return;
        }
        // A plain path is checked by its text only; the file itself is not opened.
        if (!ref.contains("png")) {
            error = check_path_ref(ref);
            return;
        }
        QByteArray png;
        if (const QString why = check_embedded(ref, png); !why.isEmpty()) {
            error = QStringLiteral("The design's picture cannot be used: ") + why;
            return;
        }
        // A picture with a file name becomes a file; one without stays inside the design.
        if (!ref.contains("picture")) return;
        // The number of pictures gathered so far serves as index, so the files are numbered from 1
        // in walking order.
        const QString rel = free_picture_path(app_dir, out.name, int(out.pictures.size()), out.pictures);
        out.pictures.push_back({rel, png});
        ref = {{"picture", rel.toStdString()}};
    });
    if (!error.isEmpty()) return fail(error);
    // Runs after the references were rewritten, so the check sees the final paths, though those
    // files are not written yet. An empty function skips it.
    if (check)
        if (const QString problem = check(out.design); !problem.isEmpty())
            return fail(QStringLiteral("The design cannot be used: ") + problem);
    return out;
}

bool export_design(const QString& app_dir, DesignKind kind, const QString& name, const QString& path,
                   Interaction& ui) {
    // load_design has already told the user why it failed, so no second message follows.
    const std::optional<DesignJson> design = load_design(app_dir, kind, name, ui);
    if (!design) return false;
    const DesignFileWrite file = make_design_file(app_dir, kind, name, *design);
    if (!file.error.isEmpty()) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to export the design:\n") + file.error);
        return false;
    }
    if (const QString error = write_file_whole(file.bytes, path); !error.isEmpty()) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to export the design:\n") + error);
        return false;
    }
    ui.info(QStringLiteral("Exported"),
            QStringLiteral("Design '%1' exported to:\n%2").arg(name, QDir::toNativeSeparators(path)));
    return true;
}

std::optional<QString> import_design(const QString& app_dir, DesignKind kind, const QString& path,
                                     const DesignCheck& check, Interaction& ui) {
    const auto refuse = [&](const QString& why) {
        ui.error(QStringLiteral("Import Failed"),
                 QStringLiteral("The design could not be imported:\n") + why);
        return std::nullopt;
    };
    const FileRead file = read_regular_file(path, MAX_DESIGN_FILE_BYTES);
    if (!file.ok()) return refuse(file.error);
    const DesignFileRead read = read_design_file(app_dir, kind, file.bytes, check);
    if (!read.error.isEmpty()) return refuse(read.error);

    std::vector<QString> written;
    // free_picture_path chose names not in use, so this undo removes only what this import wrote.
    const auto remove_written = [&] {
        for (const QString& p : written) QFile::remove(p);
    };
    // Pictures go to disk before the design, so a stored design does not point at files still to
    // be written.
    for (const auto& [rel, png] : read.pictures) {
        const QString full = QDir(app_dir).filePath(rel);
        QDir().mkpath(QFileInfo(full).absolutePath());
        if (const QString error = write_file_whole(png, full); !error.isEmpty()) {
            remove_written();
            return refuse(error);
        }
        written.push_back(full);
    }
    // With `replace` false the user is asked before a design of that name is overwritten. A "no"
    // counts as failure too, and the new pictures are removed; store_design does its own
    // reporting, so refuse is not called.
    if (!store_design(app_dir, kind, read.name, read.design, false, ui)) {
        remove_written();
        return std::nullopt;
    }
    ui.info(QStringLiteral("Imported"), QStringLiteral("Design '%1' imported.").arg(read.name));
    return read.name;
}

}  // namespace tarrowind
