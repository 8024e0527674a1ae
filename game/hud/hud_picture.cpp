/*
 * Turns a picture name into a sprite by trying the loaded sprite frames, then the file on disk,
 * then an empty sprite of the fallback size.
 */
#include "game/hud/hud_picture.hpp"

#include <cstdio>
#include <set>

#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"

engine::RefPtr<engine::Sprite> createHudSprite(const std::string& name, engine::Size fallbackSize)
{
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        if (auto sprite = engine::Sprite::createWithSpriteFrameName(name)) {
            return sprite;
        }
    }
    if (engine::FileUtils::getInstance()->isFileExist(name)) {
        if (auto sprite = engine::Sprite::create(name)) {
            return sprite;
        }
    }
    // Shared by every call, so a name reported once stays quiet; `insert` gives true in `second`
    // just the first time.
    static std::set<std::string> said;
    if (said.insert(name).second) {
        std::fprintf(stderr, "[hud] no picture \"%s\": an empty %gx%g sprite stands in\n",
                     name.c_str(), double(fallbackSize.width), double(fallbackSize.height));
    }
    auto sprite = engine::Sprite::create();
    if (sprite) {
        sprite->setContentSize(fallbackSize);
    }
    return sprite;
}
