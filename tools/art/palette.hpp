#pragma once

#include "tools/art/rgb.hpp"

// The house palette: bright and warm, pink and sky blue leading, every outline a deep plum.
// Pictures take their colours from here so that the whole game reads as drawn by one hand.
namespace art::palette {

inline constexpr Rgb outline = Rgb::hex(0x3a2340);    // every contour line
inline constexpr Rgb shadeTint = Rgb::hex(0x6a3d7a);  // what shaded sides lean towards

inline constexpr Rgb white = Rgb::hex(0xffffff);
inline constexpr Rgb cream = Rgb::hex(0xfff6e6);

inline constexpr Rgb pink = Rgb::hex(0xff7eb9);
inline constexpr Rgb pinkLight = Rgb::hex(0xffb8d9);
inline constexpr Rgb pinkPale = Rgb::hex(0xffe1ef);
inline constexpr Rgb pinkDeep = Rgb::hex(0xe8508f);

inline constexpr Rgb sky = Rgb::hex(0x6cc8ff);
inline constexpr Rgb skyLight = Rgb::hex(0xa9e0ff);
inline constexpr Rgb skyPale = Rgb::hex(0xdcf3ff);
inline constexpr Rgb skyDeep = Rgb::hex(0x3e9ee6);

inline constexpr Rgb yellow = Rgb::hex(0xffd94f);
inline constexpr Rgb gold = Rgb::hex(0xf6b73c);
inline constexpr Rgb mint = Rgb::hex(0x7fe3c4);
inline constexpr Rgb lavender = Rgb::hex(0xb9a6ff);
inline constexpr Rgb coral = Rgb::hex(0xff8f7a);
inline constexpr Rgb red = Rgb::hex(0xf2546b);

inline constexpr Rgb skinLight = Rgb::hex(0xffe4d2);
inline constexpr Rgb skinWarm = Rgb::hex(0xfcd2b4);
inline constexpr Rgb skinTan = Rgb::hex(0xe9b48e);
inline constexpr Rgb blush = Rgb::hex(0xff9cb8);

// Outline widths in pixels of the picture being drawn at its final size.
inline constexpr double outlineWidth = 2.5;
inline constexpr double outlineWidthBold = 3.0;

}  // namespace art::palette
