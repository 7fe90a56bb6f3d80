#pragma once
// A small deterministic pseudo-random generator (splitmix64): the same seed gives the same sequence with
// every compiler and standard library, which std::uniform_*_distribution does not promise.

#include <cstdint>

namespace tarrowind {

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next_u64() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform real in [0, 1) with 53 random bits.
    double uniform() { return static_cast<double>(next_u64() >> 11) * (1.0 / 9007199254740992.0); }
    // a + (b - a) * u
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    // Uniform integer from a to b, both included (a <= b).
    int64_t randint(int64_t a, int64_t b) {
        const uint64_t span = static_cast<uint64_t>(b - a) + 1;
        // Rejection sampling keeps the distribution exactly uniform.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t v;
        do {
            v = next_u64();
        } while (v >= limit);
        return a + static_cast<int64_t>(v % span);
    }
    // Either of two values with equal chance.
    template <typename T>
    T either(T first, T second) {
        return (next_u64() >> 63) ? second : first;
    }

  private:
    uint64_t state_;
};

}  // namespace tarrowind
