/*
 * Renders the ring by casting rays backwards: each sample's ray is met with the ground plane z =
 * 0, and the distance and bearing of the hit from the centre pick a texel. Projecting a single
 * ground point goes the other way through the same camera and focal length, so a mark placed with
 * it lands on the drawn ring. Nothing is kept between calls.
 */
#include "core/capcircle/cap_circle_ring_view.h"

#include <algorithm>
#include <cmath>

namespace tarrowind::cap_circle {

namespace {

constexpr double PI = 3.14159265358979323846;
// The camera stays this many outer radii from the ring's centre; the focal length fits the ring's
// width into 90 % of the view from straight above.
constexpr double CAMERA_DISTANCE = 3.0 * RING_OUTER_RADIUS;
// From straight above, a point on the outer radius R is R to the side and 3R deep, so it lands
// FOCAL / 3 pixels from the middle. With a view 320 high FOCAL is 432, giving 144 pixels each way,
// 288 of 320.
constexpr double FOCAL = 0.45 * RING_VIEW_H * CAMERA_DISTANCE / RING_OUTER_RADIUS;

struct Vec {
    double x, y, z;
};

struct Camera {
    Vec eye, forward, right, up;
};

// The eye looks at the origin from the near side. The three axes are unit vectors at right angles,
// which both the projection and the ray casting rely on. At 90 degrees forward is straight down
// and up is still +y, so the picture keeps its orientation.
Camera camera(double angle) {
    const double a = std::clamp(angle, RING_MIN_ANGLE, RING_MAX_ANGLE) * PI / 180;
    const double c = std::cos(a), s = std::sin(a);
    return {{0, -CAMERA_DISTANCE * c, CAMERA_DISTANCE * s}, {0, c, -s}, {1, 0, 0}, {0, s, c}};
}

constexpr double GROUND[3] = {92, 98, 64};
constexpr double SKY[3] = {150, 168, 182};

// The texture's colour at (u, v) in texels, bilinear, u wrapping around the texture's width.
void sample(const Image& tex, double u, double v, double out[4]) {
    u -= 0.5, v -= 0.5;
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    const int w = tex.width();
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // The second modulo brings a negative column back into range (-1 becomes w - 1). Rows
            // are clamped instead, so the band's edges do not blend with rows outside the zone.
            const int x = ((x0 + i) % w + w) % w, y = std::clamp(y0 + j, SAFE_Y_MIN, SAFE_Y_MAX - 1);
            const double wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const uint8_t* p = tex.row(y) + x * 4;
            const double a = p[3] * wgt;
            for (int k = 0; k < 3; ++k)
                out[k] += p[k] * a;  // premultiplied, so transparent texels add nothing
            out[3] += a;
        }
}

}  // namespace

RingPoint project_ground_point(double gx, double gy, double angle) {
    const Camera cam = camera(angle);
    const Vec d{gx - cam.eye.x, gy - cam.eye.y, -cam.eye.z};
    const double depth = d.x * cam.forward.x + d.y * cam.forward.y + d.z * cam.forward.z;
    // A point level with or behind the camera has no image; dividing by its depth would fail or
    // mirror it.
    if (depth <= 0) return {};
    const double sx = (d.x * cam.right.x + d.y * cam.right.y + d.z * cam.right.z) / depth;
    const double sy = (d.x * cam.up.x + d.y * cam.up.y + d.z * cam.up.z) / depth;
    return {RING_VIEW_W / 2.0 + FOCAL * sx, RING_VIEW_H / 2.0 - FOCAL * sy, true};
}

Image render_ring_view(const Image& texture, double angle) {
    const Camera cam = camera(angle);
    Image out = Image::uninitialised(RING_VIEW_W, RING_VIEW_H);
    const bool has_texture = texture.width() == CANVAS_SIZE && texture.height() == CANVAS_SIZE;
    const double tile_u = TILE_REPEATS * double(CANVAS_SIZE) / (2 * PI);  // texels per radian
    for (int py = 0; py < RING_VIEW_H; ++py) {
        uint8_t* row = out.row(py);
        for (int px = 0; px < RING_VIEW_W; ++px) {
            double acc[3] = {0, 0, 0};
            for (int sj = 0; sj < 2; ++sj)
                for (int si = 0; si < 2; ++si) {
                    const double sx = (px + 0.25 + 0.5 * si - RING_VIEW_W / 2.0) / FOCAL;
                    const double sy = (RING_VIEW_H / 2.0 - py - 0.25 - 0.5 * sj) / FOCAL;
                    const Vec d{cam.forward.x + sx * cam.right.x + sy * cam.up.x,
                                cam.forward.y + sx * cam.right.y + sy * cam.up.y,
                                cam.forward.z + sx * cam.right.z + sy * cam.up.z};
                    // A level ray has d.z = 0, so this test also guards the division by d.z below.
                    if (d.z >= 0) {  // above the horizon
                        for (int k = 0; k < 3; ++k) acc[k] += SKY[k];
                        continue;
                    }
                    // With forward of unit length, t is the depth along the view axis: the fog
                    // below is 0 up to CAMERA_DISTANCE, the depth of the ring's centre, and 1 from
                    // 13 times that.
                    const double t = -cam.eye.z / d.z;
                    const double gx = cam.eye.x + t * d.x, gy = cam.eye.y + t * d.y;
                    // The ground fades towards the sky with distance, which shows the slant.
                    const double fog = std::clamp((t - CAMERA_DISTANCE) / (12 * CAMERA_DISTANCE), 0.0, 1.0);
                    double c[3];
                    for (int k = 0; k < 3; ++k) c[k] = GROUND[k];
                    const double r = std::hypot(gx, gy);
                    if (has_texture && r >= RING_INNER_RADIUS && r < RING_OUTER_RADIUS) {
                        // Clockwise from the far side, as the strip reads left to right.
                        const double u = (std::atan2(gx, gy) + PI) * tile_u;
                        const double v = SAFE_Y_MIN + (RING_OUTER_RADIUS - r);
                        double s[4];
                        sample(texture, u, v, s);
                        const double a = s[3] / 255;
                        // Dividing by the summed alpha undoes the premultiplying before the blend;
                        // zero alpha leaves the bare ground.
                        for (int k = 0; k < 3; ++k) c[k] = (s[3] > 0 ? s[k] / s[3] : 0) * a + c[k] * (1 - a);
                    }
                    for (int k = 0; k < 3; ++k) acc[k] += c[k] * (1 - fog) + SKY[k] * fog;
                }
            for (int k = 0; k < 3; ++k) row[px * 4 + k] = uint8_t(std::lround(acc[k] / 4));
            row[px * 4 + 3] = 255;
        }
    }
    return out;
}

}  // namespace tarrowind::cap_circle
