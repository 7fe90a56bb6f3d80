#pragma once
// The 3D barrel preview: a mark wrapped around a horizontal gun barrel seen from the side, as a cheap
// separable software render (row and column tables, one lookup and a few multiply-adds per pixel).

#include "core/image/image.h"

namespace tarrowind {

constexpr int BARREL_CANVAS_W = 280;
constexpr int BARREL_CANVAS_H = 160;
constexpr double BARREL_MIN_THICKNESS = 0.15;
constexpr double BARREL_MAX_THICKNESS = 1.0;

struct BarrelGeometry {
    int barrel_h, y_off, body_w, x_off;
};

// Where the barrel lies on the 280 x 160 canvas; the thickness is held to 0.15 ... 1.0.
BarrelGeometry barrel_geometry(double thickness);

// The mark (any size, normally 256 x 256) on a barrel of the given thickness: a 280 x 160 opaque picture.
Image render_barrel(const Image& mark, double thickness);

}  // namespace tarrowind
