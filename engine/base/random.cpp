#include "engine/base/random.hpp"

namespace engine {

Random& Random::getInstance()
{
    static Random random;
    return random;
}

Random::Random()
{
    seed(std::random_device{}());
}

void Random::seed(uint32_t value)
{
    m_seed = value;
    m_engine.seed(value);
}

int Random::nextInt(int low, int high)
{
    if (high <= low) {
        return low;
    }
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

float Random::nextFloat()
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_engine);
}

}  // namespace engine
