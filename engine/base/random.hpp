#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared random generator (Mersenne Twister). `--seed` fixes its seed so that a headless
// run repeats exactly; otherwise it is seeded from the system's entropy at start-up.
class Random {
public:
    static Random& getInstance();

    void seed(uint32_t value);
    uint32_t seedValue() const { return m_seed; }

    // Uniform integer in [low, high], both included.
    int nextInt(int low, int high);
    // Uniform float in [0, 1).
    float nextFloat();
    std::mt19937& engine() { return m_engine; }

private:
    Random();

    uint32_t m_seed = 0;
    std::mt19937 m_engine;
};

}  // namespace engine
