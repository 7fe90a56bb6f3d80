#pragma once
// Everything the user has set on the cap circle page, as one value: the renderer's settings, loaded user
// image included, with the file name its slot shows.

#include <QString>

#include "core/capcircle/cap_circle_renderer.h"

namespace tarrowind {

struct CapCircleState {
    cap_circle::Settings settings;
    QString user_image_name;  // file name of settings.user_image; empty without one

    friend bool operator==(const CapCircleState&, const CapCircleState&) = default;
};

}  // namespace tarrowind
