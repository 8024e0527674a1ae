/*
 * Steps actions by hand, one fixed frame at a time and with no action manager, and supplies a node
 * that sets a caller's flag when it is destroyed.
 */
#include "tests/engine/action/action_test_support.hpp"

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"

namespace engine::test {

// Completion is checked after a step, so an instant action gives 1 and 0 is left to mean "not
// done".
int framesUntilDone(Action& action, Node* target, int maxFrames)
{
    action.startWithTarget(target);
    for (int frame = 1; frame <= maxFrames; ++frame) {
        action.step(kFrame);
        if (action.isDone()) {
            return frame;
        }
    }
    return 0;
}

void stepFrames(Action& action, int frames)
{
    for (int i = 0; i < frames; ++i) {
        action.step(kFrame);
    }
}

RefPtr<WatchedNode> WatchedNode::create(bool* destroyed)
{
    RefPtr<WatchedNode> node = RefPtr<WatchedNode>::adopt(new WatchedNode());
    node->m_destroyed = destroyed;
    return node;
}

WatchedNode::~WatchedNode()
{
    // The flag stays null for a node made without create().
    if (m_destroyed != nullptr) {
        *m_destroyed = true;
    }
}

void DirectorTest::TearDown()
{
    engine::ServiceRegistry::resetForTests<Director>();
}

}  // namespace engine::test
