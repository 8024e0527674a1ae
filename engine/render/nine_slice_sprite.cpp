/*
 * Draws a picture as up to nine quads whose sizes follow the node's content size. The factories
 * all end in initWithSpriteFrame(), which stores the frame and the insets. For each draw(),
 * slice() splits picture and target into three columns and three rows, using stretch() for the
 * target side, and each resulting cell becomes one quad. Nothing is kept between draws, so a new
 * size, frame or inset shows at the next one.
 */
#include "engine/render/nine_slice_sprite.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine {

namespace {

// Splits a length into three bands: the two ends keep their size when they fit, else shrink
// in proportion; the middle takes the rest.
struct Bands {
    // The three add up to the target length.
    float start, middle, end;
};

// Caps of 10 and 20 give 10, 70, 20 for a target of 100. For a target of 15 the factor is 0.5,
// giving 5, 0, 10, and the middle band disappears.
Bands stretch(float startCap, float endCap, float target)
{
    const float caps = startCap + endCap;
    if (target >= caps) {
        return {startCap, target - caps, endCap};
    }
    const float f = caps > 0 ? target / caps : 0.0f;
    return {startCap * f, 0.0f, endCap * f};
}

}  // namespace

// The leading '#' is removed before the lookup. For a file, a frame covering the whole texture is
// made, so both routes continue with a sprite frame. Null when the picture or the frame is not
// found.
RefPtr<NineSliceSprite> NineSliceSprite::create(const std::string& filename, const Rect& capInsets)
{
    if (!filename.empty() && filename[0] == '#') {
        return createWithSpriteFrameName(filename.substr(1), capInsets);
    }
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        return nullptr;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::create(texture, Rect({}, texture->getContentSize()));
    return createWithSpriteFrame(frame.get(), capInsets);
}

RefPtr<NineSliceSprite> NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame,
                                                               const Rect& capInsets)
{
    return makeRef<NineSliceSprite>(
        [&](NineSliceSprite& s) { return s.initWithSpriteFrame(frame, capInsets); });
}

RefPtr<NineSliceSprite> NineSliceSprite::createWithSpriteFrameName(const std::string& frameName,
                                                                   const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        SDL_Log("nine-slice sprite: no sprite frame named %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool NineSliceSprite::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    // The frame is checked before init(), so a null frame fails without setting up the node.
    if (!frame || !init()) {
        return false;
    }
    setSpriteFrame(RefPtr<SpriteFrame>(frame));
    m_capInsets = capInsets;
    return true;
}

// Overwrites the content size, so a size of your own must be set after the frame. The cap insets
// stay as they are and then apply to the new picture.
void NineSliceSprite::setSpriteFrame(RefPtr<SpriteFrame> frame)
{
    m_frame = std::move(frame);
    setContentSize(getOriginalSize());
}

Size NineSliceSprite::getOriginalSize() const
{
    return m_frame ? m_frame->getRect().size : Size();
}

Rect NineSliceSprite::getCapInsets() const
{
    // Both sides must be positive; otherwise the stored rectangle is ignored, its origin included.
    // The default follows the current frame: a 30 x 60 picture gives a centre of 10 x 20 at (10,
    // 20).
    if (m_capInsets.size.width > 0 && m_capInsets.size.height > 0) {
        return m_capInsets;
    }
    const Size p = getOriginalSize();
    return {p.width / 3.0f, p.height / 3.0f, p.width / 3.0f, p.height / 3.0f};
}

std::vector<NineSliceSprite::Patch> NineSliceSprite::slice(Size picture, const Rect& centre,
                                                           Size target)
{
    // Keep the centre inside the picture so no band has a negative size.
    const float minX = std::clamp(centre.getMinX(), 0.0f, picture.width);
    // The lower bound is minX, not 0, so the far edge cannot fall before the near one, and
    // std::clamp needs its bounds in order.
    const float maxX = std::clamp(centre.getMaxX(), minX, picture.width);
    const float minY = std::clamp(centre.getMinY(), 0.0f, picture.height);
    const float maxY = std::clamp(centre.getMaxY(), minY, picture.height);

    const float srcX[4] = {0.0f, minX, maxX, picture.width};
    const float srcY[4] = {0.0f, minY, maxY, picture.height};
    const Bands cols = stretch(minX, picture.width - maxX, target.width);
    const Bands rows = stretch(minY, picture.height - maxY, target.height);
    // Neighbouring cells share these edges, so no gap opens between them, and the last edge is the
    // target itself instead of a rounded sum. A picture 30 wide with its centre from 10 to 20,
    // stretched to 100, gives 0, 10, 90, 100.
    const float dstX[4] = {0.0f, cols.start, cols.start + cols.middle, target.width};
    const float dstY[4] = {0.0f, rows.start, rows.start + rows.middle, target.height};

    std::vector<Patch> patches;
    patches.reserve(9);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect source(srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                              srcY[row + 1] - srcY[row]);
            const Rect destination(dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                                   dstY[row + 1] - dstY[row]);
            // A cell vanishes when the centre touches the picture's border, leaving no cap there,
            // or when the target has no room for a middle band.
            if (source.size.width <= 0 || source.size.height <= 0 || destination.size.width <= 0 ||
                destination.size.height <= 0) {
                continue;
            }
            patches.push_back({source, destination});
        }
    }
    return patches;
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!m_frame || !m_frame->getTexture()) {
        return;
    }
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    const Color4B color(getDisplayedColor(), opacity);
    for (const Patch& patch : slice(getOriginalSize(), getCapInsets(), getContentSize())) {
        // A stretched cell would filter in texels of its neighbours along its inner sides;
        // sampling half a texel inside keeps the colour of a corner out of the edges.
        Rect source = patch.source;
        const Size picture = getOriginalSize();
        // Each axis is handled separately and only where the cell is scaled; a cell at its own
        // size keeps its full source. Cells of one pixel or less are left alone, since half a
        // texel off both sides would leave nothing.
        if (patch.destination.size.width != source.size.width && source.size.width > 1) {
            // Outer sides of the picture have no neighbouring cell and are not moved in. A middle
            // column from 10 to 20 in a picture 30 wide is sampled from 10.5 to 19.5, while the
            // left column from 0 to 10 is sampled from 0 to 9.5 if stretched or shrunk.
            const float left = source.getMinX() > 0 ? 0.5f : 0.0f;
            const float right = source.getMaxX() < picture.width ? 0.5f : 0.0f;
            source.origin.x += left;
            source.size.width -= left + right;
        }
        if (patch.destination.size.height != source.size.height && source.size.height > 1) {
            const float bottom = source.getMinY() > 0 ? 0.5f : 0.0f;
            const float top = source.getMaxY() < picture.height ? 0.5f : 0.0f;
            source.origin.y += bottom;
            source.size.height -= bottom + top;
        }
        Vec2 bl, br, tl, tr;
        m_frame->texCoordsFor(source, bl, br, tl, tr);
        // The destination stays the full cell; only the source was narrowed, so the quads still
        // meet edge to edge.
        renderer.drawQuad(m_frame->getTexture(),
                          Quad::fromRect(nodeToWorld, patch.destination, bl, br, tl, tr, color),
                          m_blend);
    }
}

}  // namespace engine
