#pragma once
// The cap circle as the game lays it: the active zone band wrapped around a ring on the ground, repeated
// TILE_REPEATS times around it as the tiled strip shows, seen through a pinhole camera at a chosen angle
// above the ground. A software render in the manner of the barrel preview: one ray per sample, 2 x 2
// samples per pixel.

#include "core/capcircle/cap_circle_constants.h"
#include "core/image/image.h"

namespace tarrowind::cap_circle {

constexpr int RING_VIEW_W = 480;
constexpr int RING_VIEW_H = 320;
constexpr double RING_MIN_ANGLE = 15;  // degrees above the ground
constexpr double RING_MAX_ANGLE = 90;  // straight down
constexpr double RING_DEFAULT_ANGLE = 35;

// Ring radii in texels of the texture: the zone's width at mid radius is TILE_REPEATS textures around,
// so texels are square there; the band is ZONE_HEIGHT texels across, its first row on the outside.
constexpr double RING_MID_RADIUS = TILE_REPEATS * CANVAS_SIZE / (2 * 3.14159265358979323846);
constexpr double RING_OUTER_RADIUS = RING_MID_RADIUS + ZONE_HEIGHT / 2.0;
constexpr double RING_INNER_RADIUS = RING_MID_RADIUS - ZONE_HEIGHT / 2.0;

struct RingPoint {
    double x = 0, y = 0;  // pixels on the view
    bool visible = false;
};
// Where a point of the ground (texels; x to the right, y away from the viewer, the ring's centre at 0)
// appears in the view at `angle` degrees (held to RING_MIN_ANGLE ... RING_MAX_ANGLE).
RingPoint project_ground_point(double gx, double gy, double angle);

// The 256 x 256 texture (as generate_image makes it) laid as the ring: an opaque RING_VIEW_W x RING_VIEW_H
// picture of the ring on a ground plane under a sky.
Image render_ring_view(const Image& texture, double angle);

}  // namespace tarrowind::cap_circle
