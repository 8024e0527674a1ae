#pragma once

#include <string>
#include <vector>

#include "engine/math/color.hpp"

namespace engine {
class Node;
}

// Helpers shared by the loaders and the screens: splitting texts, colours written as text,
// large numbers shortened with Japanese myriad units, and a pulsing light behind a node.
class AppCommon {
public:
    // Tag of the light sprite and of its repeating action.
    static constexpr int kLightEffectTag = 100;
    // Numbers below this are written out in full by digitOmission.
    static constexpr double kOmissionThreshold = 1000000.0;

    // Pieces between separators, as a line reader with that separator reads them: an empty
    // piece between two separators is kept, a separator at the very end makes no empty last
    // piece, an empty text gives no pieces.
    static std::vector<std::string> splitString(const std::string& text, char separator);

    // "r,g,b" as an opaque colour. Each piece is read by its leading decimal digits (an
    // optional sign first, no digits read 0) and keeps its low 8 bits. A missing piece reads
    // 0; an empty text is opaque black.
    static engine::Color4B getColor4B(const std::string& text);

    // The number rounded to a whole number below 1,000,000; from there on shortened to the
    // largest unit of 10^4 steps ("万", "億", ... "極") with up to three significant figures:
    // 1234567 gives "123.5万", 123456789 "1.23億". `cutZeros` trims the trailing zeros of
    // the figures; `forAtlas` writes the units as the characters ':' to 'E' that follow '9' in
    // a number-picture font. A number that is not finite gives "0".
    static std::string digitOmission(double number, bool cutZeros, bool forAtlas);

    // Drops trailing '0's and then a trailing '.': "12.50" gives "12.5", "120.0" gives "120".
    // A text without a decimal point is left as it is ("100" stays "100").
    static void zeroCut(std::string& text);

    // Puts a pulsing additive light of the sprite frame (or picture file) `frameName` at the
    // centre of the node, under tag 100, unless the node already has one. Does nothing when
    // the picture cannot be found.
    static void runLightEffect(engine::Node* node, const std::string& frameName);
    // Removes the light, if there is one.
    static void stopLightEffect(engine::Node* node);
};
