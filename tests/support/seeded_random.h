#pragma once
// A small random generator of the tests' own (splitmix64), so that a seed gives the same
// forms with every standard library.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvante::test_support {

class SeededRandom {
public:
    // The seed is mixed first, with salt: splitmix64 steps its state by a constant, so unmixed
    // seeds next to each other would give the same sequence shifted by one number; a sweep's
    // own salt keeps its sequences apart from another's of the same seed.
    SeededRandom(std::uint64_t seed, std::uint64_t salt) : state_(mix(seed ^ salt)) {}
    std::uint64_t next() { return mix(state_ += 0x9E3779B97F4A7C15ULL); }
    // 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T> const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }

private:
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

} // namespace korvante::test_support
