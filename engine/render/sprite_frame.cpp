/*
 * Builds sprite frames and turns their pixel geometry into rectangles and texture coordinates. The
 * three create overloads end in init, run through makeRef, which refuses a null texture; the
 * overload for a file name first gets the texture from TextureCache. From then on the frame holds
 * a reference to its texture, and the two geometry methods only read the stored fields.
 */
#include "engine/render/sprite_frame.hpp"

#include "engine/render/texture_cache.hpp"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture* texture, const Rect& rect)
{
    return create(texture, rect, false, {}, rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                        Vec2 offset, Size originalSize)
{
    return makeRef<SpriteFrame>(
        [&](SpriteFrame& f) { return f.init(texture, rect, rotated, offset, originalSize); });
}

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        return nullptr;
    }
    return create(texture, rect);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                       Size originalSize)
{
    if (!texture) {
        return false;
    }
    m_texture = RefPtr<Texture>(texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

Rect SpriteFrame::getTrimmedRectInOriginal() const
{
    // Centres the trimmed picture in the original one, then shifts it by the offset. A 60x40
    // picture cut from 100x80 with offset (5, -10) lands at x = 20 + 5 = 25, y = 20 - 10 = 10.
    return {(m_originalSize.width - m_rect.size.width) * 0.5f + m_offset.x,
            (m_originalSize.height - m_rect.size.height) * 0.5f + m_offset.y, m_rect.size.width,
            m_rect.size.height};
}

void SpriteFrame::texCoordsFor(const Rect& part, Vec2& bottomLeft, Vec2& bottomRight, Vec2& topLeft,
                               Vec2& topRight) const
{
    const float texW = m_texture ? float(m_texture->getPixelsWide()) : 1.0f;
    const float texH = m_texture ? float(m_texture->getPixelsHigh()) : 1.0f;
    const float h = m_rect.size.height;
    // A point of the upright picture (y up from its bottom) to texture coordinates.
    auto map = [&](float px, float py) -> Vec2 {
        if (m_rotated) {
            // Stored turned 90 degrees clockwise: the picture's bottom-left is the region's
            // top-left and its y axis runs along the region's x axis.
            return {(m_rect.origin.x + py) / texW, (m_rect.origin.y + px) / texH};
        }
        // Texture rows run downwards, so py is flipped. Before the division, a rect at y = 10 with
        // height 30 maps its bottom (py = 0) to row 40 and its top (py = 30) to row 10.
        return {(m_rect.origin.x + px) / texW, (m_rect.origin.y + (h - py)) / texH};
    };
    bottomLeft = map(part.getMinX(), part.getMinY());
    bottomRight = map(part.getMaxX(), part.getMinY());
    topLeft = map(part.getMinX(), part.getMaxY());
    topRight = map(part.getMaxX(), part.getMaxY());
}

}  // namespace engine
