/*
 * Resolves a picture name to a sprite frame, either by lookup in the frame cache or by wrapping a
 * whole cached texture, and reports failures as null with a log line.
 */
#include "engine/ui/picture_loader.hpp"

#include <SDL2/SDL.h>

#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine {

[[nodiscard]] RefPtr<SpriteFrame> loadPictureFrame(const std::string& name, PictureKind kind)
{
    if (name.empty()) {
        return nullptr;
    }
    if (kind == PictureKind::SpriteFrame) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            SDL_Log("ui: no sprite frame named %s", name.c_str());
        }
        // A missing frame passes through here as a null RefPtr.
        return RefPtr<SpriteFrame>(frame);
    }
    Texture* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) {
        SDL_Log("ui: cannot load the picture %s", name.c_str());
        return nullptr;
    }
    // Each call makes a new frame object, even for a texture already in the cache.
    return SpriteFrame::create(texture, Rect({}, texture->getContentSize()));
}

Size pictureSizeOf(const SpriteFrame* frame)
{
    return frame ? frame->getOriginalSize() : Size();
}

}  // namespace engine
