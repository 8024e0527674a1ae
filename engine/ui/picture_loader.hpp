#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/sprite_frame.hpp"

namespace engine {

// Where a widget's picture comes from: a picture file found through FileUtils' search paths, or
// a sprite frame of a loaded sprite sheet, by name.
enum class PictureKind { File, SpriteFrame };

// A picture by name and kind, as layouts and timelines name them.
struct PictureRef {
    std::string name;
    PictureKind kind = PictureKind::File;

    bool empty() const { return name.empty(); }
    bool operator==(const PictureRef&) const = default;
};

// The picture as a sprite frame: a file becomes a frame of its whole texture (loaded once
// through TextureCache), a frame name is looked up in SpriteFrameCache. Null when the name is
// empty, or (logged) when the file or frame does not exist: widgets then draw nothing.
[[nodiscard]] RefPtr<SpriteFrame> loadPictureFrame(const std::string& name, PictureKind kind);

// The size a picture shows at: its untrimmed size.
Size pictureSizeOf(const SpriteFrame* frame);

}  // namespace engine
