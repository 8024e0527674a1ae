/*
 * Draws a coloured box and an optional picture behind its children, and can clip the whole subtree
 * to that box. The picture is an ordinary child at the lowest z order, so Widget::visit draws it,
 * while visit draws the colour directly before the subtree and the overlay after it. onSizeChanged
 * keeps the picture fitted to the box.
 */
#include "engine/ui/panel.hpp"

#include <limits>
#include <optional>

#include "engine/render/renderer.hpp"
#include "engine/ui/render_clip_scope.hpp"

namespace engine {

namespace {

// Below every child a user can add.
constexpr int kBackgroundZ = std::numeric_limits<int>::min();

}  // namespace

RefPtr<Panel> Panel::create()
{
    return makeRef<Panel>([](Panel& p) { return p.init(); });
}

RefPtr<Panel> Panel::create(Size size)
{
    return makeRef<Panel>([&](Panel& p) {
        if (!p.init()) {
            return false;
        }
        p.setContentSize(size);
        return true;
    });
}

bool Panel::init()
{
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    return true;
}

void Panel::setBackgroundPicture(const std::string& name, PictureKind kind, bool nineSlice,
                                 const Rect& capInsets)
{
    if (name.empty()) {
        if (m_background) {
            m_background->removeFromParent();
            m_background = nullptr;
        }
        return;
    }
    if (!m_background) {
        // Made on first use and reused for later pictures. If the load below fails, the node stays
        // with a null frame and draws nothing.
        m_background = PictureNode::create();
        addChild(m_background, kBackgroundZ);
    }
    m_background->setNineSliceEnabled(nineSlice);
    m_background->setCapInsets(capInsets);
    m_background->setFrame(loadPictureFrame(name, kind));
    // The picture may arrive long after the box got its size, so the fit is applied here too.
    onSizeChanged();
}

void Panel::onSizeChanged()
{
    if (m_background) {
        const Size size = getContentSize();
        m_background->setBoxSize(size);
        // The picture node is anchored at its centre, hence half the box.
        m_background->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

void Panel::drawBackground(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // Scales alpha by the displayed opacity, rounding down: 128 with alpha 128 gives 16384 / 255 =
    // 64.
    const uint8_t opacity = uint8_t(unsigned(getDisplayedOpacity()) * m_backgroundColor.a / 255u);
    const Size size = getContentSize();
    if (opacity == 0 || size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    const Color3B tint = getDisplayedColor();
    const Color4B color{uint8_t(unsigned(m_backgroundColor.r) * tint.r / 255u),
                        uint8_t(unsigned(m_backgroundColor.g) * tint.g / 255u),
                        uint8_t(unsigned(m_backgroundColor.b) * tint.b / 255u), opacity};
    auto corner = [&](float x, float y) {
        return QuadVertex{nodeToWorld.apply({x, y}), {0.0f, 0.0f}, color};
    };
    // No texture: a plain coloured quad, with corners in the order bottom-left, bottom-right,
    // top-left, top-right.
    renderer.drawQuad(nullptr, {corner(0, 0), corner(size.width, 0), corner(0, size.height),
                                corner(size.width, size.height)});
}

void Panel::drawOverlay(Renderer&, const AffineTransform&) {}

void Panel::visit(Renderer* renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible()) {
        return;
    }
    if (!renderer) {
        Widget::visit(nullptr, parentToWorld);
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    // Lives until visit returns, so the previous clip comes back only after the overlay is drawn.
    std::optional<RenderClipScope> clip;
    if (m_clipping) {
        clip.emplace(*renderer, nodeToWorld.applyToRect(Rect({}, getContentSize())));
    }
    drawBackground(*renderer, nodeToWorld);
    // Takes the parent's transform, not nodeToWorld, which already includes this node's own.
    Widget::visit(renderer, parentToWorld);
    drawOverlay(*renderer, nodeToWorld);
}

}  // namespace engine
