// The smaller sections of the settings document: migration colours, image adjustments, Type Creator
// presets, web API settings, and the background-set folder listing.

#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>

#include "core/settings/file_manager.h"
#include "core/settings/file_manager_tables.h"
#include "core/support/file_read.h"
#include "core/support/json_writer.h"

namespace tarrowind {

// Reads and writes several independent sections of the settings document, looks up default colours
// by preset name, and lists the subfolders of a folder. Each save reads the current document,
// replaces or edits its own section and writes the whole document back, so the other sections
// survive. Loading is tolerant: values of the wrong kind become defaults or absent entries. The
// Type Creator presets are edited in memory through TypeCreatorPresets, and those edits reach the
// file when save_type_creator_presets is called.
ModePresetColours mode_preset_colours(const std::string& preset_name) {
    // Built once, on the first call. Names match exactly, case included: "LT" is found, while "lt"
    // gets the fallback colours.
    static const std::map<std::string, ModePresetColours> table = {
        {"none", {{60, 40, 0}, {255, 215, 0}}},
        {"grayscale", {{40, 40, 40}, {200, 200, 200}}},
        {"gold", {{60, 40, 0}, {255, 215, 0}}},
        {"silver", {{100, 100, 110}, {220, 220, 230}}},
        {"bronze", {{80, 50, 20}, {205, 127, 50}}},
        {"copper", {{100, 50, 20}, {184, 115, 51}}},
        {"steel", {{50, 55, 70}, {160, 175, 200}}},
        {"LT", {{20, 60, 20}, {120, 210, 120}}},
        {"MT", {{20, 50, 80}, {100, 180, 230}}},
        {"HT", {{80, 20, 20}, {230, 120, 120}}},
        {"TD", {{50, 50, 20}, {190, 185, 100}}},
        {"SPG", {{60, 30, 80}, {185, 130, 210}}},
        {"platinum", {{90, 90, 100}, {230, 235, 240}}},
        {"rose_gold", {{150, 80, 70}, {255, 182, 160}}},
        {"gunmetal", {{40, 45, 50}, {120, 130, 145}}},
        {"chrome", {{80, 80, 90}, {235, 240, 245}}},
        {"titanium", {{60, 65, 75}, {170, 180, 195}}},
        {"wheeled", {{20, 60, 20}, {120, 210, 120}}},
        {"collector", {{100, 70, 10}, {220, 185, 80}}},
        {"camouflage", {{30, 50, 20}, {130, 160, 80}}},
        {"rose_gold_dream", {{160, 80, 90}, {255, 175, 180}}},
        {"platinum_luxe", {{85, 88, 100}, {235, 238, 245}}},
        {"iridescent_fantasy", {{70, 50, 100}, {180, 200, 255}}},
        {"emerald_shine", {{15, 80, 40}, {80, 200, 120}}},
        {"amethyst_aura", {{70, 30, 90}, {200, 130, 220}}},
        {"ruby_radiance", {{120, 15, 25}, {220, 60, 70}}},
        {"sapphire_sparkle", {{15, 40, 120}, {80, 150, 230}}},
        {"onyx_obsidian", {{20, 20, 30}, {80, 85, 100}}},
        {"mystic_silver", {{80, 85, 95}, {210, 218, 230}}},
        {"deep_space", {{10, 15, 40}, {60, 80, 140}}},
        {"metal_dull", {{55, 58, 65}, {140, 145, 155}}},
        {"metal_shiny", {{70, 72, 80}, {230, 235, 240}}},
        {"plastic", {{80, 80, 90}, {200, 200, 210}}},
        {"stone", {{60, 58, 55}, {150, 145, 138}}},
        {"concrete", {{58, 56, 53}, {145, 140, 133}}},
        {"rust", {{100, 40, 15}, {200, 90, 50}}},
        {"carbon_fibre", {{15, 15, 20}, {60, 65, 75}}},
        {"aged_brass", {{80, 65, 20}, {185, 155, 65}}},
    };
    const auto it = table.find(preset_name);
    return it == table.end() ? FALLBACK_COLOURS : it->second;
}

// ---- image adjustments ---------------------------------------------------------------------------

namespace {

// A missing key and a value that is not a number, such as "80" in quotes, both read as 100.
// Fractions are cut off, so 99.9 gives 99.
int adjustment_value(const OrderedJson& section, const char* key) {
    const auto it = section.find(key);
    if (it == section.end() || !it->is_number()) return 100;
    // A hand-edited value may lie outside an int; it is held at the bounds configurations use.
    return static_cast<int>(std::clamp(it->get<double>(), -1e9, 1e9));
}

// The order must match CONFIG_ADJ_KEYS, because load and save pair the two by index: position 5 is
// silver.contrast here and "silver_adj_contrast" there. A key added to that list needs a field
// here too, since the loops run over the keys. The pointers refer into `v`, which must outlive
// them.
std::array<int*, 8> adjustment_fields(ImageAdjustments& v) {
    return {&v.gold.brightness,   &v.gold.contrast,   &v.gold.saturation,   &v.gold.sharpness,
            &v.silver.brightness, &v.silver.contrast, &v.silver.saturation, &v.silver.sharpness};
}

}  // namespace

ImageAdjustments load_image_adjustments(const QString& app_dir, Interaction& ui) {
    ImageAdjustments values;
    const DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return values;
    }
    // A missing section becomes an empty object, and in a section of another kind no key is found,
    // so either way all eight values read as 100.
    const OrderedJson section = load.doc->value("image_adjustments", OrderedJson::object());
    const auto fields = adjustment_fields(values);
    for (size_t i = 0; i < CONFIG_ADJ_KEYS.size(); ++i)
        *fields[i] = adjustment_value(section, CONFIG_ADJ_KEYS[i]);
    return values;
}

bool save_image_adjustments(const QString& app_dir, const ImageAdjustments& values, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return false;
    }
    // adjustment_fields hands out writable pointers and so cannot take the const argument; the
    // copy is just read from.
    ImageAdjustments copy = values;
    const auto fields = adjustment_fields(copy);
    // The section is built anew and replaces the stored one, so members other than the eight keys
    // are not carried over.
    OrderedJson section = OrderedJson::object();
    for (size_t i = 0; i < CONFIG_ADJ_KEYS.size(); ++i) section[CONFIG_ADJ_KEYS[i]] = *fields[i];
    (*load.doc)["image_adjustments"] = std::move(section);
    return _save_data_file(app_dir, *load.doc, ui);
}

// ---- Type Creator presets ------------------------------------------------------------------------

OrderedJson type_colours_to_json(const TypeCreatorColours& colours) {
    // Null holds the place of a type without a colour. The position in the array is what ties a
    // colour to its type, so leaving such entries out would shift the later ones.
    OrderedJson colors = OrderedJson::array();
    for (const auto& choice : colours) {
        if (choice)
            colors.push_back({choice->r, choice->g, choice->b});
        else
            colors.push_back(nullptr);
    }
    return colors;
}

TypeCreatorColours type_colours_from_json(const OrderedJson& colors) {
    TypeCreatorColours colours;
    if (!colors.is_array()) return colours;
    // Surplus entries are ignored and a short array leaves the remaining types absent. A bad entry
    // is skipped without moving the others: in [null, [1, 2], [9, 9, 9]] the third entry still
    // belongs to index 2.
    for (int i = 0; i < TYPE_CREATOR_COLOUR_COUNT && i < static_cast<int>(colors.size()); ++i) {
        const auto& entry = colors[i];
        if (!entry.is_array() || entry.size() != 3) continue;
        // Checked before component() runs, because get<double> throws on a value that is not a
        // number.
        if (!std::all_of(entry.begin(), entry.end(), [](const auto& v) { return v.is_number(); })) continue;
        auto component = [&](int k) {
            return static_cast<int>(std::clamp(entry[k].template get<double>(), 0.0, 255.0));
        };
        colours[i] = Rgb{component(0), component(1), component(2)};
    }
    return colours;
}

namespace {

// The entry's name; absent for entries without a text name (hand-edited files).
std::optional<QString> preset_name(const OrderedJson& preset) {
    // An absent name compares unequal to every QString, the empty one included, so the lookups
    // below pass over such entries and remove() keeps them.
    if (!preset.is_object()) return std::nullopt;
    const auto it = preset.find("name");
    if (it == preset.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// doc_ is set by every constructor and is not null afterwards; the other members dereference it
// without a check.
TypeCreatorPresets::TypeCreatorPresets() : doc_(std::make_unique<Document>()) {}
// A deep copy: editing one object does not change the other.
TypeCreatorPresets::TypeCreatorPresets(const TypeCreatorPresets& other)
    : doc_(std::make_unique<Document>(*other.doc_)) {}
TypeCreatorPresets& TypeCreatorPresets::operator=(const TypeCreatorPresets& other) {
    if (this != &other) *doc_ = *other.doc_;
    return *this;
}
// Takes the contents, not the pointer, so the source keeps a Document of its own and can still be
// destroyed, assigned to or filled again.
TypeCreatorPresets::TypeCreatorPresets(TypeCreatorPresets&& other) noexcept
    : doc_(std::make_unique<Document>(std::move(*other.doc_))) {}
TypeCreatorPresets& TypeCreatorPresets::operator=(TypeCreatorPresets&& other) noexcept {
    doc_->array = std::move(other.doc_->array);
    return *this;
}
// Defined here because unique_ptr needs the complete Document type to delete it, and that type is
// defined in the internal tables header.
TypeCreatorPresets::~TypeCreatorPresets() = default;

// Names come in stored order, and a name stored twice is listed twice.
QStringList TypeCreatorPresets::names() const {
    QStringList names;
    for (const auto& preset : doc_->array)
        if (const std::optional<QString> name = preset_name(preset)) names << *name;
    return names;
}

// The first entry of that name wins. An absent result means there is no such preset; a preset
// without usable "colors" gives a set in which each colour is absent.
std::optional<TypeCreatorColours> TypeCreatorPresets::colours(const QString& name) const {
    for (const auto& preset : doc_->array) {
        if (preset_name(preset) != name) continue;
        const auto it = preset.find("colors");
        return type_colours_from_json(it == preset.end() ? OrderedJson() : *it);
    }
    return std::nullopt;
}

// Removing first means the preset moves to the end and replaces every entry of that name. Other
// members of the old entry are lost, whereas set_colours keeps them and the entry's place.
void TypeCreatorPresets::put(const QString& name, const TypeCreatorColours& colours) {
    remove(name);
    // The list of two pairs that each start with text becomes a JSON object, not an array of
    // arrays.
    doc_->array.push_back({{"name", name.toStdString()}, {"colors", type_colours_to_json(colours)}});
}

// Changes the first entry of that name in place and returns false without adding anything when
// there is none.
bool TypeCreatorPresets::set_colours(const QString& name, const TypeCreatorColours& colours) {
    for (auto& preset : doc_->array) {
        if (preset_name(preset) != name) continue;
        preset["colors"] = type_colours_to_json(colours);
        return true;
    }
    return false;
}

void TypeCreatorPresets::remove(const QString& name) {
    // The entries to keep are moved into a new array, which then replaces the old one. This drops
    // all duplicates of the name in one pass and preserves the order of the rest.
    OrderedJson kept = OrderedJson::array();
    for (auto& preset : doc_->array)
        if (preset_name(preset) != name) kept.push_back(std::move(preset));
    doc_->array = std::move(kept);
}

// Counts entries without a usable name too, so it can be larger than the number of names().
int TypeCreatorPresets::size() const {
    return static_cast<int>(doc_->array.size());
}

TypeCreatorPresets load_type_creator_presets(const QString& app_dir, Interaction& ui) {
    TypeCreatorPresets presets;
    const DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return presets;
    }
    // `load` is const, so operator[] cannot insert a missing member and needs the key to exist;
    // this relies on the loader returning a document with its collections in place.
    const OrderedJson& stored = (*load.doc)["type_creator_presets"];
    if (stored.is_array()) presets.document().array = stored;
    return presets;
}

bool save_type_creator_presets(const QString& app_dir, const TypeCreatorPresets& presets, Interaction& ui) {
    // The document is read again instead of kept from loading, so changes made to other sections
    // in the meantime are not undone. The presets array itself is replaced whole.
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return false;
    }
    (*load.doc)["type_creator_presets"] = presets.document().array;
    return _save_data_file(app_dir, *load.doc, ui);
}

// ---- web API settings ----------------------------------------------------------------------------

WebApiSettings load_web_api_settings(const QString& app_dir) {
    // Reads the file directly, not through _load_data_file, because there is no Interaction to
    // show a warning with. Each failure quietly returns the default settings.
    WebApiSettings settings;
    const FileRead file = read_regular_file(data_file_path(app_dir), MAX_JSON_FILE_BYTES);
    if (!file.ok()) return settings;
    const JsonReadResult parsed = read_json(file.bytes);
    if (!parsed.doc || !parsed.doc->is_object()) return settings;
    const auto section = parsed.doc->find("web_api");
    if (section == parsed.doc->end() || !section->is_object()) return settings;
    // Writes to `out` just when the member is text, so a missing or wrong member leaves the
    // default of that field.
    const auto text = [&](const char* key, QString& out) {
        const auto it = section->find(key);
        if (it != section->end() && it->is_string()) out = QString::fromStdString(it->get<std::string>());
    };
    text("host", settings.host);
    text("application_id", settings.application_id);
    return settings;
}

bool save_web_api_settings(const QString& app_dir, const WebApiSettings& settings, Interaction& ui) {
    DataFileLoad load = _load_data_file(app_dir, ui);
    if (!load.doc) {
        ui.error(QStringLiteral("Error"), QStringLiteral("Failed to read data file:\n") + load.error);
        return false;
    }
    // operator[] adds a missing section as null, which the next line turns into an object.
    OrderedJson& section = (*load.doc)["web_api"];
    if (!section.is_object()) section = OrderedJson::object();  // members beside these two are kept
    // Spaces around the values are dropped before storing, so " abc " is saved as "abc".
    section["host"] = settings.host.trimmed().toStdString();
    section["application_id"] = settings.application_id.trimmed().toStdString();
    return _save_data_file(app_dir, *load.doc, ui);
}

// ---- background sets -----------------------------------------------------------------------------

QStringList get_subfolders(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    // An empty path would make QDir mean the current directory and list unrelated folders. Hidden
    // and system folders are included on purpose of the filter, and sorting is left to the code
    // point order below.
    if (!folder.isEmpty() && dir.exists())
        names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    sort_by_code_point(names);
    // The list is never empty: with no subfolders its single entry is the NO_FOLDERS_FOUND text,
    // which callers must not take for a folder name.
    if (names.isEmpty()) names << NO_FOLDERS_FOUND;
    return names;
}

}  // namespace tarrowind
