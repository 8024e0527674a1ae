/*
 * Draws one untextured quad in the displayed colour and opacity. The create functions lead to
 * initWithColor(), which splits the colour into the node's colour and opacity, and m_fillsWindow
 * then decides whether getFillRect() gives the visible rectangle or the content box.
 */
#include "engine/scene/layer_color.hpp"

#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

RefPtr<LayerColor> LayerColor::create()
{
    return makeRef<LayerColor>([](LayerColor& l) { return l.init(); });
}

RefPtr<LayerColor> LayerColor::create(Color4B color)
{
    return makeRef<LayerColor>([&](LayerColor& l) { return l.initWithColor(color); });
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height)
{
    return makeRef<LayerColor>(
        [&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

bool LayerColor::init()
{
    return initWithColor({0, 0, 0, 0});
}

bool LayerColor::initWithColor(Color4B color)
{
    if (!Layer::init()) {
        return false;
    }
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must come after Layer::init(): its setContentSize() call lands in the override below, which
    // clears the flag.
    m_fillsWindow = true;
    return true;
}

bool LayerColor::initWithColor(Color4B color, float width, float height)
{
    if (!initWithColor(color)) {
        return false;
    }
    // Clears m_fillsWindow again, so the fill follows the given size.
    setContentSize({width, height});
    return true;
}

void LayerColor::setContentSize(Size size)
{
    Layer::setContentSize(size);
    m_fillsWindow = false;
}

Rect LayerColor::getFillRect() const
{
    if (m_fillsWindow) {
        const Director* director = Director::getInstance();
        return {director->getVisibleOrigin(), director->getVisibleSize()};
    }
    const Size size = getContentSize();
    return {0.0f, 0.0f, size.width, size.height};
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const uint8_t opacity = getDisplayedOpacity();
    const Rect r = getFillRect();
    if (opacity == 0 || r.size.width <= 0.0f || r.size.height <= 0.0f) {
        return;
    }
    const Color4B color(getDisplayedColor(), opacity);
    auto corner = [&](float x, float y) {
        return QuadVertex{nodeToWorld.apply({x, y}), {0.0f, 0.0f}, color};
    };
    // With y up the corners run bottom-left, bottom-right, top-left, top-right; nodeToWorld is
    // applied to each, so a rotated layer stays a true rotated rectangle.
    const Quad quad{corner(r.getMinX(), r.getMinY()), corner(r.getMaxX(), r.getMinY()),
                    corner(r.getMinX(), r.getMaxY()), corner(r.getMaxX(), r.getMaxY())};
    renderer.drawQuad(nullptr, quad);
}

}  // namespace engine
