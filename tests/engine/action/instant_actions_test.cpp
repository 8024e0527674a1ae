/*
 * Checks actions without duration: starting one and taking a single step must both apply its
 * effect and finish it. A table covers visibility and placing, and the other tests cover callbacks
 * and removal from the parent. The effects are read from the node, or from variables that the
 * callbacks capture by reference.
 */
#include "engine/action/instant_actions.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

TEST(InstantActions, VisibilityAndPlace)
{
    // Each row also gives the expected position, so a visibility action that moved the node would
    // fail. "show shown" tells setting apart from toggling: a visible node has to stay visible.
    const struct {
        const char* name;
        std::function<RefPtr<FiniteTimeAction>()> make;
        bool visibleBefore;
        bool visibleAfter;
        Vec2 positionAfter;
    } cases[] = {
        {"show", [] { return Show::create(); }, false, true, {}},
        {"show shown", [] { return Show::create(); }, true, true, {}},
        {"hide", [] { return Hide::create(); }, true, false, {}},
        {"toggle on", [] { return ToggleVisibility::create(); }, false, true, {}},
        {"toggle off", [] { return ToggleVisibility::create(); }, true, false, {}},
        {"place",
         [] {
             return Place::create({3, -4});
         },
         true,
         true,
         {3, -4}},
    };
    for (const auto& c : cases) {
        auto node = Node::create();
        node->setVisible(c.visibleBefore);
        // Made anew for each row, after the node has been given its starting visibility.
        auto action = c.make();
        EXPECT_EQ(action->getDuration(), 0.0f) << c.name;
        EXPECT_EQ(framesUntilDone(*action, node), 1) << c.name;
        EXPECT_EQ(node->isVisible(), c.visibleAfter) << c.name;
        EXPECT_EQ(node->getPosition(), c.positionAfter) << c.name;
    }
}

TEST(InstantActions, CallsRunOnceWithTheTarget)
{
    auto node = Node::create();
    int calls = 0;
    Node* seen = nullptr;
    auto call = CallFunc::create([&] { ++calls; });
    auto callN = CallFuncN::create([&](Node* n) { seen = n; });
    framesUntilDone(*call, node);
    // A finished action may be stepped again, for instance inside a longer composite, and must not
    // call twice.
    call->step(kFrame);  // already done: nothing more
    framesUntilDone(*callN, node);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node.get());
}

using RemoveSelfTest = DirectorTest;  // cleanup goes through the director's services

TEST_F(RemoveSelfTest, TakesTheTargetOutOfItsParent)
{
    for (bool cleanup : {true, false}) {
        auto parent = Node::create();
        auto child = Node::create();
        parent->addChild(child);
        // The local reference keeps the child alive after its parent has let go of it, so its
        // parent pointer can still be read. The child must be detached with either value of the
        // flag.
        framesUntilDone(*RemoveSelf::create(cleanup), child);
        EXPECT_EQ(child->getParent(), nullptr) << cleanup;
        EXPECT_EQ(parent->getChildrenCount(), 0u) << cleanup;
    }
}

}  // namespace
}  // namespace engine::test
