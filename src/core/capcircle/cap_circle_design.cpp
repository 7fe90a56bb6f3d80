/*
 * Turns the cap circle settings into JSON and back. Writing is a plain mapping with the user image
 * embedded as a base64 PNG. Reading starts from default settings, takes over the fields that pass
 * their checks and collects refusals, and a single refusal discards the whole result. The embedded
 * picture passes a chain of checks from cheap to costly: shape of the JSON, text length, base64,
 * declared size and only then decoding. A key added to the writer needs its counterpart in the
 * reader.
 */
#include "core/capcircle/cap_circle_design.h"

#include "core/image/image_io.h"
#include "core/support/design_fields.h"

namespace tarrowind::cap_circle {

namespace {

using DesignJson = nlohmann::ordered_json;

// Counted in bytes of UTF-8, not in characters, because it is compared with the size of a
// std::string.
constexpr int MAX_NAME_LENGTH = 255;

// The width and height a PNG declares, so a small text cannot make the decoder allocate a huge picture.
bool declared_size_fits(const QByteArray& png) {
    // The length is given explicitly. A PNG starts with these 8 bytes, then a 4-byte chunk length,
    // "IHDR" at 12, the width at 16 and the height at 20, so 24 bytes must be present before
    // anything is read.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR") return false;
    // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256. The cast to quint8 keeps bytes
    // above 127 from being sign-extended into the result.
    const auto be32 = [&](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | quint8(png[at + i]);
        return v;
    };
    // Compared unsigned, so a huge declared side stays huge and is refused instead of turning
    // negative.
    const quint32 w = be32(16), h = be32(20);
    return w > 0 && h > 0 && w <= quint32(MAX_DESIGN_IMAGE_SIDE) && h <= quint32(MAX_DESIGN_IMAGE_SIDE);
}

// The embedded user image, or the reason it is refused.
QString read_user_image(const DesignJson& ref, Image& image) {
    // A value that is not an object takes the end iterator and is refused below. The size test
    // also refuses an object with further keys beside "png".
    const auto it = ref.is_object() ? ref.find("png") : ref.end();
    if (it == ref.end() || !it->is_string() || ref.size() != 1)
        return QStringLiteral("'user_image' must be {\"png\": base64} or null.");
    const std::string& text = it->get_ref<const std::string&>();
    // Base64 spends 4 characters on 3 bytes. For 4194304 bytes the limit is 5592409 characters,
    // and the real encoding with its padding needs 5592408. Testing the text length first avoids
    // decoding an oversized one.
    if (qsizetype(text.size()) > MAX_DESIGN_IMAGE_BYTES * 4 / 3 + 4)
        return QStringLiteral("The user image is larger than %1 MB.").arg(MAX_DESIGN_IMAGE_BYTES >> 20);
    // With this option a stray character makes the decoding fail; by default Qt would skip it and
    // return altered bytes.
    const auto png = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!png) return QStringLiteral("The user image is not base64.");
    if (!declared_size_fits(*png))
        return QStringLiteral("The user image is not a PNG of at most %1 x %1 pixels.")
            .arg(MAX_DESIGN_IMAGE_SIDE);
    ImageLoadResult decoded = decode_image(*png, QStringLiteral("the user image"));
    if (!decoded.ok()) return decoded.error;
    image = std::move(decoded.image);
    return {};
}

// Both a missing colour and one that hex_to_rgb cannot read give the fallback.
Rgb rgb_of(const std::optional<QString>& text, Rgb fallback) {
    return text ? hex_to_rgb(*text).value_or(fallback) : fallback;
}

}  // namespace

DesignJson design_to_json(const Settings& s, const QString& user_image_name) {
    // Without a picture the image is written as null and its name as an empty string, so a
    // leftover file name is not saved.
    const bool has_image = !s.user_image.is_null();
    return {{"pattern", s.pattern.toStdString()},
            {"tile_count", s.tile_count},
            {"color1", rgb_to_hex(s.color1).toStdString()},
            {"color2", rgb_to_hex(s.color2).toStdString()},
            {"active_zone_bg_enabled", s.active_zone_bg_enabled},
            {"active_zone_bg", rgb_to_hex(s.active_zone_bg).toStdString()},
            {"user_image", has_image ? DesignJson{{"png", encode_png(s.user_image).toBase64().toStdString()}}
                                     : DesignJson(nullptr)},
            {"user_image_name", has_image ? user_image_name.toStdString() : std::string()},
            {"user_image_enabled", s.user_image_enabled},
            {"image_repeats", s.image_repeats},
            {"show_guides", s.show_guides},
            {"edge",
             {{"style", s.edge.style.toStdString()},
              {"thickness", s.edge.thickness},
              {"color", rgb_to_hex(s.edge.color).toStdString()},
              {"transparent", s.edge.transparent}}}};
}

DesignRead design_from_json(const DesignJson& design) {
    DesignRead out;
    Settings& s = out.settings;
    DesignFields f(design, {});
    s.pattern = f.choice("pattern", pattern_options()).value_or(s.pattern);
    // Two tests: the range first, then the list of offered counts, since not every number in the
    // range has to be on offer.
    if (const auto tiles = f.integer("tile_count", 2, 8)) {
        if (tile_count_options().contains(QString::number(*tiles)))
            s.tile_count = *tiles;
        else
            f.refuse(QStringLiteral("'tile_count' must be one of: %1.").arg(tile_count_options().join(", ")));
    }
    s.color1 = rgb_of(f.colour("color1"), s.color1);
    s.color2 = rgb_of(f.colour("color2"), s.color2);
    s.active_zone_bg_enabled = f.flag("active_zone_bg_enabled").value_or(s.active_zone_bg_enabled);
    s.active_zone_bg = rgb_of(f.colour("active_zone_bg"), s.active_zone_bg);
    // null means no picture and is accepted. read_user_image returns an empty text for a good
    // picture, so refuse() is also called when there is nothing to refuse.
    if (const DesignJson* image = f.member("user_image"); image && !image->is_null())
        f.refuse(read_user_image(*image, s.user_image));
    // Depends on the picture having been read above: a name is checked and kept only when a user
    // image is really there.
    if (const DesignJson* name = f.member("user_image_name"); name && !s.user_image.is_null()) {
        if (!name->is_string() || name->get_ref<const std::string&>().size() > MAX_NAME_LENGTH)
            f.refuse(QStringLiteral("'user_image_name' must be a file name."));
        else
            out.user_image_name = QString::fromStdString(name->get<std::string>());
    }
    s.user_image_enabled = f.flag("user_image_enabled").value_or(s.user_image_enabled);
    s.image_repeats = f.integer("image_repeats", 1, 10).value_or(s.image_repeats);
    s.show_guides = f.flag("show_guides").value_or(s.show_guides);
    // The nested object has its own field reader, whose findings must be passed to f before
    // f.finish() is called below, or they would be lost.
    if (const DesignJson* edge = f.member("edge")) {
        DesignFields e(*edge, QStringLiteral("edge"));
        s.edge.style = e.choice("style", edge_style_options()).value_or(s.edge.style);
        s.edge.thickness = e.integer("thickness", 1, 30).value_or(s.edge.thickness);
        s.edge.color = rgb_of(e.colour("color"), s.edge.color);
        s.edge.transparent = e.flag("transparent").value_or(s.edge.transparent);
        f.refuse(e.finish());
    }
    out.error = f.finish();
    // A design is taken whole or not at all: after an error the caller gets default settings and
    // no image name, only the error text.
    if (!out.error.isEmpty()) out = {{}, {}, out.error};
    return out;
}

// Runs the full read, including decoding the picture, so a design that passes here is one
// design_from_json accepts.
QString check_design(const DesignJson& design) {
    return design_from_json(design).error;
}

}  // namespace tarrowind::cap_circle
