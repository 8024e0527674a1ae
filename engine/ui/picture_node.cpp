/*
 * Shows one frame through either a plain sprite or a nine-slice sprite, both children of this
 * node. The setters store their value and call relayout, which recomputes size, scale and
 * visibility from the stored fields, so they can be called in any order once init has made the
 * plain sprite.
 */
#include "engine/ui/picture_node.hpp"

namespace engine {

RefPtr<PictureNode> PictureNode::create()
{
    return makeRef<PictureNode>([](PictureNode& p) { return p.init(); });
}

bool PictureNode::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_sprite = Sprite::create();
    if (!m_sprite) {
        return false;
    }
    addChild(m_sprite);
    return true;
}

void PictureNode::setFrame(RefPtr<SpriteFrame> frame)
{
    m_frame = std::move(frame);
    relayout();
}

void PictureNode::setNineSliceEnabled(bool enabled)
{
    if (enabled == m_nineSlice) {
        return;
    }
    m_nineSlice = enabled;
    // Once made, the nine-slice sprite is kept and merely hidden when slicing is turned off.
    if (enabled && !m_nine) {
        m_nine = makeRef<NineSliceSprite>([](NineSliceSprite& s) { return s.init(); });
        addChild(m_nine);
    }
    relayout();
}

void PictureNode::setCapInsets(const Rect& insets)
{
    m_capInsets = insets;
    relayout();
}

void PictureNode::setBoxSize(Size box)
{
    m_box = box;
    relayout();
}

Size PictureNode::getPictureSize() const
{
    if (!m_frame) {
        return {};
    }
    return m_nineSlice ? m_frame->getRect().size : m_frame->getOriginalSize();
}

Node* PictureNode::getRenderer() const
{
    return m_nineSlice ? static_cast<Node*>(m_nine.get()) : static_cast<Node*>(m_sprite.get());
}

void PictureNode::relayout()
{
    const Size picture = getPictureSize();
    // One positive side is enough to count as a box; the other side is then used as it is, even at
    // 0.
    const bool boxed = m_box.width > 0.0f || m_box.height > 0.0f;
    const Size size = boxed ? m_box : picture;
    Node::setContentSize(size);
    const Vec2 centre{size.width * 0.5f, size.height * 0.5f};

    m_sprite->setVisible(!m_nineSlice);
    m_sprite->setSpriteFrame(m_nineSlice ? nullptr : m_frame);
    m_sprite->setPosition(centre);
    float sx = 1.0f, sy = 1.0f;
    // Guards the divisions. A 50 x 20 picture in a 100 x 60 box gets scales 2 and 3.
    if (boxed && picture.width > 0.0f && picture.height > 0.0f) {
        sx = size.width / picture.width;
        sy = size.height / picture.height;
    }
    m_sprite->setScale(sx, sy);

    if (m_nine) {
        m_nine->setVisible(m_nineSlice);
        m_nine->setSpriteFrame(m_nineSlice ? m_frame : nullptr);
        m_nine->setCapInsets(m_capInsets);
        // Resized rather than scaled, which is what keeps the corners at their own size.
        m_nine->setContentSize(size);
        m_nine->setPosition(centre);
    }
}

}  // namespace engine
