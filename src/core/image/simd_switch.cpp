/*
 * Tells at run time whether the processor offers a whole set of vector instructions, asking the
 * compiler's built-in query about one feature at a time and stopping at the first that is absent.
 */
#include "core/image/simd_switch.h"

namespace tarrowind {

bool cpu_has(std::initializer_list<CpuFeature> features) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    for (const CpuFeature feature : features) {
        switch (feature) {
            case CpuFeature::Avx2:
                if (!__builtin_cpu_supports("avx2")) return false;
                break;
            case CpuFeature::Avx512F:
                if (!__builtin_cpu_supports("avx512f")) return false;
                break;
            case CpuFeature::Avx512BW:
                if (!__builtin_cpu_supports("avx512bw")) return false;
                break;
            case CpuFeature::Avx512Vbmi:
                if (!__builtin_cpu_supports("avx512vbmi")) return false;
                break;
        }
    }
    // An empty list also ends here, so a kernel family without needs counts as supported.
    return true;
#else
    (void)features;
    return false;
#endif
}

}  // namespace tarrowind
