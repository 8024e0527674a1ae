#pragma once

#include "engine/base/ref.hpp"

namespace engine {

class Node;

// State that another module hangs on a node and that follows the node in and out of the running
// scene (a physics body joins its scene's world while its node is running). The node owns its
// components; a component has at most one owner.
//
// Hooks, all on the main thread: onAttached() when added to a node, onOwnerEnter() when the
// owner starts running (or at once if it already runs), onOwnerExit() when it stops (and before
// the component is removed from a running owner), onDetached() when removed from the owner or
// when the owner is destroyed.
class NodeComponent : public Ref {
public:
    // The node this component is attached to, or null.
    Node* getOwner() const { return m_owner; }

protected:
    NodeComponent() = default;
    ~NodeComponent() override = default;

    virtual void onAttached() {}
    virtual void onDetached() {}
    virtual void onOwnerEnter() {}
    virtual void onOwnerExit() {}

private:
    friend class Node;
    Node* m_owner = nullptr;  // not owned: the owner owns the component
};

}  // namespace engine
