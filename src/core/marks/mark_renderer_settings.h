#pragma once
// The settings of one mark level and their access by field name. The MOE creator copies one control's
// value into several records by name, and the command line reads a record from a JSON object whose members
// are the field names.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace tarrowind {

struct MarkSettings {
    std::optional<QString> stripe_position;
    int stripe_height = 260;
    int stripe_width = 40;
    QString stripe_color_val = "#FF0000";
    QString stripe_border_color_val = "#000000";
    int stripe_border_size = 3;
    std::optional<QString> stripe_image_path;
    bool use_stripe_image = false;
    QString shape_type = "No Shape";
    int shape_size = 35;
    QString shape_color_val = "#0000FF";
    QString shape_border_color_val = "#000000";
    int shape_border_size = 2;
    std::optional<QString> shape_image_path;
    bool retain_aspect_ratio = true;
    bool enable_image = false;
    QString bg_color_val = "#FFFFFF";
    bool use_transparent_bg = false;
    QString bg_image_path;
    bool use_bg_image = false;
    int dirt_intensity = 0;
    std::optional<QString> texture_image_path;
    bool apply_dirt_effect = false;
    int wear_intensity = 0;
    std::optional<QString> wear_texture_path;
    bool apply_wear_effect_var = false;

    // A field's value: absent (monostate, only for the optional texts), an integer, a flag or a text.
    using Value = std::variant<std::monostate, int, bool, QString>;

    // The field names in declaration order.
    static const QStringList& field_names();
    // The field's value, or nothing when the record has no field of that name.
    std::optional<Value> get(const QString& name) const;
    // The field's value, or `fallback` when the record has no field of that name.
    Value get(const QString& name, const Value& fallback) const;
    // Assigns `value` to the named field. False (and nothing changed) for an unknown name or a value of
    // the wrong kind; integers, flags and plain texts cannot be made absent.
    bool set(const QString& name, const Value& value);

    friend bool operator==(const MarkSettings&, const MarkSettings&) = default;
};

// The shape names in the order the MOE creator offers them.
const QStringList& mark_shape_names();

struct MarkSettingsParseResult {
    MarkSettings settings;
    QString error;  // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads a JSON object whose members are field names; absent members keep the defaults, null makes an
// optional text absent. Malformed JSON, unknown members and values of the wrong kind are errors.
MarkSettingsParseResult mark_settings_from_json(const QByteArray& json);

}  // namespace tarrowind
