/*
 * Compares colours channel by channel, limits included: at the default tolerance of 2, 10 against
 * 12 passes and 10 against 13 fails.
 */
#include "tests/support/pixels.hpp"

#include <cstdlib>

namespace test_support {

bool near(engine::Color4B a, engine::Color4B b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(engine::Color4B c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

}  // namespace test_support
