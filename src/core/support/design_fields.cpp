/*
 * Reads a design's JSON members one by one, checking each, and keeps the first problem as the
 * error. A refused member does not stop the reading: its reader gives nothing, and the caller goes
 * on with its own default. Each lookup also notes the key, and finish compares these notes with
 * the object's members to find unknown ones. It therefore has to be called after the last read,
 * and its result decides whether the values may be used.
 */
#include "core/support/design_fields.h"

#include <QRegularExpression>

#include "core/support/design_picture.h"

namespace tarrowind {

namespace {

constexpr int MAX_TEXT_LENGTH = 4096;

}  // namespace

// Keeps a reference to `object`, not a copy, so the JSON must outlive this reader.
DesignFields::DesignFields(const nlohmann::ordered_json& object, const QString& where)
    : object_(object), where_(where) {
    if (!object_.is_object())
        refuse((where_.isEmpty() ? QStringLiteral("The design") : where_) +
               QStringLiteral(" is not an object."));
}

QString DesignFields::name(const char* key) const {
    return where_.isEmpty() ? QStringLiteral("'%1'").arg(key) : QStringLiteral("'%1' of %2").arg(key, where_);
}

// Later refusals are dropped, so the order of the reads decides which problem the user sees.
void DesignFields::refuse(const QString& why) {
    if (error_.isEmpty()) error_ = why;
}

const nlohmann::ordered_json* DesignFields::member(const char* key) {
    // Noted before the lookup and whatever the outcome, so a caller that handles the value itself
    // also marks it as known.
    read_.insert(QString::fromLatin1(key));
    if (!object_.is_object()) return nullptr;
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

std::optional<int> DesignFields::integer(const char* key, int low, int high) {
    const nlohmann::ordered_json* v = member(key);
    if (!v) return std::nullopt;
    // A number written 5.0 is not an integer here and is refused. The range is checked as long
    // long before narrowing, so 3000000000 is refused instead of wrapping into an int.
    if (v->is_number_integer()) {
        const auto n = v->get<long long>();
        if (n >= low && n <= high) return int(n);
    }
    refuse(QStringLiteral("%1 must be a whole number from %2 to %3.").arg(name(key)).arg(low).arg(high));
    return std::nullopt;
}

std::optional<bool> DesignFields::flag(const char* key) {
    const nlohmann::ordered_json* v = member(key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    refuse(QStringLiteral("%1 must be true or false.").arg(name(key)));
    return std::nullopt;
}

std::optional<QString> DesignFields::choice(const char* key, const QStringList& options) {
    const nlohmann::ordered_json* v = member(key);
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>());
        // The match is exact: "small" is refused where "Small" is offered.
        if (options.contains(text)) return text;
    }
    refuse(QStringLiteral("%1 must be one of: %2.").arg(name(key), options.join(", ")));
    return std::nullopt;
}

std::optional<QString> DesignFields::colour(const char* key) {
    const nlohmann::ordered_json* v = member(key);
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>());
        if (is_hex_colour(text)) return text;
    }
    refuse(QStringLiteral("%1 must be a colour written #rrggbb.").arg(name(key)));
    return std::nullopt;
}

std::optional<std::optional<QString>> DesignFields::picture(const char* key, const QString& app_dir) {
    const nlohmann::ordered_json* v = member(key);
    if (!v) return std::nullopt;
    // The outer optional is set and the inner one empty, which tells "no picture" apart from an
    // absent or refused member.
    if (v->is_null()) return std::optional<QString>();
    // picture_ref_path has checked that "picture" is a text.
    const std::optional<QString> path = picture_ref_path(app_dir, *v);
    // The checks look at the text as stored, not at the resolved path, so the verdict does not
    // depend on app_dir. A reference without a "picture" text, such as one with "png" alone,
    // leaves this empty and is refused.
    const QString text = path ? QString::fromStdString(v->at("picture").get<std::string>()) : QString();
    if (!text.isEmpty() && text.size() <= MAX_TEXT_LENGTH && !text.contains(QChar(0))) return path;
    refuse(QStringLiteral("%1 must be a picture or null.").arg(name(key)));
    return std::nullopt;
}

QString DesignFields::finish() {
    // An unknown member becomes the error only if nothing was refused before it. A value that is
    // not an object was already refused in the constructor.
    if (object_.is_object())
        for (const auto& [key, value] : object_.items())
            if (!read_.contains(QString::fromStdString(key)))
                refuse(QStringLiteral("%1 is not a setting of this design.").arg(name(key.c_str())));
    return error_;
}

bool is_hex_colour(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return hex.match(text).hasMatch();
}

nlohmann::ordered_json picture_or_null(const QString& app_dir, const std::optional<QString>& path) {
    // An unset path and an empty one are both written as null, which picture() reads back as no
    // picture.
    if (!path || path->isEmpty()) return nullptr;
    return picture_ref(app_dir, *path);
}

}  // namespace tarrowind
