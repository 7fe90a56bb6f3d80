#pragma once

namespace tarrowind {

// Lets the allocator keep the large pixel buffers of finished pictures for the next ones instead of
// handing them back to the system and faulting them in again: about half the time of an icon in a batch.
// Process-wide and done once; harmless where the C library has no such settings.
void keep_image_memory_for_reuse();

}  // namespace tarrowind
