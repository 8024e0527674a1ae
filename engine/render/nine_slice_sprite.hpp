#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A picture cut into a 3 x 3 grid that stretches to any content size: the four corners keep
// their size, the edges stretch along one axis and the centre along both. When the content is
// smaller than the two corners together, the corners shrink to fit. Anchor (0.5, 0.5).
//
// Cap insets name the centre cell of the grid as a rectangle of the picture in pixels, origin
// at the picture's bottom-left, y up; an empty rectangle means the middle third.
// Colour and opacity come from getDisplayedColor() and getDisplayedOpacity().
class NineSliceSprite : public Node {
public:
    // "#name" takes the sprite frame of that name, anything else is a picture file.
    [[nodiscard]] static RefPtr<NineSliceSprite> create(const std::string& filename,
                                                        const Rect& capInsets = {});
    [[nodiscard]] static RefPtr<NineSliceSprite> createWithSpriteFrame(SpriteFrame* frame,
                                                                       const Rect& capInsets = {});
    [[nodiscard]] static RefPtr<NineSliceSprite> createWithSpriteFrameName(
        const std::string& frameName, const Rect& capInsets = {});

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The content size becomes the picture's size.
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    // The insets in use (the middle third when none were set).
    Rect getCapInsets() const;
    // The picture's own size (the trimmed rectangle of the frame).
    Size getOriginalSize() const;
    // Same as setContentSize.
    void setPreferredSize(Size size) { setContentSize(size); }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // One cell: `source` in picture pixels (origin bottom-left), `destination` in content points.
    struct Patch {
        Rect source;
        Rect destination;
    };
    // The cells for a picture of `picture` size with centre cell `centre`, stretched to `target`;
    // cells of zero size are left out. Row by row from the bottom, left to right.
    static std::vector<Patch> slice(Size picture, const Rect& centre, Size target);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    NineSliceSprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
    BlendMode m_blend = BlendMode::Normal;
};

}  // namespace engine
