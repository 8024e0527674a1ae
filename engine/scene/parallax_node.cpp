/*
 * Places each layer from the parallax node's current world origin: adding a child records its
 * ratio and offset, and every visit recomputes the positions before drawing, first dropping the
 * records of children that have left.
 */
#include "engine/scene/parallax_node.hpp"

#include <algorithm>
#include <utility>

namespace engine {

RefPtr<ParallaxNode> ParallaxNode::create()
{
    return makeRef<ParallaxNode>([](ParallaxNode& node) { return node.init(); });
}

void ParallaxNode::addChild(RefPtr<Node> child, int localZOrder, Vec2 ratio, Vec2 offset)
{
    // The child needs this node as its parent before the update below, which drops records whose
    // child has a different parent.
    Node::addChild(child, localZOrder);
    m_layers.push_back({std::move(child), ratio, offset});
    updateChildPositions();
}

const ParallaxNode::Layer* ParallaxNode::find(const Node* child) const
{
    for (const Layer& layer : m_layers) {
        if (layer.child.get() == child && child->getParent() == this) {
            return &layer;
        }
    }
    return nullptr;
}

Vec2 ParallaxNode::getRatio(const Node* child) const
{
    const Layer* layer = find(child);
    return layer != nullptr ? layer->ratio : Vec2(1.0f, 1.0f);
}

Vec2 ParallaxNode::getOffset(const Node* child) const
{
    const Layer* layer = find(child);
    return layer != nullptr ? layer->offset : Vec2();
}

void ParallaxNode::updateChildPositions()
{
    std::erase_if(m_layers,
                  [this](const Layer& layer) { return layer.child->getParent() != this; });
    const AffineTransform toWorld = getNodeToWorldTransform();
    const AffineTransform toNode = toWorld.inverse();
    const Vec2 origin = toWorld.apply({0.0f, 0.0f});
    for (const Layer& layer : m_layers) {
        // With the origin at (100, 50), no scale or rotation and ratio (0.4, 1), wanted is (40,
        // 50) in the world, which is (-60, 0) in the node's points before the offset.
        const Vec2 wanted(origin.x * layer.ratio.x, origin.y * layer.ratio.y);
        layer.child->setPosition(toNode.apply(wanted) + layer.offset);
    }
}

void ParallaxNode::visit(Renderer* renderer, const AffineTransform& parentToWorld)
{
    updateChildPositions();
    Node::visit(renderer, parentToWorld);
}

}  // namespace engine
