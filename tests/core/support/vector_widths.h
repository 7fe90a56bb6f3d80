#pragma once
// Runs a check of vector kernels once per vector width the processor has: the 256-bit kernels always, the
// 512-bit ones where they run. `wide_enabled` and `set_wide` are the kernel family's switch; it is restored
// afterwards. `body` gets a label for its traces.

#include <functional>
#include <string>

namespace tarrowind::testing {

inline void for_each_vector_width(bool (*wide_enabled)(), void (*set_wide)(bool),
                                  const std::function<void(const std::string& label)>& body) {
    const bool wide = wide_enabled();
    for (const bool use_wide : {false, true}) {
        if (use_wide && !wide) continue;
        set_wide(use_wide);
        body(use_wide ? ", 512-bit" : ", 256-bit");
    }
    set_wide(wide);
}

}  // namespace tarrowind::testing
