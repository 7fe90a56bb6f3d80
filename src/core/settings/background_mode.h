#pragma once
// The background a tank icon is rendered over, and its one table of names: the name is what the settings
// document stores and what the command line and the tab show for the mode.

#include <QString>
#include <array>

namespace tarrowind {

enum class BackgroundMode { None, Nation, Tier, Type, User };

struct BackgroundModeRow {
    BackgroundMode mode;
    const char* name;
};

inline constexpr std::array<BackgroundModeRow, 5> BACKGROUND_MODES{{
    {BackgroundMode::None, "none"},
    {BackgroundMode::Nation, "nation"},
    {BackgroundMode::Tier, "tier"},
    {BackgroundMode::Type, "type"},
    {BackgroundMode::User, "user"},
}};

inline QString background_mode_name(BackgroundMode mode) {
    for (const BackgroundModeRow& row : BACKGROUND_MODES)
        if (row.mode == mode) return QString::fromLatin1(row.name);
    return QStringLiteral("none");
}

// A name the table does not hold (a hand-edited or damaged document) reads as no background.
inline BackgroundMode background_mode_from_name(const QString& name) {
    for (const BackgroundModeRow& row : BACKGROUND_MODES)
        if (name == QLatin1String(row.name)) return row.mode;
    return BackgroundMode::None;
}

}  // namespace tarrowind
