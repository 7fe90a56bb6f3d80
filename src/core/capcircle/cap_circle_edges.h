#pragma once
// Weathering of the cap circle's active zone: worn lines, fades, chips, scratches, dust, rust, grime or
// track marks, painted on in one colour or scratched away to transparency. Every random style seeds its
// own generator on each call, so a style always gives the same picture for the same thickness.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/capcircle/cap_circle_constants.h"
#include "core/image/image.h"

namespace tarrowind::cap_circle {

enum class EdgeStyle {
    None,
    DarkLine,
    HighlightLine,
    GradientFade,
    Rough,
    ChippedPaint,
    Scratches,
    DustGradient,
    Speckle,
    Vignette,
    EdgeWear,
    VerticalStreaks,
    RustSpots,
    SunFade,
    PaintChips,
    GrimeBand,
    NoiseOverlay,
    Scrapes,
    TankTracks
};
// The style of a name as stored and shown, absent for a name that is none of them.
std::optional<EdgeStyle> edge_style_from_name(const QString& name);
// The style names in the order the drop-down lists them.
const QStringList& edge_style_options();

struct EdgeSettings {
    QString style = "None";    // one of edge_style_options(); an unknown name acts like "None"
    int thickness = 8;         // T in pixels; values below 1 count as 1
    Rgb color{0, 0, 0};        // colour of the weathering
    bool transparent = false;  // scratch the paint away instead of painting over it

    friend bool operator==(const EdgeSettings&, const EdgeSettings&) = default;
};

// The 256x256 texture weathered by `edge`; with style "None" the image comes back untouched.
// Every pixel write stays inside the image whatever the thickness.
Image apply_edge_effect(const Image& image, const EdgeSettings& edge);

// Only the overlay of the style (colour `edge.color`, or white when transparent), before it is combined
// with the texture; empty for "None".
Image edge_overlay(const EdgeSettings& edge);

}  // namespace tarrowind::cap_circle
