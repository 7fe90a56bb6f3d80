#pragma once
// The tank icon builder's colour modes: the forty built-in modes with their default values, and how a
// mode name resolves to one column's values once the user's presets are laid over the built-in ones.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/settings/column_params.h"
#include "core/settings/file_manager.h"

namespace tarrowind {

struct BuiltinMode {
    QString name;
    ColumnStrengths strengths;  // per cent; 100 means unchanged
    Rgb dark_rgb, light_rgb;
};

// In menu order. Every built-in mode has 100 for all four image adjustments.
extern const std::vector<BuiltinMode> BUILTIN_MODES;
const BuiltinMode* find_builtin_mode(const QString& name);

// The built-in names in table order, then the user presets' names that are not built in, in store order.
QStringList all_modes(const ModePresets& user_presets);

// The column with the mode `name` applied: the user preset of that name (if any) laid over the
// built-in record of that name (if any), key by key, gives the strengths and adjustments (defaults for
// keys neither has) and, where it has them, the colours; otherwise the column keeps its colours. Absent
// when the name is neither built in nor saved. `premium` picks the colour defaults of a preset that lacks
// one of its colours.
std::optional<ColumnParams> resolve_mode(const QString& name, const ModePresets& user_presets,
                                         const ColumnParams& column, bool premium);

}  // namespace tarrowind
