#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/base/assert.hpp"

namespace engine {

// A Mersenne Twister (std::mt19937, whose output sequence the C++ standard fixes) with our own
// mapping of its 32-bit words to ranges. The standard's distributions are left to each library
// to implement, so with them one seed gave different games on different systems; every number
// drawn here depends only on the seed and the order of the calls.
//
// One shared instance is the game's generator: `--seed` fixes its seed so that a headless run
// repeats exactly; otherwise it is seeded from the system's entropy at start-up. Other code that
// wants a stream of its own (tests, fuzzers) makes one from a seed.
class Random {
public:
    static Random& getInstance();

    explicit Random(uint32_t seed);

    void seed(uint32_t value);
    uint32_t seedValue() const { return m_seed; }

    // The generator's next 32-bit word, unmapped.
    uint32_t nextWord();
    // Uniform integer in [low, high], both included; low when high <= low. Draws that would
    // favour the smaller values are thrown away, so every value is equally likely.
    int nextInt(int low, int high);
    // Uniform index in [0, count); count must be at least 1 and fit in 32 bits.
    size_t nextIndex(size_t count);
    // Uniform float in [0, 1): 24 random bits, so every value is a multiple of 2^-24.
    float nextFloat();
    // Uniform float in [low, high); low when high <= low.
    float nextFloat(float low, float high);
    // Uniform double in [0, 1): 53 random bits from two words.
    double nextDouble();
    // True with probability p (p <= 0 never, p >= 1 always).
    bool chance(double p);

    // A uniformly chosen element; the list must not be empty.
    template <typename T>
    const T& choice(const std::vector<T>& list)
    {
        ENGINE_ASSERT(!list.empty(), "choice from an empty list");
        return list[nextIndex(list.size())];
    }
    // Fisher-Yates: every order equally likely.
    template <typename T>
    void shuffle(std::vector<T>& list)
    {
        for (size_t i = list.size(); i > 1; --i) {
            std::swap(list[i - 1], list[nextIndex(i)]);
        }
    }

private:
    friend class ServiceRegistry;
    Random();
    // Uniform in [0, range), range >= 1; range 0 stands for 2^32.
    uint32_t below(uint64_t range);

    uint32_t m_seed = 0;
    std::mt19937 m_engine;
};

}  // namespace engine
