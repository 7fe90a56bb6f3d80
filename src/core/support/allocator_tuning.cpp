/*
 * Raises glibc's mmap and trim thresholds to 32 and 128 MiB; with other C libraries the function
 * does nothing.
 */
#include "core/support/allocator_tuning.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarrowind {

void keep_image_memory_for_reuse() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    });
#endif
}

}  // namespace tarrowind
