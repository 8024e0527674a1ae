/*
 * Builds sprites from a picture file, a texture rectangle or a sprite frame, and turns the frame
 * into a quad for the renderer. Every change of picture ends in setSpriteFrame, which holds the
 * frame and resets the content size from it. On drawing, draw reads the displayed colour and
 * opacity, computeQuad places and mirrors the picture, and Renderer::drawQuad queues the result.
 */
#include "engine/render/sprite.hpp"

#include <SDL2/SDL.h>

#include "engine/render/texture_cache.hpp"

namespace engine {

RefPtr<Sprite> Sprite::create()
{
    return makeRef<Sprite>([](Sprite& s) { return s.init(); });
}

RefPtr<Sprite> Sprite::create(const std::string& filename)
{
    return makeRef<Sprite>([&](Sprite& s) { return s.initWithFile(filename); });
}

RefPtr<Sprite> Sprite::create(const std::string& filename, const Rect& rect)
{
    // The name goes straight to the texture cache, so the "#name" form handled by initWithFile
    // does not apply here.
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture)
{
    // Checked here because the texture's size is read before initWithTexture can test for null.
    if (!texture) {
        return nullptr;
    }
    return createWithTexture(texture, Rect({}, texture->getContentSize()));
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    return makeRef<Sprite>([&](Sprite& s) { return s.initWithTexture(texture, rect, rotated); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return makeRef<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        SDL_Log("sprite: no sprite frame named %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& filename)
{
    // "#hero.png" looks up the frame "hero.png"; the marker is not part of the name.
    if (!filename.empty() && filename[0] == '#') {
        SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(filename.substr(1));
        if (!frame) {
            SDL_Log("sprite: no sprite frame named %s", filename.c_str() + 1);
            return false;
        }
        return initWithSpriteFrame(frame);
    }
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        return false;
    }
    return initWithTexture(texture, Rect({}, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    if (!texture || !init()) {
        return false;
    }
    // No offset, and an original size equal to the rectangle, make this an untrimmed frame.
    setSpriteFrame(SpriteFrame::create(texture, rect, rotated, {}, rect.size));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !init()) {
        return false;
    }
    setSpriteFrame(RefPtr<SpriteFrame>(frame));
    return true;
}

void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame)
{
    m_frame = std::move(frame);
    // Any content size set by hand is overwritten on each change of frame, and clearing the frame
    // makes it zero.
    setContentSize(m_frame ? m_frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setSpriteFrame(RefPtr<SpriteFrame>(frame));
    } else {
        SDL_Log("sprite: no sprite frame named %s", frameName.c_str());
    }
}

void Sprite::setTexture(Texture* texture)
{
    if (!texture) {
        // The explicit empty RefPtr selects the overload that takes a frame, not the one that
        // takes a name.
        setSpriteFrame(RefPtr<SpriteFrame>());
        return;
    }
    setSpriteFrame(SpriteFrame::create(texture, Rect({}, texture->getContentSize())));
}

void Sprite::setTexture(const std::string& filename)
{
    // If loading fails, the sprite keeps its present picture.
    if (Texture* texture = TextureCache::getInstance()->addImage(filename)) {
        setTexture(texture);
    }
}

void Sprite::setTextureRect(const Rect& rect, bool rotated)
{
    // The pointer comes from the current frame, so the new frame is built before that one is
    // replaced. Without a texture the call changes nothing.
    Texture* texture = getTexture();
    if (!texture) {
        return;
    }
    setSpriteFrame(SpriteFrame::create(texture, rect, rotated, {}, rect.size));
}

// Writes out only when it returns true.
bool Sprite::computeQuad(const AffineTransform& nodeToWorld, Color4B color, Quad& out) const
{
    if (!m_frame || !m_frame->getTexture()) {
        return false;
    }
    const Rect& rect = m_frame->getRect();
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        return false;
    }
    // The trimmed picture sits at its offset inside the original box, which starts at the
    // content origin: the quad follows the frame, not the content size, so enlarging the
    // content box does not stretch the picture.
    const Size original = m_frame->getOriginalSize();
    Rect box = m_frame->getTrimmedRectInOriginal();
    // Mirrors the trimmed box within the original one. With an original width of 100 and a box
    // from 10 to 40, the new origin is 100 - 40 = 60, so the box covers 60 to 90.
    if (m_flippedX) {
        box.origin.x = original.width - box.getMaxX();
    }
    if (m_flippedY) {
        box.origin.y = original.height - box.getMaxY();
    }
    Vec2 bl, br, tl, tr;
    m_frame->texCoordsFor(Rect({}, rect.size), bl, br, tl, tr);
    // Moving the box only shifts the picture; swapping the texture corners is what mirrors it.
    // With both flips each corner takes the one diagonally opposite, a half turn.
    if (m_flippedX) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (m_flippedY) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    out = Quad::fromRect(nodeToWorld, box, bl, br, tl, tr, color);
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    Quad quad;
    if (computeQuad(nodeToWorld, Color4B(getDisplayedColor(), opacity), quad)) {
        // computeQuad has already established that both the frame and its texture exist.
        renderer.drawQuad(m_frame->getTexture(), quad, m_blend);
    }
}

}  // namespace engine
