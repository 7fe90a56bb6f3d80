/*
 * Holds the table of built-in colour modes and merges it with the user's saved presets. A mode
 * name is looked up in both places, and the resolver builds a column from the two finds, with a
 * different fallback for strengths, adjustments and colours. The table is constant and the
 * functions keep no state, so a result depends only on the arguments.
 */
#include "core/icons/colour_modes.h"

namespace tarrowind {

// Each row is the name, the strengths in the order intensity, brightness, contrast, saturation,
// sharpness, then the dark and the light colour. The values are positional: the 0 in "grayscale"
// is its saturation. Row order is also the order of the listed names, so moving a row moves its
// entry.
const std::vector<BuiltinMode> BUILTIN_MODES = {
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

// The match is exact, letter case included: "Gold" does not find "gold". The pointer leads into
// the table itself, so the caller must not free it; an unknown name gives null.
const BuiltinMode* find_builtin_mode(const QString& name) {
    for (const BuiltinMode& mode : BUILTIN_MODES) {
        if (mode.name == name) return &mode;
    }
    return nullptr;
}

// A preset that shares a built-in name is not listed twice, but it still takes effect when that
// name is resolved. Presets "gold" and "winter" add only "winter" to the list.
QStringList all_modes(const ModePresets& user_presets) {
    QStringList names;
    for (const BuiltinMode& mode : BUILTIN_MODES) names << mode.name;
    for (const ModePreset& preset : user_presets)
        if (!find_builtin_mode(preset.name)) names << preset.name;
    return names;
}

// Example: a saved "gold" that holds only a brightness of 180 gives strengths 48, 180, 110, 123,
// 200 and adjustments of 100. As it has no colours, the column keeps its current ones rather than
// taking the built-in gold.
std::optional<ColumnParams> resolve_mode(const QString& name, const ModePresets& user_presets,
                                         const ColumnParams& column, bool premium) {
    const BuiltinMode* builtin = find_builtin_mode(name);
    const ModePreset* saved = find_mode_preset(user_presets, name);
    if (!builtin && !saved) return std::nullopt;

    // Key by key: the saved value, else the built-in one, else the default of a column's fresh state.
    const ColumnStrengths fresh;
    const ColumnStrengths base = builtin ? builtin->strengths : fresh;
    // Tests whether the key is present, not its value, so a saved 0 counts and is not replaced by
    // the base.
    const auto pick = [&](std::optional<double> ModePreset::*key, double base_value) {
        return saved && (saved->*key) ? *(saved->*key) : base_value;
    };
    // Starting from a copy carries over whatever the mode does not set.
    ColumnParams result = column;
    result.mode = name;
    result.strengths = {
        pick(&ModePreset::intensity, base.intensity), pick(&ModePreset::brightness, base.brightness),
        pick(&ModePreset::contrast, base.contrast), pick(&ModePreset::saturation, base.saturation),
        pick(&ModePreset::sharpness, base.sharpness)};
    // The table has no adjustments, so a key the preset lacks falls straight to 100, whatever the
    // column held before.
    const auto adj = [&](std::optional<int> ModePreset::*key) {
        return saved ? (saved->*key).value_or(100) : 100;
    };
    result.adjustments = {adj(&ModePreset::adj_brightness), adj(&ModePreset::adj_contrast),
                          adj(&ModePreset::adj_saturation), adj(&ModePreset::adj_sharpness)};

    // Colours come from the user preset when it has them, from the built-in record when there is no user
    // preset, and otherwise the column keeps its own.
    const ColumnParams& defaults = column_defaults(premium);
    // The dark colour's flag decides for both colours. Once it is set, a colour without a value
    // takes the default of the premium or non-premium column, not the built-in mode's.
    if (saved && saved->has_dark_rgb) {
        result.dark = saved->dark_rgb.value_or(defaults.dark);
        result.light = saved->light_rgb.value_or(defaults.light);
    } else if (!saved) {
        // With no saved preset, builtin can't be null here, because a name found in neither place
        // has already returned.
        result.dark = builtin->dark_rgb;
        result.light = builtin->light_rgb;
    }
    return result;
}

}  // namespace tarrowind
