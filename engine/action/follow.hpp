#pragma once

#include <optional>

#include "engine/action/action.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

// A camera: every step moves the action's target (a layer holding the world) so that the
// followed node, a descendant of the target, sits at the centre of the visible area, while the
// visible area never leaves `boundary` (a rectangle in the target's own space, for example the
// whole map). On an axis where the boundary is smaller than the visible area it is centred in
// it and that axis stays put. The target's current scale is taken into account every step, so
// the camera keeps working while the layer zooms. Never done; stopped with the target's actions.
//
// A followed node that is not a descendant of the target is taken to share the target's space
// (its position is used as it is).
class Follow : public Action {
public:
    // An empty boundary (zero width and height) means no limit. The visible area is the
    // director's (visible origin and size, in world points) unless `visibleArea` is given.
    [[nodiscard]] static RefPtr<Follow> create(Node* followed, const Rect& boundary = {},
                                               std::optional<Rect> visibleArea = std::nullopt);

    RefPtr<Action> clone() const override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    Node* getFollowedNode() const { return m_followed.get(); }
    const Rect& getBoundary() const { return m_boundary; }

private:
    Follow(Node* followed, const Rect& boundary, std::optional<Rect> visibleArea);

    RefPtr<Node> m_followed;  // retained, so the camera never looks at a freed node
    Rect m_boundary;
    std::optional<Rect> m_visibleArea;
};

}  // namespace engine
