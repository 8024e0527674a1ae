#pragma once

#include <span>

#include "tools/art/canvas.hpp"
#include "tools/art/sheet_builder.hpp"

// What the run HUD's sheet ("status_layer", tools/content/status_layer.cpp) is made of beyond
// its own frames. Pixels, y down; a frame's pixel is a design point.
namespace content {

// The speech bubbles' styles, the "image" names of the talk lines; "nomal" is their default.
std::span<const char* const> speechBubbleStyles();

// Every bubble picture: "images/fukidashi_<style>_player.png" (its tail at the bottom left,
// towards the boy) and "images/fukidashi_<style>_rival.png" (the tail at the bottom right).
// All are kSpeechBubbleWidth x kSpeechBubbleHeight with the text's place at the same spot.
void addSpeechBubbles(art::SheetBuilder& sheet);

// A HUD button with its face on, up or pressed, as the tutorials show it (168 x 168).
art::Canvas hudButtonPicture(bool dash, bool pressed);

inline constexpr int kSpeechBubbleWidth = 400;
inline constexpr int kSpeechBubbleHeight = 170;
// The middle of the room for the line, from the picture's top-left, and that room's size:
// three lines of twelve characters at 25 points.
inline constexpr double kSpeechTextX = 200;
inline constexpr double kSpeechTextY = 73;
inline constexpr double kSpeechTextWidth = 320;
inline constexpr double kSpeechTextHeight = 100;

}  // namespace content
