#pragma once

#include "tools/art/palette.hpp"
#include "tools/art/rgb.hpp"

namespace art {

// The two tones of flat shading: the lit base colour and the colour of the side turned away
// from the light (the house light comes from the top left).
struct Tone {
    Rgb base;
    Rgb shade;

    // The shade derived the house way: darker and slightly towards plum, never grey.
    static constexpr Tone of(const Rgb& base, double depth = 0.2)
    {
        return {base, base.mix(palette::shadeTint, depth).withAlpha(base.a)};
    }
};

}  // namespace art
