#pragma once
// Geometry of the capture circle texture. The game draws the circle from one horizontal band of the
// texture, the active zone, and repeats that band around the circle.

namespace tarrowind::cap_circle {

inline constexpr int CANVAS_SIZE = 256;  // texture width and height
inline constexpr int SAFE_Y_MIN = 154;   // first row of the active zone
inline constexpr int SAFE_Y_MAX = 230;   // one past the last row of the active zone
inline constexpr int ZONE_HEIGHT = SAFE_Y_MAX - SAFE_Y_MIN;
inline constexpr int TILE_REPEATS = 5;  // copies of the zone in the tiled preview

}  // namespace tarrowind::cap_circle
