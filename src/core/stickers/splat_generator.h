#pragma once
// Seeded paint splats for damage stickers: a ragged main blob, satellite blobs, micro-dots and drips, in
// opaque white on a transparent 256x256 canvas. The same seed and settings give the same picture with every
// compiler: the random values come from our own generator and the trigonometry from our own polynomials.

#include <QString>
#include <vector>

#include "core/image/draw.h"
#include "core/image/image.h"
#include "core/image/random.h"

namespace tarrowind {

constexpr int SPLAT_CANVAS_SIZE = 256;
constexpr int SPLAT_SEED_MIN = 1;
constexpr int SPLAT_SEED_MAX = 99999;

// The three coarse settings as the drop-downs name them.
struct SplatSettings {
    QString size = "Medium";    // "Small", "Medium", "Large"
    QString splatter = "Some";  // "Few", "Some", "Many"
    QString drips = "Few";      // "None", "Few", "Many"

    friend bool operator==(const SplatSettings&, const SplatSettings&) = default;
};

// Drawing parameters; an unknown setting falls back to the middle value.
struct SplatParameters {
    double radius = 58;
    int satellites_min = 7;
    int satellites_max = 14;
    int drips = 2;
};
SplatParameters splat_parameters(const SplatSettings& settings);

// A bounding box with fractional corners, as the generator computes it.
struct BoxF {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Every shape of one splat, in drawing order.
struct SplatShapes {
    std::vector<PointF> main_blob;
    std::vector<std::vector<PointF>> satellites;
    std::vector<BoxF> micro_dots;  // circles
    std::vector<BoxF> drips;       // upright ellipses
};

// Takes the random values in their fixed order: 28 for the blob, the satellite count, per satellite four
// plus one per vertex, the dot count and three per dot, then four per drip.
SplatShapes plan_splat(const SplatParameters& params, Random& rng);
Image render_splat(const SplatShapes& shapes);
Image make_splat_image(const SplatSettings& settings, int seed);

// A new seed from the system-seeded general random source, SPLAT_SEED_MIN..SPLAT_SEED_MAX.
int random_splat_seed();

// sin and cos built from IEEE additions and multiplications only, so they round the same everywhere.
void portable_sin_cos(double angle, double& sin_out, double& cos_out);

}  // namespace tarrowind
