#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A node that draws one sprite frame (or a rectangle of a texture) over its content box.
// Anchor (0.5, 0.5). Its content size is the frame's original size, so a trimmed frame is
// drawn at its offset inside that box. Colour and opacity come from getDisplayedColor() and
// getDisplayedOpacity(). A sprite with no texture draws nothing (a plain container).
class Sprite : public Node {
public:
    // An empty sprite: no texture, zero size.
    [[nodiscard]] static RefPtr<Sprite> create();
    // A picture file through the search paths; "#name" takes the sprite frame of that name.
    [[nodiscard]] static RefPtr<Sprite> create(const std::string& filename);
    [[nodiscard]] static RefPtr<Sprite> create(const std::string& filename, const Rect& rect);
    [[nodiscard]] static RefPtr<Sprite> createWithTexture(Texture* texture);
    // rect in texture pixels, origin top-left (see SpriteFrame).
    [[nodiscard]] static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& rect,
                                                          bool rotated = false);
    [[nodiscard]] static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithFile(const std::string& filename);
    [[nodiscard]] bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    [[nodiscard]] bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows `frame` (retained) and takes its original size as the content size. Null clears.
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    // By name from SpriteFrameCache; an unknown name leaves the sprite as it was.
    void setSpriteFrame(const std::string& frameName);
    // The frame being shown; for a sprite made from a texture, a frame of that rectangle.
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    // Whole texture (or the empty sprite when null); resets the rectangle to the whole texture.
    void setTexture(Texture* texture);
    void setTexture(const std::string& filename);
    Texture* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    // A rectangle of the current texture, untrimmed; sets the content size to the rect's size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    Rect getTextureRect() const { return m_frame ? m_frame->getRect() : Rect{}; }

    // Mirroring about the content box's vertical (X) or horizontal (Y) centre line.
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedY() const { return m_flippedY; }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // The quad this sprite draws, in world points, for the given node-to-world map and colour.
    // False when there is nothing to draw.
    bool computeQuad(const AffineTransform& nodeToWorld, Color4B color, Quad& out) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendMode m_blend = BlendMode::Normal;
};

}  // namespace engine
