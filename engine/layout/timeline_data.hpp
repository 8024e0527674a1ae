#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/ui/picture_loader.hpp"

namespace engine {

// What a timeline track changes on its node.
enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color, SpriteFrame };

// How a key's value moves towards the next key's. Visible and SpriteFrame tracks always hold
// their value until the next key, whatever the key says.
enum class KeyEase { Constant, Linear, EaseIn, EaseOut, EaseInOut, SineIn, SineOut, SineInOut };

// Progress 0..1 of a key's ease at fraction t (0..1) of the way to the next key.
float applyKeyEase(KeyEase ease, float t);

// One keyframe. `value` holds as many components as the property has: position and scale
// (x, y), rotation (degrees), opacity (0..255), visible (0 or 1), colour (r, g, b); a sprite
// frame change names its picture instead.
struct TimelineKey {
    int frame = 0;
    std::array<float, 3> value{};
    PictureRef picture;
    KeyEase ease = KeyEase::Linear;
};

// The keys of one property of one node, by ascending frame (no two on one frame).
//
// `target` names the node: a node name looked up depth-first in the animated tree (the root
// first), or a path "a/b" of such names, each searched inside the previous; "" or "." is the
// root itself.
struct TimelineTrack {
    std::string target;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;

    bool isDiscrete() const
    {
        return property == TimelineProperty::Visible || property == TimelineProperty::SpriteFrame;
    }
    // The last key at or before `frame`; the first key before it. Keys must not be empty.
    size_t keyIndexAt(int frame) const;
    // The value at a frame: before the first key the first key's, after the last the last's,
    // between two keys the earlier key's ease from its value to the next one's.
    std::array<float, 3> valueAt(int frame) const;
};

// A named part of a timeline ("loop_animation"), frames start..end inclusive.
struct TimelineRange {
    std::string name;
    int start = 0;
    int end = 0;
};

// A timeline as a layout file describes it: `duration` frames (numbered 0 .. duration - 1) at
// `fps` frames per second, tracks of keys, named ranges. Shared, unchanged, by every Timeline
// made from it.
struct TimelineData {
    std::string name;
    int fps = 60;
    int duration = 0;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineRange> ranges;

    const TimelineRange* findRange(const std::string& rangeName) const;
    int getLastFrame() const { return duration > 0 ? duration - 1 : 0; }
};

}  // namespace engine
