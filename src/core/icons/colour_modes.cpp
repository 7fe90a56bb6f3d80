#include "core/icons/colour_modes.h"

namespace tarrowind {

const std::vector<BuiltinMode> _BUILTIN_MODES = {
    {"none", {50, 100, 100, 100, 100}, {60, 40, 0}, {255, 215, 0}},
    {"gold", {48, 200, 110, 123, 200}, {60, 40, 0}, {255, 215, 0}},
    {"silver", {48, 180, 115, 20, 200}, {80, 80, 90}, {210, 215, 225}},
    {"bronze", {55, 165, 115, 120, 185}, {80, 50, 15}, {185, 130, 55}},
    {"copper", {55, 170, 112, 140, 180}, {100, 45, 10}, {215, 120, 65}},
    {"aged_copper", {60, 155, 118, 130, 175}, {30, 80, 65}, {80, 190, 155}},
    {"rose_gold", {50, 185, 108, 120, 195}, {145, 72, 62}, {232, 170, 148}},
    {"aged_brass", {60, 170, 120, 130, 160}, {80, 65, 20}, {185, 155, 65}},
    {"steel", {50, 165, 125, 25, 210}, {40, 52, 68}, {155, 175, 200}},
    {"chrome", {45, 205, 145, 12, 230}, {28, 28, 32}, {232, 236, 242}},
    {"platinum", {48, 195, 120, 8, 215}, {130, 135, 142}, {222, 226, 232}},
    {"titanium", {52, 150, 130, 22, 210}, {45, 52, 62}, {145, 162, 185}},
    {"gunmetal", {50, 138, 135, 18, 205}, {28, 33, 40}, {95, 108, 122}},
    {"nickel", {48, 178, 112, 12, 198}, {88, 92, 96}, {202, 206, 208}},
    {"pewter", {52, 145, 118, 18, 185}, {58, 62, 66}, {138, 142, 148}},
    {"iron", {55, 128, 128, 14, 195}, {32, 34, 38}, {108, 112, 118}},
    {"carbon_fibre", {62, 118, 155, 10, 225}, {12, 14, 16}, {58, 62, 68}},
    {"plastic_white", {38, 175, 105, 20, 145}, {155, 158, 165}, {242, 244, 248}},
    {"plastic_black", {45, 95, 132, 8, 158}, {8, 10, 12}, {58, 60, 65}},
    {"plastic_red", {45, 145, 115, 168, 158}, {125, 8, 8}, {245, 55, 55}},
    {"plastic_blue", {45, 142, 115, 158, 158}, {8, 28, 135}, {55, 108, 248}},
    {"plastic_green", {45, 142, 115, 155, 158}, {8, 92, 18}, {55, 215, 75}},
    {"plastic_yellow", {40, 160, 108, 165, 148}, {162, 132, 8}, {252, 232, 48}},
    {"plastic_orange", {42, 148, 112, 165, 152}, {155, 65, 8}, {252, 155, 30}},
    {"plastic_purple", {45, 138, 118, 158, 158}, {88, 18, 135}, {195, 82, 248}},
    {"emerald", {58, 162, 132, 188, 195}, {8, 85, 42}, {35, 205, 100}},
    {"sapphire", {58, 162, 132, 188, 195}, {8, 28, 125}, {45, 98, 238}},
    {"ruby", {58, 162, 135, 195, 195}, {125, 8, 18}, {235, 38, 55}},
    {"amethyst", {58, 162, 132, 182, 195}, {82, 18, 115}, {182, 78, 228}},
    {"topaz", {55, 178, 128, 175, 190}, {135, 95, 10}, {248, 208, 60}},
    {"obsidian", {58, 118, 148, 18, 205}, {12, 10, 18}, {62, 58, 78}},
    {"grayscale", {50, 150, 120, 0, 150}, {40, 40, 40}, {200, 200, 200}},
    {"matte_black", {50, 98, 122, 10, 142}, {6, 6, 8}, {42, 42, 45}},
    {"rust", {62, 155, 122, 165, 172}, {102, 35, 8}, {205, 98, 38}},
    {"stone", {55, 145, 118, 28, 178}, {72, 68, 65}, {172, 168, 162}},
    {"concrete", {55, 140, 122, 14, 182}, {82, 82, 82}, {175, 175, 175}},
    {"camouflage", {62, 138, 128, 125, 178}, {32, 55, 22}, {108, 142, 68}},
    {"wood", {58, 155, 118, 145, 168}, {72, 42, 14}, {182, 132, 62}},
    {"custom_premium", {48, 200, 110, 123, 200}, {60, 40, 0}, {255, 215, 0}},
    {"custom_non_premium", {48, 180, 115, 20, 200}, {80, 80, 90}, {210, 215, 225}},
};

const BuiltinMode* find_builtin_mode(const QString& name) {
    for (const BuiltinMode& mode : _BUILTIN_MODES) {
        if (mode.name == name) return &mode;
    }
    return nullptr;
}

QStringList all_modes(const OrderedJson& user_presets) {
    QStringList names;
    for (const BuiltinMode& mode : _BUILTIN_MODES) names << mode.name;
    if (user_presets.is_object()) {
        for (const auto& [key, value] : user_presets.items()) {
            const QString name = QString::fromStdString(key);
            if (!find_builtin_mode(name)) names << name;
        }
    }
    return names;
}

namespace {

double number_or(const OrderedJson& record, const char* key, double fallback) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}

std::optional<Rgb> colour_of(const OrderedJson& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array() || it->size() != 3) return std::nullopt;
    for (const auto& c : *it) {
        if (!c.is_number()) return std::nullopt;
    }
    return Rgb{(*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>()};
}

OrderedJson builtin_record(const BuiltinMode& mode) {
    const ColumnSliders& s = mode.sliders;
    return {{"intensity", s.intensity},
            {"brightness", s.brightness},
            {"contrast", s.contrast},
            {"saturation", s.saturation},
            {"sharpness", s.sharpness},
            {"adj_brightness", 100},
            {"adj_contrast", 100},
            {"adj_saturation", 100},
            {"adj_sharpness", 100},
            {"dark_rgb", {mode.dark_rgb.r, mode.dark_rgb.g, mode.dark_rgb.b}},
            {"light_rgb", {mode.light_rgb.r, mode.light_rgb.g, mode.light_rgb.b}}};
}

}  // namespace

std::optional<ResolvedMode> resolve_mode(const QString& name, const OrderedJson& user_presets, bool premium) {
    const BuiltinMode* builtin = find_builtin_mode(name);
    const std::string key = name.toStdString();
    const OrderedJson* saved = nullptr;
    if (user_presets.is_object() && user_presets.contains(key) && user_presets[key].is_object())
        saved = &user_presets[key];

    OrderedJson preset = builtin ? builtin_record(*builtin) : OrderedJson::object();
    if (saved) {
        for (const auto& [k, v] : saved->items()) preset[k] = v;
    }
    if (preset.empty()) return std::nullopt;

    ResolvedMode mode;
    mode.sliders = {number_or(preset, "intensity", 48), number_or(preset, "brightness", 200),
                    number_or(preset, "contrast", 110), number_or(preset, "saturation", 123),
                    number_or(preset, "sharpness", 200)};
    mode.adjustments = {static_cast<int>(number_or(preset, "adj_brightness", 100)),
                        static_cast<int>(number_or(preset, "adj_contrast", 100)),
                        static_cast<int>(number_or(preset, "adj_saturation", 100)),
                        static_cast<int>(number_or(preset, "adj_sharpness", 100))};

    // Colours come from the user preset when it has them, from the built-in record when there is no user
    // preset, and otherwise the column keeps its own.
    const OrderedJson* colour_source = nullptr;
    if (saved && saved->contains("dark_rgb")) colour_source = saved;
    else if (!saved && builtin) colour_source = &preset;
    if (colour_source) {
        const Rgb dark_default = premium ? Rgb{60, 40, 0} : Rgb{100, 100, 110};
        const Rgb light_default = premium ? Rgb{255, 215, 0} : Rgb{220, 220, 230};
        mode.dark = colour_of(*colour_source, "dark_rgb").value_or(dark_default);
        mode.light = colour_of(*colour_source, "light_rgb").value_or(light_default);
    }
    return mode;
}

}  // namespace tarrowind
