#pragma once
// Runs a check of vector kernels once per vector width the processor has: the 256-bit kernels always, the
// 512-bit ones where they run. `wide` is the kernel family's 512-bit switch; it is restored afterwards.
// `body` gets a label for its traces.

#include <functional>
#include <string>

#include "core/image/simd_switch.h"

namespace tarrowind::testing {

inline void for_each_vector_width(SimdSwitch& wide,
                                  const std::function<void(const std::string& label)>& body) {
    const bool was_on = wide.enabled();
    for (const bool use_wide : {false, true}) {
        if (use_wide && !was_on) continue;
        wide.set_enabled(use_wide);
        body(use_wide ? ", 512-bit" : ", 256-bit");
    }
    wide.set_enabled(was_on);
}

}  // namespace tarrowind::testing
