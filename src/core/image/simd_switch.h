#pragma once
// A switch over one family of vector kernels: on wherever the processor has the instructions they need.
// Tests switch it off to check that the plainer kernels give the same bytes.

#include <atomic>

namespace tarrowind {

class SimdSwitch {
  public:
    explicit SimdSwitch(bool available) : available_(available), on_(available) {}
    bool enabled() const { return on_.load(std::memory_order_relaxed); }
    void set_enabled(bool on) { on_.store(on && available_, std::memory_order_relaxed); }

  private:
    const bool available_;
    std::atomic<bool> on_;
};

// The two switches of one kernel family: its 256-bit (AVX2) kernels and its 512-bit ones.
struct SimdSwitches {
    SimdSwitch avx2;
    SimdSwitch wide;
};

}  // namespace tarrowind
