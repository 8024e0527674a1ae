#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/ui/picture_loader.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

// A bar that shows `percent` (0..100) of its picture: the part from the left edge
// (LeftToRight) or from the right edge (RightToLeft). The picture is cut, not squeezed: the
// shown part keeps the texture's pixels one to one, taken from a smaller texture rectangle.
// The content size is the picture's until a size is set from outside; then the whole picture
// spans that size and the cut follows it. Percent outside 0..100 is clamped.
class LoadingBar : public Widget {
public:
    enum class Direction { LeftToRight, RightToLeft };

    [[nodiscard]] static RefPtr<LoadingBar> create();
    [[nodiscard]] static RefPtr<LoadingBar> create(const std::string& name,
                                                   PictureKind kind = PictureKind::File,
                                                   float percent = 100.0f);
    [[nodiscard]] bool init() override;

    void loadTexture(const std::string& name, PictureKind kind = PictureKind::File);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setPercent(float percent);
    float getPercent() const { return m_percent; }

    // The shown part of the upright picture in picture pixels, origin bottom-left.
    Rect getShownPictureRect() const;
    // The same part in texture pixels, origin top-left (what a sprite's texture rect holds).
    Rect getTextureRect() const;
    // Where the shown part is drawn, in content points.
    Rect getShownContentRect() const;

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    LoadingBar() = default;

protected:
    void onSizeChanged() override;

private:
    Size pictureSize() const;

    RefPtr<SpriteFrame> m_frame;
    Direction m_direction = Direction::LeftToRight;
    float m_percent = 100.0f;
    BlendMode m_blend = BlendMode::Normal;
};

}  // namespace engine
