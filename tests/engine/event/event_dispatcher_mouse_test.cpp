/*
 * Scrolls the mouse wheel over overlapping nodes and checks who hears it and where it stops.
 * Listeners log the position and the scroll amount, and one that stops the event keeps it from
 * those after it. The order is negative priorities, nodes from the top down, then positive
 * priorities.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/event/event_listener_mouse.hpp"
#include "engine/event/event_mouse.hpp"
#include "event_test_support.hpp"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

class MouseWheel : public EventFixture {
public:
    // Logs "<name> x,y dx,dy" and stops the wheel there when `stops`.
    EventListenerMouse* listen(Node* node, const std::string& name, bool stops, int priority = 0)
    {
        auto listener = EventListenerMouse::create();
        listener->onMouseScroll = [this, name, stops](EventMouse* e) {
            m_log.push_back(name + " " + formatPoint(e->getLocation()) + " " +
                            formatPoint(e->getScroll()));
            if (stops) {
                e->stopPropagation();
            }
        };
        // `priority` is used only without a node; with one, draw order decides.
        if (node) {
            dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        } else {
            dispatcher().addEventListenerWithFixedPriority(listener, priority);
        }
        // The plain pointer stays valid while the dispatcher keeps the listener, as the local
        // reference ends here.
        return listener.get();
    }
};

TEST_F(MouseWheel, OfferedTopmostFirstUntilOneStopsIt)
{
    Node* below = addBox({0, 0, 500, 500}, 0);
    Node* above = addBox({0, 0, 500, 500}, 1);
    listen(below, "below", false);
    listen(above, "above", false);
    listen(nullptr, "after", true, 1);
    listen(nullptr, "first", false, -1);
    draw();
    dispatcher().mouseScrolled({10, 20}, {0, -1});
    EXPECT_THAT(m_log, ElementsAre("first 10,20 0,-1", "above 10,20 0,-1", "below 10,20 0,-1",
                                   "after 10,20 0,-1"));

    m_log.clear();
    // Shares a node with "above" and is called after it, as it was registered later. "below" and
    // "after" then hear nothing.
    listen(above, "stopper", true);
    dispatcher().mouseScrolled({10, 20}, {1, 0});
    EXPECT_THAT(m_log, ElementsAre("first 10,20 1,0", "above 10,20 1,0", "stopper 10,20 1,0"));
}

TEST_F(MouseWheel, HiddenOrPausedNodesAreSkipped)
{
    Node* hidden = addBox({0, 0, 100, 100}, 2);
    Node* paused = addBox({0, 0, 100, 100}, 1);
    Node* shown = addBox({0, 0, 100, 100}, 0);
    // Each listener would stop the wheel, so "shown" is reached only if both nodes above it are
    // skipped.
    listen(hidden, "hidden", true);
    listen(paused, "paused", true);
    listen(shown, "shown", true);
    hidden->setVisible(false);
    dispatcher().pauseEventListenersForTarget(paused);
    draw();
    EventMouse event({5, 5}, {0, 2});
    dispatcher().dispatchEvent(&event);
    EXPECT_THAT(m_log, ElementsAre("shown 5,5 0,2"));
}

}  // namespace
}  // namespace engine::test
