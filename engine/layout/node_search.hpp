#pragma once

#include <string>

#include "engine/scene/node.hpp"

namespace engine {

// The first node below `root` (not root itself) with that name, depth first in child order:
// a child, then its descendants, then the next child. Null when there is none.
Node* findDescendantByName(const Node* root, const std::string& name);

// The same, typed: null when there is none or the first one found is not a T.
template <typename T>
T* findDescendantAs(const Node* root, const std::string& name)
{
    return dynamic_cast<T*>(findDescendantByName(root, name));
}

// `path` is a node name or names joined by '/' ("item_3/btn_buy"), each looked up with
// findDescendantByName inside the node found before; "" and "." are `root` itself, and a single
// name that is root's own name is root too.
Node* findNodeByPath(Node* root, const std::string& path);

}  // namespace engine
