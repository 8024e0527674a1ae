#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/content_writer.hpp"

// Effect animations in the engine's animation format (docs/animation-format.md): flat parts
// cut from one picture, hung from a bare root at the player's origin, so the effect centres
// wherever it is placed. One file can hold several animations over the same parts; a part is
// invisible (opacity 0) unless an animation brings it in, so each animation shows only its own.
// Positions in points, y up; rotation in degrees clockwise.
namespace content {

struct EffectKey {
    int frame = 0;
    double x = 0;
    double y = 0;
    double scale = 1;
    int opacity = 255;
    double rotation = 0;
};

struct EffectTrack {
    std::string part;
    std::vector<EffectKey> keys;  // in increasing frame order
};

struct EffectClip {
    std::string name;  // "pack/anime"
    int frames = 1;
    std::vector<EffectTrack> tracks;
};

// The pictures of the parts, laid out into one picture by a packer.
class EffectParts {
public:
    // A part drawn from its picture, drawn above parts of lower z.
    void add(std::string name, art::Canvas picture, int z);

    struct Laid {
        std::string name;
        art::PixelBox rect;  // in the parts picture, origin top-left
        int z;
    };
    // Lays the parts out; none when they do not fit (the message names the culprit).
    bool layOut(std::string* error);
    const std::vector<Laid>& laid() const { return m_laid; }
    const art::Canvas* picture() const { return m_picture ? &*m_picture : nullptr; }

private:
    struct Entry {
        std::string name;
        art::Canvas picture;
        int z;
    };
    std::vector<Entry> m_entries;
    std::vector<Laid> m_laid;
    std::optional<art::Canvas> m_picture;
};

// Writes animations/<name>.json and its parts picture animations/<name>_parts.png.
void writeEffectAnimation(art::ContentWriter& out, const std::string& name, EffectParts& parts,
                          const std::vector<EffectClip>& clips);

}  // namespace content
