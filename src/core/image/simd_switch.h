#pragma once
// The switches over one family of vector kernels: each is on wherever the processor has the instructions
// its kernels need. Tests switch them off to check that the plainer kernels give the same bytes.

#include <atomic>
#include <initializer_list>

namespace tarrowind {

// The processor features a kernel family can need.
enum class CpuFeature { Avx2, Avx512F, Avx512BW, Avx512Vbmi };

// Whether the processor has every feature listed; false on builds without x86-64 vector kernels.
bool cpu_has(std::initializer_list<CpuFeature> features);

class SimdSwitch {
  public:
    explicit SimdSwitch(bool available) : available_(available), on_(available) {}
    bool enabled() const { return on_.load(std::memory_order_relaxed); }
    void set_enabled(bool on) { on_.store(on && available_, std::memory_order_relaxed); }

  private:
    const bool available_;
    std::atomic<bool> on_;
};

// The two switches of one kernel family: its 256-bit (AVX2) kernels and its 512-bit ones, the latter
// needing the features `wide_needs`.
struct SimdSwitches {
    explicit SimdSwitches(std::initializer_list<CpuFeature> wide_needs)
        : avx2(cpu_has({CpuFeature::Avx2})), wide(cpu_has(wide_needs)) {}
    SimdSwitch avx2;
    SimdSwitch wide;
};

}  // namespace tarrowind
