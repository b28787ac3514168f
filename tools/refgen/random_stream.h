#pragma once
// A random stream that gives the same numbers on every machine and compiler: SplitMix64 with our
// own draws, since the distributions of the standard library differ between implementations.

#include <cmath>
#include <cstdint>

namespace nimbel::refgen {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed)
        : state_(seed)
    {
    }

    std::uint64_t NextBits()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    bool Chance(double probability) { return Uniform() < probability; }
    // Exponential with the given mean.
    double Exponential(double mean) { return -mean * std::log1p(-Uniform()); }
    // Standard normal (Box-Muller, one value of the pair).
    double Normal()
    {
        const double u = 1.0 - Uniform(); // in (0, 1]
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
    }

private:
    std::uint64_t state_;
};

} // namespace nimbel::refgen
