#pragma once

#include "engine/scene/node.hpp"

namespace engine {

// A full-screen node: content size the win size (taken when the layer is made), anchor (0, 0).
// Screens derive from it and add their listeners and children.
class Layer : public Node {
public:
    [[nodiscard]] static RefPtr<Layer> create();
    [[nodiscard]] bool init() override;

    Layer() = default;
};

}  // namespace engine
