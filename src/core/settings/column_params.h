#pragma once
// One column of the tank icon builder: the parameters with which the premium or the non-premium variant
// of an icon is recoloured. The tab shows them, configurations and mode presets store them, the batch and
// the command line render with them; the recolour filter takes them through `recolour_params`
// (core/icons/column_recolour.h). The type lives with the settings store because the store is the lowest
// level that holds columns.

#include <QString>

#include "core/image/image.h"

namespace tarrowind {

// The five filter strengths: slider positions in per cent, 100 leaving the picture unchanged (Intensity
// 0 to 200, the others 0 to 400). They may have a fractional part. The defaults are the sliders' initial
// positions, the same in both columns.
struct ColumnStrengths {
    double intensity = 48, brightness = 200, contrast = 110, saturation = 123, sharpness = 200;
    friend bool operator==(const ColumnStrengths&, const ColumnStrengths&) = default;
};

// The four post adjustments, applied after the background: whole per cent values from 0 to 200, 100
// leaving the picture unchanged. `gold_adj_*` of configurations belong to the premium column and
// `silver_adj_*` to the non-premium one, whatever modes are chosen.
struct ColumnAdjustments {
    int brightness = 100, contrast = 100, saturation = 100, sharpness = 100;
    friend bool operator==(const ColumnAdjustments&, const ColumnAdjustments&) = default;
};

struct ColumnParams {
    QString mode;  // the colour mode's name; the filter picks its treatment by it
    ColumnStrengths strengths;
    ColumnAdjustments adjustments;
    Rgb dark, light;  // the two gradient colours
    friend bool operator==(const ColumnParams&, const ColumnParams&) = default;
};

// The fresh state of each column: the tab shows it until a mode or a configuration is
// applied, and a configuration that lacks a member takes that member from here. The
// non-premium column starts with the premium strengths and with colours that are not those of `silver`.
inline const ColumnParams PREMIUM_COLUMN_DEFAULTS{QStringLiteral("gold"), ColumnStrengths{},
                                                  ColumnAdjustments{}, Rgb{60, 40, 0}, Rgb{255, 215, 0}};
inline const ColumnParams NON_PREMIUM_COLUMN_DEFAULTS{
    QStringLiteral("silver"), ColumnStrengths{}, ColumnAdjustments{}, Rgb{100, 100, 110}, Rgb{220, 220, 230}};

inline const ColumnParams& column_defaults(bool premium) {
    return premium ? PREMIUM_COLUMN_DEFAULTS : NON_PREMIUM_COLUMN_DEFAULTS;
}

}  // namespace tarrowind
