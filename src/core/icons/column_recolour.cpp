/*
 * Turns a column's per-cent settings into the plain factors the filter works with; 100 becomes
 * exactly 1.0, the value at which the filter leaves out an image adjustment.
 */
#include "core/icons/column_recolour.h"

namespace tarrowind {

RecolourParams recolour_params(const ColumnParams& column) {
    const ColumnStrengths& s = column.strengths;
    const ColumnAdjustments& a = column.adjustments;
    RecolourParams p;
    p.mode = column.mode;
    // The double divisor keeps the fraction, so 65 becomes 0.65.
    p.intensity = s.intensity / 100.0;
    p.brightness = s.brightness / 100.0;
    p.contrast = s.contrast / 100.0;
    p.saturation = s.saturation / 100.0;
    p.sharpness = s.sharpness / 100.0;
    p.adj_brightness = a.brightness / 100.0;
    p.adj_contrast = a.contrast / 100.0;
    p.adj_saturation = a.saturation / 100.0;
    p.adj_sharpness = a.sharpness / 100.0;
    p.custom_dark = column.dark;
    p.custom_light = column.light;
    return p;
}

}  // namespace tarrowind
