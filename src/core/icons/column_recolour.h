#pragma once
// A column of the tank icon builder as the recolour filter takes it. The one place where the column's
// per-cent values become the filter's factors: the preview, the batch and the command line all go
// through it, so they render the same column the same way.

#include "core/icons/image_processor.h"
#include "core/settings/column_params.h"

namespace tarrowind {

// The mode as it is, the strengths and adjustments divided by 100, the column's own gradient colours.
RecolourParams recolour_params(const ColumnParams& column);

}  // namespace tarrowind
