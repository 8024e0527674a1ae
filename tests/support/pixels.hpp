#pragma once

#include <string>

#include "engine/math/color.hpp"

namespace test_support {

// True when red, green and blue each differ by at most `tolerance` (alpha is not compared: read
// back pixels are opaque whatever was drawn).
bool near(engine::Color4B a, engine::Color4B b, int tolerance = 2);

// "(r, g, b, a)", for failure messages.
std::string describe(engine::Color4B c);

}  // namespace test_support
