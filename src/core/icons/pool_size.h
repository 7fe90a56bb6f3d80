#pragma once
// How many worker threads the icon jobs (extraction and batch) run at once.

namespace tarrowind {

// max(1, min(logical processors, or 4 when unknown, 8)).
int batch_pool_size();

}  // namespace tarrowind
