#pragma once
// Everything the user has set or chosen on the tank icon builder page, as one value: the tab hands it out
// and takes it back, so that a rebuilt tab, an undo step or a remembered design can restore the page.

#include <QString>

#include "core/settings/background_mode.h"
#include "core/settings/column_params.h"

namespace tarrowind {

// The four background placement sliders, as they read: scale in per cent, rotation in degrees, offsets
// in pixels (fractional while dragged).
struct BackgroundSliders {
    double scale = 100, rotate = 0, x = 0, y = 0;
    friend bool operator==(const BackgroundSliders&, const BackgroundSliders&) = default;
};

struct TankIconBuilderState {
    ColumnParams premium = PREMIUM_COLUMN_DEFAULTS;
    ColumnParams non_premium = NON_PREMIUM_COLUMN_DEFAULTS;
    BackgroundMode background_mode = BackgroundMode::None;
    QString nation_set, tier_set, type_set;  // the chosen background set of each kind
    QString custom_background_path;
    BackgroundSliders placement;
    QString scale_mode = QStringLiteral("standard");    // "standard" or "hd"
    QString save_type_format = QStringLiteral("both");  // "techtree", "carousel" or "both"
    QString image_path;                                 // the icon on show; empty: none
    int current_index = -1;                             // its place among the PNG files of its folder
    QString config;                                     // the selected configuration
    friend bool operator==(const TankIconBuilderState&, const TankIconBuilderState&) = default;
};

}  // namespace tarrowind
