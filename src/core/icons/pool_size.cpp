/*
 * Turns the processor count into a worker count; hardware_concurrency() returns 0 when it cannot
 * tell.
 */
#include "core/icons/pool_size.h"

#include <algorithm>
#include <thread>

namespace tarrowind {

int batch_pool_size() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(1, std::min(cores == 0 ? 4 : static_cast<int>(cores), 8));
}

}  // namespace tarrowind
