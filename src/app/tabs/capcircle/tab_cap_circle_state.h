#pragma once
// Everything the user has set on the cap circle page, as one value: the renderer's settings, loaded user
// image included.

#include "core/capcircle/cap_circle_renderer.h"

namespace tarrowind {

struct CapCircleState {
    cap_circle::Settings settings;

    friend bool operator==(const CapCircleState&, const CapCircleState&) = default;
};

}  // namespace tarrowind
