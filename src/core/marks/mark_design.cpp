/*
 * Turns the settings of three mark levels into a design's JSON and back, and checks a design
 * without keeping it. Writing walks the field names and lets the type held by each value choose
 * its JSON form. Reading walks the same names but chooses a rule by field name first and by the
 * type of the default value second. Refusals gather in one DesignFields object per mark and are
 * passed up to the top one, which ends the loop. A refused design gives back default marks with
 * the error, not a partly read set.
 */
#include "core/marks/mark_design.h"

#include "core/support/design_fields.h"

namespace tarrowind {

namespace {

using DesignJson = nlohmann::ordered_json;

// `field` must match the MarkSettings name exactly: read_field looks whole numbers up here and
// skips a field that has no row.
struct Range {
    const char* field;
    int low, high;
};
// The creator's slider ranges.
constexpr Range RANGES[] = {
    {"stripe_height", 0, 260},  {"stripe_width", 0, 86},      {"stripe_border_size", 0, 10},
    {"shape_size", 10, 55},     {"shape_border_size", 0, 10}, {"dirt_intensity", 0, 100},
    {"wear_intensity", 0, 100},
};

// Which stripe positions a level's selector offers; level 3 has none.
QStringList positions_of(int level) {
    if (level == 1) return {"left", "middle", "right"};
    if (level == 2) return {"left_middle", "middle_right", "left_right"};
    // The empty list also tells read_field that null is the one value allowed.
    return {};
}

// The suffix matters: bg_image_path is a picture, while use_bg_image is a flag.
bool is_picture_field(const QString& name) {
    return name.endsWith("_path");
}

DesignJson mark_to_json(const QString& app_dir, const MarkSettings& s) {
    DesignJson out = DesignJson::object();
    for (const QString& name : MarkSettings::field_names()) {
        const std::string key = name.toStdString();
        // The name comes from field_names(), so get() has a value to dereference. An absent
        // optional text arrives as monostate and is written as null.
        const MarkSettings::Value value = *s.get(name);
        if (const auto* text = std::get_if<QString>(&value))
            out[key] =
                is_picture_field(name) ? picture_or_null(app_dir, *text) : DesignJson(text->toStdString());
        else if (const auto* number = std::get_if<int>(&value))
            out[key] = *number;
        else if (const auto* on = std::get_if<bool>(&value))
            out[key] = *on;
        else
            out[key] = nullptr;
    }
    return out;
}

// One field of level `level` read into `s`; a refusal stays in `f`.
void read_field(DesignFields& f, const QString& app_dir, int level, const QString& name, MarkSettings& s) {
    const QByteArray key = name.toLatin1();
    // Still the default at this point, and its type picks the branch: bg_image_path holds a text,
    // the other picture paths start absent.
    const MarkSettings::Value current = *s.get(name);
    if (name == "stripe_position") {
        const DesignJson* v = f.member(key.constData());
        if (!v || v->is_null()) {
            s.stripe_position.reset();
            return;
        }
        // A value that is not a string becomes an empty text, which is in no list, so it is
        // refused like an unknown word. "left" passes for level 1 but not for level 2.
        const QStringList options = positions_of(level);
        const QString text = v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
        if (options.contains(text))
            s.stripe_position = text;
        else if (options.isEmpty())
            f.refuse(QStringLiteral("'stripe_position' of mark 3 must be null: it has every stripe."));
        else
            f.refuse(QStringLiteral("'stripe_position' of mark %1 must be one of: %2.")
                         .arg(level)
                         .arg(options.join(", ")));
    } else if (is_picture_field(name)) {
        // Two layers of optional: an empty outer one leaves the field alone, an empty inner one
        // means no picture.
        const auto path = f.picture(key.constData(), app_dir);
        if (!path) return;
        if (*path)
            s.set(name, **path);
        else if (std::holds_alternative<QString>(current))
            s.set(name, QString());  // the background picture's "none" is an empty path
        else
            s.set(name, std::monostate{});
    } else if (name == "shape_type") {
        // Must come before the general text branch, which would read the shape name as a colour.
        if (const auto shape = f.choice(key.constData(), mark_shape_names())) s.shape_type = *shape;
    } else if (std::holds_alternative<QString>(current)) {
        if (const auto colour = f.colour(key.constData())) s.set(name, *colour);
    } else if (std::holds_alternative<bool>(current)) {
        if (const auto on = f.flag(key.constData())) s.set(name, *on);
    } else {
        for (const Range& r : RANGES)
            if (name == QLatin1String(r.field))
                if (const auto number = f.integer(key.constData(), r.low, r.high)) s.set(name, *number);
    }
}

}  // namespace

DesignJson moe_design_to_json(const QString& app_dir, const MarkSet& marks) {
    DesignJson list = DesignJson::array();
    for (const MarkSettings& s : marks) list.push_back(mark_to_json(app_dir, s));
    // The inner braces form a name and value pair, which makes the result an object rather than an
    // array.
    return {{"marks", std::move(list)}};
}

MoeDesignRead moe_design_from_json(const QString& app_dir, const DesignJson& design) {
    MoeDesignRead out;
    DesignFields top(design, {});
    const DesignJson* marks = top.member("marks");
    if (!marks || !marks->is_array() || marks->size() != out.marks.size())
        top.refuse(QStringLiteral("'marks' must list the three mark levels."));
    // finish() is asked first, so `marks` is not dereferenced when it is missing or has the wrong
    // size.
    for (size_t i = 0; top.finish().isEmpty() && i < out.marks.size(); ++i) {
        const int level = int(i) + 1;
        DesignFields f((*marks)[i], QStringLiteral("mark %1").arg(level));
        for (const QString& name : MarkSettings::field_names())
            read_field(f, app_dir, level, name, out.marks[i]);
        top.refuse(f.finish());
    }
    out.error = top.finish();
    // Drops the marks read before the refusal.
    if (!out.error.isEmpty()) out.marks = {};
    return out;
}

QString check_moe_design(const DesignJson& design) {
    // The application folder can be empty because the resolved paths are thrown away and only the
    // error is kept.
    return moe_design_from_json(QString(), design).error;
}

}  // namespace tarrowind
