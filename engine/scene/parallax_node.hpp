#pragma once

#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Layers of scenery that scroll slower (or faster) than the world holding them: put the
// parallax node inside the layer a camera moves (the Follow action), and each child added with a
// ratio follows that fraction of the parallax node's movement on screen. Ratio (1, 1) moves with
// the world, (0, 0) stays fixed on screen, (0.4, 1) drifts at 40 % horizontally and keeps up
// vertically.
//
// Precisely: with p the parallax node's origin in world points, a child sits where its
// position puts it in the world at ratio ⊙ p + the offset mapped by the parallax node's
// scale (its position is recomputed before every visit, so setting it directly has no lasting
// effect). At scale 1 that is ratio ⊙ p + offset.
class ParallaxNode : public Node {
public:
    [[nodiscard]] static RefPtr<ParallaxNode> create();

    // `offset` in the parallax node's own points.
    void addChild(RefPtr<Node> child, int localZOrder, Vec2 ratio, Vec2 offset);
    // The ratio and offset a child was added with. A child added to it as to any node keeps its
    // own position; for it these answer (1, 1) and (0, 0).
    Vec2 getRatio(const Node* child) const;
    Vec2 getOffset(const Node* child) const;

    // Places the children for where the parallax node is now (done by every visit).
    void updateChildPositions();
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

    ParallaxNode() = default;

private:
    using Node::addChild;

    struct Layer {
        RefPtr<Node> child;  // kept until it is seen to have left, so the pointer stays valid
        Vec2 ratio;
        Vec2 offset;
    };
    const Layer* find(const Node* child) const;

    std::vector<Layer> m_layers;
};

}  // namespace engine
