#pragma once

#include <cstdint>
#include <vector>

namespace vandria::demo {

// A small deterministic generator (splitmix64). The standard distributions differ between
// library implementations, so the demo draws its numbers only through these operations:
// the same seed gives the same company on every machine.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A number in [0, bound); bound must be positive.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

    // True with the given chance in percent.
    bool Percent(int chance) { return Below(100) < chance; }

    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

private:
    std::uint64_t state_;
};

}  // namespace vandria::demo
