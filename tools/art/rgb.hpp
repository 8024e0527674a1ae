#pragma once

#include <algorithm>
#include <cstdint>

namespace art {

// A colour with straight (not premultiplied) alpha, each channel 0..1, as cairo takes it.
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    static constexpr Rgb hex(std::uint32_t rgb, double alpha = 1.0)
    {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                alpha};
    }

    // Linear blend towards `other`; t = 0 keeps this colour, 1 gives `other`.
    constexpr Rgb mix(const Rgb& other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
                a + (other.a - a) * t};
    }
    constexpr Rgb lighter(double t) const { return mix({1.0, 1.0, 1.0, a}, t); }
    constexpr Rgb withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

}  // namespace art
