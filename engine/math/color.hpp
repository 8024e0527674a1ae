/*
 * Holds 8-bit colors that are opaque white by default; a three-channel color converts implicitly
 * to a four-channel one, with alpha 255 unless another is given, so code taking the latter accepts
 * either.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa)
    {}
    constexpr Color4B(Color3B c, uint8_t pa = 255) : r(c.r), g(c.g), b(c.b), a(pa) {}
    constexpr bool operator==(const Color4B&) const = default;
};

}  // namespace engine
