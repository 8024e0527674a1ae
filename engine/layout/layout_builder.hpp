#pragma once

#include "engine/base/ref_ptr.hpp"
#include "engine/layout/layout_document.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Turns a checked node description into nodes: the type's own fields first (which may give the
// node its picture's size), then size, anchor, position, scale, rotation, visibility, opacity,
// colour, z-order, tag and name, then the children (into a ScrollView's inner container, as
// pages of a PageView). Pictures that cannot be loaded leave their node empty. Null when a node
// cannot be made at all (a Text with no font to open, not even the default).
class LayoutBuilder {
public:
    static RefPtr<Node> build(const LayoutNodeDescription& desc);
};

}  // namespace engine
