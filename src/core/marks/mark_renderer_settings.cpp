/*
 * Gives access to the settings by field name through one table that pairs names with member
 * pointers. get and set look the name up and then visit the pointer, whose type tells which kind
 * of value the field holds. The JSON reader is built on the same pair: it converts a member to a
 * Value, and set decides whether the kind fits. A new field therefore needs a row in the table
 * before any by-name access can reach it.
 */
#include "core/marks/mark_renderer_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/support/json_writer.h"

namespace tarrowind {

namespace {

using Field = std::variant<std::optional<QString> MarkSettings::*, int MarkSettings::*, bool MarkSettings::*,
                           QString MarkSettings::*>;

// The member pointer is not tied to a record, so one constant table serves all of them.
struct NamedField {
    const char* name;
    Field member;
};

// One row per field, in declaration order; the single table behind every by-name access.
const NamedField FIELDS[] = {
    {"stripe_position", &MarkSettings::stripe_position},
    {"stripe_height", &MarkSettings::stripe_height},
    {"stripe_width", &MarkSettings::stripe_width},
    {"stripe_color_val", &MarkSettings::stripe_color_val},
    {"stripe_border_color_val", &MarkSettings::stripe_border_color_val},
    {"stripe_border_size", &MarkSettings::stripe_border_size},
    {"stripe_image_path", &MarkSettings::stripe_image_path},
    {"use_stripe_image", &MarkSettings::use_stripe_image},
    {"shape_type", &MarkSettings::shape_type},
    {"shape_size", &MarkSettings::shape_size},
    {"shape_color_val", &MarkSettings::shape_color_val},
    {"shape_border_color_val", &MarkSettings::shape_border_color_val},
    {"shape_border_size", &MarkSettings::shape_border_size},
    {"shape_image_path", &MarkSettings::shape_image_path},
    {"retain_aspect_ratio", &MarkSettings::retain_aspect_ratio},
    {"enable_image", &MarkSettings::enable_image},
    {"bg_color_val", &MarkSettings::bg_color_val},
    {"use_transparent_bg", &MarkSettings::use_transparent_bg},
    {"bg_image_path", &MarkSettings::bg_image_path},
    {"use_bg_image", &MarkSettings::use_bg_image},
    {"dirt_intensity", &MarkSettings::dirt_intensity},
    {"texture_image_path", &MarkSettings::texture_image_path},
    {"apply_dirt_effect", &MarkSettings::apply_dirt_effect},
    {"wear_intensity", &MarkSettings::wear_intensity},
    {"wear_texture_path", &MarkSettings::wear_texture_path},
    {"apply_wear_effect_var", &MarkSettings::apply_wear_effect_var},
};

// The comparison is exact, including case. The result points into the static table, so it stays
// valid and must not be freed.
const NamedField* find_field(const QString& name) {
    for (const NamedField& f : FIELDS)
        if (name == QLatin1String(f.name)) return &f;
    return nullptr;
}

// Merges several lambdas into one visitor. In get and set the lambda for optional texts is not a
// template, so overload resolution prefers it to the generic one for that pointer type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

// The list is built on the first call and shared afterwards; initialisation of a local static is
// thread-safe.
const QStringList& MarkSettings::field_names() {
    static const QStringList names = [] {
        QStringList list;
        for (const NamedField& f : FIELDS) list << QString::fromLatin1(f.name);
        return list;
    }();
    return names;
}

std::optional<MarkSettings::Value> MarkSettings::get(const QString& name) const {
    const NamedField* field = find_field(name);
    // An empty optional means an unknown name, which is different from monostate, the value of a
    // known text that is absent.
    if (!field) return std::nullopt;
    return std::visit(Overloaded{[this](std::optional<QString> MarkSettings::*m) -> Value {
                                     if (!(this->*m)) return std::monostate{};
                                     return *(this->*m);
                                 },
                                 [this](auto m) -> Value { return this->*m; }},
                      field->member);
}

// The fallback covers unknown names alone. An optional text that is absent still comes back as
// monostate, so callers have to test the kind before they take a QString.
MarkSettings::Value MarkSettings::get(const QString& name, const Value& fallback) const {
    return get(name).value_or(fallback);
}

bool MarkSettings::set(const QString& name, const Value& value) {
    const NamedField* field = find_field(name);
    if (!field) return false;
    return std::visit(Overloaded{[&](std::optional<QString> MarkSettings::*m) {
                                     if (std::holds_alternative<std::monostate>(value)) {
                                         (this->*m).reset();
                                         return true;
                                     }
                                     // The kind is tested before the assignment, so a refused
                                     // value leaves the field as it was.
                                     if (!std::holds_alternative<QString>(value)) return false;
                                     this->*m = std::get<QString>(value);
                                     return true;
                                 },
                                 [&](auto m) {
                                     using T = std::remove_reference_t<decltype(this->*m)>;
                                     // The kinds must match exactly, with no conversion: a flag is
                                     // refused for an integer field and an integer for a flag.
                                     // Monostate fails here too, which keeps these fields from
                                     // becoming absent.
                                     if (!std::holds_alternative<T>(value)) return false;
                                     this->*m = std::get<T>(value);
                                     return true;
                                 }},
                      field->member);
}

// The texts are also matched by the renderer: create_image compares with "No Shape", and
// draw_shape compares the plain names and reads the number before "-Point Star". A changed
// spelling has to be changed there as well.
const QStringList& mark_shape_names() {
    static const QStringList names = {"No Shape",     "Circle",       "Square",
                                      "4-Point Star", "5-Point Star", "6-Point Star",
                                      "7-Point Star", "8-Point Star", "Diamond"};
    return names;
}

// Stops at the first error. Members handled before it are already in result.settings, so the
// record is complete only when ok() is true.
MarkSettingsParseResult mark_settings_from_json(const QByteArray& json) {
    MarkSettingsParseResult result;
    JsonReadResult read = read_json(json);
    if (!read.doc) {
        result.error = QString("Malformed JSON: %1").arg(read.error);
        return result;
    }
    const nlohmann::ordered_json& doc = *read.doc;
    if (!doc.is_object()) {
        result.error = "The settings must be a JSON object whose members are setting names.";
        return result;
    }
    for (const auto& [key, value] : doc.items()) {
        const QString name = QString::fromStdString(key);
        // The current value serves two ends: it shows that the name exists, and its kind tells
        // below whether a fraction-style number may be taken as an integer.
        const std::optional<MarkSettings::Value> current = result.settings.get(name);
        if (!current) {
            result.error = QString("Unknown setting '%1'.").arg(name);
            return result;
        }
        MarkSettings::Value parsed;
        if (value.is_null()) {
            parsed = std::monostate{};
        } else if (value.is_boolean()) {
            parsed = value.get<bool>();
        } else if (value.is_number_integer()) {
            const auto n = value.get<long long>();
            // Tested before the narrowing cast, so 3000000000 is reported and not cut down to
            // another number.
            if (n < INT32_MIN || n > INT32_MAX) {
                result.error = QString("Setting '%1' is out of range.").arg(name);
                return result;
            }
            parsed = static_cast<int>(n);
        } else if (value.is_number_float() && std::holds_alternative<int>(*current)) {
            // A whole number written as 35.0 still names an integer setting.
            const double d = value.get<double>();
            // 35.0 passes and becomes 35, while 35.5 is refused. The range test comes before the
            // cast because converting a double that does not fit in an int is undefined.
            if (d != std::trunc(d) || std::fabs(d) > INT32_MAX) {
                result.error = QString("Setting '%1' must be a whole number.").arg(name);
                return result;
            }
            parsed = static_cast<int>(d);
        } else if (value.is_string()) {
            parsed = QString::fromStdString(value.get<std::string>());
        } else {
            // Reached by arrays, objects, and numbers with a decimal point given for a setting
            // that is not an integer.
            result.error = QString("Setting '%1' has a value of the wrong kind.").arg(name);
            return result;
        }
        // Mismatches that depend on the field end up here, such as null for stripe_width or a
        // number for shape_type.
        if (!result.settings.set(name, parsed)) {
            result.error = QString("Setting '%1' has a value of the wrong kind.").arg(name);
            return result;
        }
    }
    return result;
}

}  // namespace tarrowind
