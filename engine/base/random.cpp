#include "engine/base/random.hpp"

#include <cmath>
#include <limits>

#include "engine/base/service_registry.hpp"

namespace engine {

namespace {

constexpr uint64_t kWordRange = uint64_t(1) << 32;

}  // namespace

Random& Random::getInstance()
{
    return ServiceRegistry::get<Random>();
}

Random::Random()
{
    seed(std::random_device{}());
}

Random::Random(uint32_t value)
{
    seed(value);
}

void Random::seed(uint32_t value)
{
    m_seed = value;
    m_engine.seed(value);
}

uint32_t Random::nextWord()
{
    return static_cast<uint32_t>(m_engine());
}

uint32_t Random::below(uint64_t range)
{
    if (range >= kWordRange) {
        return nextWord();
    }
    // The largest multiple of range that fits in a word: words at or above it would make the
    // remainders below (kWordRange % range) one draw more likely than the rest.
    const uint64_t limit = kWordRange - kWordRange % range;
    uint64_t word = nextWord();
    while (word >= limit) {
        word = nextWord();
    }
    return static_cast<uint32_t>(word % range);
}

int Random::nextInt(int low, int high)
{
    if (high <= low) {
        return low;
    }
    const uint64_t range = uint64_t(int64_t(high) - int64_t(low)) + 1;
    return static_cast<int>(int64_t(low) + int64_t(below(range)));
}

size_t Random::nextIndex(size_t count)
{
    ENGINE_ASSERT(count >= 1 && uint64_t(count) <= kWordRange, "index range out of 1..2^32");
    return static_cast<size_t>(below(count));
}

float Random::nextFloat()
{
    return static_cast<float>(nextWord() >> 8) * 0x1p-24f;
}

float Random::nextFloat(float low, float high)
{
    if (!(high > low)) {
        return low;
    }
    const float value = low + (high - low) * nextFloat();
    // Rounding can land a draw just under 1 on high itself.
    return value < high ? value : std::nextafter(high, low);
}

double Random::nextDouble()
{
    const uint64_t upper = nextWord() >> 5;  // 27 bits
    const uint64_t lower = nextWord() >> 6;  // 26 bits
    return static_cast<double>((upper << 26) | lower) * 0x1p-53;
}

bool Random::chance(double p)
{
    return nextDouble() < p;
}

}  // namespace engine
