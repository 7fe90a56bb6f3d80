/*
 * Turns a seed and three coarse settings into a picture in separate stages: the settings become
 * numbers, the numbers and a seeded generator become a list of shapes, and the shapes are drawn.
 * Randomness is used only while planning, so drawing the same shapes again needs no generator. The
 * generator is the one piece of state passed along, and the order in which values are taken from
 * it decides the picture.
 */
#include "core/stickers/splat_generator.h"

#include <QRandomGenerator>
#include <cmath>

namespace tarrowind {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
// The centre sits a little above the middle so drips have room below the blob.
constexpr double CENTRE_X = SPLAT_CANVAS_SIZE / 2;
// The cast drops the fraction: 256 * 0.44 = 112.64 becomes 112, against a horizontal centre of
// 128.
constexpr double CENTRE_Y = static_cast<int>(SPLAT_CANVAS_SIZE * 0.44);
constexpr int MAIN_BLOB_VERTICES = 28;
constexpr Rgba WHITE{255, 255, 255, 255};

// Taylor series up to the 17th power; on |r| <= pi/4 the next term is below 1e-19.
double sin_poly(double r) {
    const double r2 = r * r;
    // Horner's scheme from the highest power down, with alternating signs. Regrouping the steps
    // would change the rounding and with it the pictures.
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * r2 - 1.0 / 1307674368000.0;
    p = p * r2 + 1.0 / 6227020800.0;
    p = p * r2 - 1.0 / 39916800.0;
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

// The even counterpart, up to the 16th power; it too expects an angle already reduced to |r| <=
// pi/4.
double cos_poly(double r) {
    const double r2 = r * r;
    double p = 1.0 / 20922789888000.0;  // 1/16!
    p = p * r2 - 1.0 / 87178291200.0;
    p = p * r2 + 1.0 / 479001600.0;
    p = p * r2 - 1.0 / 3628800.0;
    p = p * r2 + 1.0 / 40320.0;
    p = p * r2 - 1.0 / 720.0;
    p = p * r2 + 1.0 / 24.0;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

PointF on_circle(double cx, double cy, double angle, double distance) {
    double s = 0, c = 0;
    portable_sin_cos(angle, s, c);
    return {cx + distance * c, cy + distance * s};
}

BoxF circle_box(PointF centre, double r) {
    return {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
}

void fill_box(Image& img, const BoxF& box) {
    // Fractional corners are truncated like the reference library's ellipse does.
    draw_ellipse(img, static_cast<int>(box.x0), static_cast<int>(box.y0), static_cast<int>(box.x1),
                 static_cast<int>(box.y1), WHITE);
}

}  // namespace

void portable_sin_cos(double angle, double& sin_out, double& cos_out) {
    // Reduce to |r| <= pi/4 around the nearest multiple of pi/2 (pi/2 split in two for the subtraction).
    constexpr double PIO2_HI = 1.57079632673412561417e+00;
    constexpr double PIO2_LO = 6.07710050650619224932e-11;
    // For angle 3.0, 3.0 * 2/pi + 0.5 is about 2.41, so k is 2 and r is about -0.1416. Quadrant 2
    // then negates both results, giving a sine of about 0.141 and a cosine of about -0.990.
    const double k = std::floor(angle * (2.0 / PI) + 0.5);
    const double r = (angle - k * PIO2_HI) - k * PIO2_LO;
    const double s = sin_poly(r);
    const double c = cos_poly(r);
    // fmod keeps the sign of k, so 4 is added before the remainder is taken: k = -1 gives 3, and k
    // = 2 gives 6 and then 2.
    const int quadrant = static_cast<int>(std::fmod(k, 4.0) + 4.0) % 4;
    switch (quadrant) {
        case 0:
            sin_out = s, cos_out = c;
            break;
        case 1:
            sin_out = c, cos_out = -s;
            break;
        case 2:
            sin_out = -s, cos_out = -c;
            break;
        default:
            sin_out = -c, cos_out = s;
            break;
    }
}

SplatParameters splat_parameters(const SplatSettings& settings) {
    // The defaults already hold the middle values, so "Medium", "Some" and the drips' "Few" need
    // no branch. The comparisons are case-sensitive.
    SplatParameters p;
    if (settings.size == "Small")
        p.radius = 38;
    else if (settings.size == "Large")
        p.radius = 82;
    if (settings.splatter == "Few")
        p.satellites_min = 3, p.satellites_max = 7;
    else if (settings.splatter == "Many")
        p.satellites_min = 14, p.satellites_max = 24;
    if (settings.drips == "None")
        p.drips = 0;
    else if (settings.drips == "Many")
        p.drips = 5;
    return p;
}

SplatShapes plan_splat(const SplatParameters& params, Random& rng) {
    const double R = params.radius;
    SplatShapes shapes;

    shapes.main_blob.reserve(MAIN_BLOB_VERTICES);
    for (int i = 0; i < MAIN_BLOB_VERTICES; ++i) {
        const double angle = TWO_PI * i / MAIN_BLOB_VERTICES;
        // The vertices are evenly spaced in angle and only their distance varies: a draw of 0.5
        // gives 0.8 R, or 46.4 pixels at the default radius of 58.
        const double d = R * (0.6 + 0.4 * rng.uniform());
        shapes.main_blob.push_back(on_circle(CENTRE_X, CENTRE_Y, angle, d));
    }

    const auto satellites = rng.randint(params.satellites_min, params.satellites_max);
    for (int64_t k = 0; k < satellites; ++k) {
        // Each draw has its own statement, because C++ does not fix the order in which function
        // arguments are evaluated. Adding, removing or swapping a draw changes everything planned
        // after it for the same seed.
        const double a = rng.uniform(0.0, TWO_PI);
        const double s = R * rng.uniform(0.5, 1.15);
        const PointF centre = on_circle(CENTRE_X, CENTRE_Y, a, s);
        const double r = R * rng.uniform(0.07, 0.26);
        const auto n = rng.randint(5, 9);
        std::vector<PointF> polygon;
        polygon.reserve(n);
        for (int64_t j = 0; j < n; ++j) {
            const double angle = TWO_PI * j / n;
            polygon.push_back(on_circle(centre.x, centre.y, angle, r * (0.65 + 0.35 * rng.uniform())));
        }
        shapes.satellites.push_back(std::move(polygon));
    }

    const auto dots = rng.randint(6, 18);
    for (int64_t k = 0; k < dots; ++k) {
        const double a = rng.uniform(0.0, TWO_PI);
        const double s = R * rng.uniform(1.05, 1.75);
        const PointF centre = on_circle(CENTRE_X, CENTRE_Y, a, s);
        const double r = R * rng.uniform(0.02, 0.06);
        shapes.micro_dots.push_back(circle_box(centre, r));
    }

    for (int k = 0; k < params.drips; ++k) {
        const double x = CENTRE_X + R * rng.uniform(-0.55, 0.55);
        // Drips start inside the blob's reach and end at most 1.45 R below the centre: for "Large"
        // that is 112 + 118.9 = 230.9, still on the canvas.
        const double top = CENTRE_Y + R * rng.uniform(0.35, 0.8);
        const double length = R * rng.uniform(0.25, 0.65);
        const double half_width = R * rng.uniform(0.04, 0.09);
        shapes.drips.push_back({x - half_width, top, x + half_width, top + length});
    }
    return shapes;
}

Image render_splat(const SplatShapes& shapes) {
    Image img(SPLAT_CANVAS_SIZE, SPLAT_CANVAS_SIZE, Rgba{0, 0, 0, 0});
    draw_polygon(img, shapes.main_blob, WHITE);
    for (const auto& polygon : shapes.satellites) draw_polygon(img, polygon, WHITE);
    for (const auto& dot : shapes.micro_dots) fill_box(img, dot);
    for (const auto& drip : shapes.drips) fill_box(img, drip);
    return img;
}

Image make_splat_image(const SplatSettings& settings, int seed) {
    Random rng(static_cast<uint64_t>(seed));
    return render_splat(plan_splat(splat_parameters(settings), rng));
}

int random_splat_seed() {
    // bounded() excludes its upper limit, so the + 1 makes SPLAT_SEED_MAX reachable.
    return QRandomGenerator::global()->bounded(SPLAT_SEED_MIN, SPLAT_SEED_MAX + 1);
}

}  // namespace tarrowind
