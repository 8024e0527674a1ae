#pragma once

#include <cstdint>
#include <random>

namespace art {

// Seeded randomness for scattering decorations. The standard's distributions may differ
// between library versions, so the numbers come straight from the Mersenne Twister, whose
// sequence the standard fixes: the same seed scatters the same way everywhere.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_engine(seed) {}

    // Uniform in [low, high).
    double uniform(double low, double high)
    {
        return low + (high - low) * (double(m_engine()) / 4294967296.0);
    }
    // Uniform integer in [low, high].
    int integer(int low, int high) { return low + int(m_engine() % std::uint32_t(high - low + 1)); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

private:
    std::mt19937 m_engine;
};

}  // namespace art
