/*
 * Draws a picture cut off at a percentage of its width. getShownPictureRect() works out the
 * visible part in the picture's own units, and the texture rectangle, the content rectangle and
 * draw() all start from it. Nothing derived is stored but the content size, so a new percentage
 * needs no layout step.
 */
#include "engine/ui/loading_bar.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<LoadingBar> LoadingBar::create()
{
    return makeRef<LoadingBar>([](LoadingBar& b) { return b.init(); });
}

RefPtr<LoadingBar> LoadingBar::create(const std::string& name, PictureKind kind, float percent)
{
    return makeRef<LoadingBar>([&](LoadingBar& b) {
        if (!b.init()) {
            return false;
        }
        b.loadTexture(name, kind);
        b.setPercent(percent);
        return true;
    });
}

bool LoadingBar::init()
{
    return Widget::init();
}

void LoadingBar::loadTexture(const std::string& name, PictureKind kind)
{
    m_frame = loadPictureFrame(name, kind);
    // Called directly because a new picture has to be measured even though no size was set.
    onSizeChanged();
}

void LoadingBar::onSizeChanged()
{
    if (!hasCustomSize() && m_frame) {
        setContentSizeInternal(pictureSize());
    }
}

void LoadingBar::setPercent(float percent)
{
    // NaN is caught first, since std::clamp would let it through; infinities end at 0 or 100.
    m_percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

Size LoadingBar::pictureSize() const
{
    // The frame's own rectangle: a bar is cut across its drawn pixels, trimmed or not.
    return m_frame ? m_frame->getRect().size : Size();
}

// For a picture 200 by 20 at 25 percent the width is 50; x is 0 from left to right, and 150 in the
// other direction, which keeps the right end.
Rect LoadingBar::getShownPictureRect() const
{
    const Size picture = pictureSize();
    const float width = picture.width * m_percent / 100.0f;
    const float x = m_direction == Direction::LeftToRight ? 0.0f : picture.width - width;
    return {x, 0.0f, width, picture.height};
}

// With a region at (10, 30) and the part (150, 0, 50, 20) of a 200 by 20 picture, this gives (160,
// 30, 50, 20), or (10, 180, 20, 50) when stored turned.
Rect LoadingBar::getTextureRect() const
{
    if (!m_frame) {
        return {};
    }
    const Rect part = getShownPictureRect();
    const Rect& region = m_frame->getRect();
    if (m_frame->isRotated()) {
        // Stored turned clockwise: the picture's x runs down the region, its y across it.
        return {region.origin.x + part.getMinY(), region.origin.y + part.getMinX(),
                part.size.height, part.size.width};
    }
    // The picture's y is up from its bottom, the texture's down from its top.
    return {region.origin.x + part.getMinX(),
            region.origin.y + (region.size.height - part.getMaxY()), part.size.width,
            part.size.height};
}

Rect LoadingBar::getShownContentRect() const
{
    const Size picture = pictureSize();
    const Size size = getContentSize();
    // Guards the divisions below, and covers a bar without a picture, whose size is empty.
    if (picture.width <= 0.0f || picture.height <= 0.0f) {
        return {};
    }
    const Rect part = getShownPictureRect();
    const float sx = size.width / picture.width;
    const float sy = size.height / picture.height;
    // A 200 by 20 picture in a 400 by 40 bar scales by 2 both ways, so the part (150, 0, 50, 20)
    // becomes (300, 0, 100, 40).
    return {part.origin.x * sx, part.origin.y * sy, part.size.width * sx, part.size.height * sy};
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const uint8_t opacity = getDisplayedOpacity();
    if (!m_frame || !m_frame->getTexture() || opacity == 0) {
        return;
    }
    const Rect part = getShownPictureRect();
    // At 0 percent the part has no width, so no quad is sent.
    if (part.size.width <= 0.0f || part.size.height <= 0.0f) {
        return;
    }
    Vec2 bl, br, tl, tr;
    m_frame->texCoordsFor(part, bl, br, tl, tr);
    const Color4B color(getDisplayedColor(), opacity);
    renderer.drawQuad(m_frame->getTexture(),
                      Quad::fromRect(nodeToWorld, getShownContentRect(), bl, br, tl, tr, color),
                      m_blend);
}

}  // namespace engine
