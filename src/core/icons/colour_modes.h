#pragma once
// The tank icon builder's colour modes: the forty built-in modes with their default values, and how a
// mode name resolves to one column's values once the user's presets are laid over the built-in ones.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/settings/file_manager.h"

namespace tarrowind {

struct BuiltinMode {
    QString name;
    ColumnSliders sliders;  // per cent; 100 means unchanged
    Rgb dark_rgb, light_rgb;
};

// In menu order. Every built-in mode has 100 for all four image adjustments.
extern const std::vector<BuiltinMode> _BUILTIN_MODES;
const BuiltinMode* find_builtin_mode(const QString& name);

// The built-in names in table order, then the user presets' names that are not built in, in store order.
QStringList all_modes(const OrderedJson& user_presets);

// What applying a mode puts into a column. Colours are absent when the column keeps its own.
struct ResolvedMode {
    ColumnSliders sliders;
    AdjustmentValues adjustments;
    std::optional<Rgb> dark, light;
};

// Lays the user preset of `name` (if any) over the built-in record of that name (if any), key by key.
// Absent when the name is neither built in nor saved. `premium` picks the column's colour defaults.
std::optional<ResolvedMode> resolve_mode(const QString& name, const OrderedJson& user_presets, bool premium);

}  // namespace tarrowind
