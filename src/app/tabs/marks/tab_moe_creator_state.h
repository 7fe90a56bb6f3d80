#pragma once
// Everything the user has set on the MOE creator page, as one value: the three levels' own settings, which
// levels are active, the last value entered through each control and the barrel preview's choices.

#include <array>

#include "core/marks/mark_renderer_settings.h"

namespace tarrowind {

struct MoeCreatorState {
    // Indexed by level - 1. Levels 1 and 2 carry their position selector's value in `stripe_position`.
    std::array<MarkSettings, 3> marks = default_marks();
    std::array<bool, 3> active{true, true, true};
    // The last value entered through each control (stripe_position unused); the controls show these.
    MarkSettings controls;
    int barrel_mark = 1;            // the level the barrel shows, 1..3
    double barrel_thickness = 0.6;  // 0.15..1.0

    static std::array<MarkSettings, 3> default_marks() {
        std::array<MarkSettings, 3> marks;
        marks[0].stripe_position = "middle";
        marks[1].stripe_position = "left_middle";
        return marks;
    }

    friend bool operator==(const MoeCreatorState&, const MoeCreatorState&) = default;
};

}  // namespace tarrowind
