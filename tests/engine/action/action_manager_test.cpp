/*
 * Steps action managers with updates one frame long and checks which actions remain, in what order
 * they run and what keeps their targets alive. The tests before the fixture use a local manager
 * and nodes outside any scene, so they pass the target and the paused flag themselves. The
 * fixture's tests work on nodes of a running scene through the director's manager, which is where
 * a node's runAction() puts its actions. Durations translate into update counts: 0.5 s is 30
 * updates and 0.1 s is 6.
 */
#include "engine/action/action_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/scene/scene.hpp"
#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

// Hands back the same action, so a tag can be set inside the addAction() call. The action must not
// be null.
RefPtr<Action> tagged(RefPtr<Action> action, int tag)
{
    action->setTag(tag);
    return action;
}

// The result follows the order of `candidates` and holds a tag once even when several actions
// share it. Duplicates therefore show only in the action count: tags 1, 2, 1, 3 give {1, 2, 3}
// both before and after one of the 1s is removed.
std::vector<int> tagsOf(const ActionManager& manager, const Node* node,
                        const std::vector<int>& candidates)
{
    std::vector<int> found;
    for (int tag : candidates) {
        if (manager.getActionByTag(tag, node) != nullptr) {
            found.push_back(tag);
        }
    }
    return found;
}

// The 0.25 s delay ends on update 15 and the 0.5 s move on update 30, so the count goes 2, 1, 0. A
// finished action leaves in the update that completes it, without waiting for another.
TEST(ActionManager, StepsActionsAndRemovesThemWhenDone)
{
    ActionManager manager;
    auto node = Node::create();
    manager.addAction(MoveBy::create(0.5f, {30, 0}), node, false);
    manager.addAction(DelayTime::create(0.25f), node, false);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 2u);
    for (int frame = 1; frame <= 15; ++frame) {
        manager.update(kFrame);
    }
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1u);
    for (int frame = 16; frame <= 30; ++frame) {
        manager.update(kFrame);
    }
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-4f);
}

TEST(ActionManager, KeepsTheTargetAliveWhileItHasActions)
{
    ActionManager manager;
    bool destroyed = false;
    bool called = false;
    {
        auto node = WatchedNode::create(&destroyed);
        manager.addAction(
            Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { called = true; })),
            node, false);
        // One reference is the local variable's, the other the manager's. Once the block ends, the
        // manager's is the last.
        EXPECT_EQ(node->getReferenceCount(), 2u);
    }
    // Five updates make 5/60 s, just short of the 0.1 s delay. The sixth ends it, runs the
    // callback and releases the node, all in one update.
    for (int frame = 1; frame < 6; ++frame) {
        manager.update(kFrame);
    }
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(called);
    manager.update(kFrame);
    EXPECT_TRUE(called);
    EXPECT_TRUE(destroyed) << "released once its last action ended";
}

TEST(ActionManager, Tags)
{
    const std::vector<int> all = {1, 2, 3};
    // `remaining` counts actions while `tagsLeft` lists distinct tags. Removing the first 1 leaves
    // three actions and the same tags; removing both leaves two actions and drops the tag.
    const struct {
        const char* name;
        std::function<void(ActionManager&, Node*)> operation;
        size_t remaining;
        std::vector<int> tagsLeft;
    } cases[] = {
        {"nothing", [](ActionManager&, Node*) {}, 4, {1, 2, 3}},
        {"remove first of a tag",
         [](ActionManager& m, Node* n) { m.removeActionByTag(1, n); },
         3,
         {1, 2, 3}},
        {"remove all of a tag",
         [](ActionManager& m, Node* n) { m.removeAllActionsByTag(1, n); },
         2,
         {2, 3}},
        {"remove a unique tag",
         [](ActionManager& m, Node* n) { m.removeActionByTag(3, n); },
         3,
         {1, 2}},
        {"remove an unknown tag",
         [](ActionManager& m, Node* n) { m.removeActionByTag(9, n); },
         4,
         {1, 2, 3}},
        {"remove from the target",
         [](ActionManager& m, Node* n) { m.removeAllActionsFromTarget(n); },
         0,
         {}},
        {"remove all", [](ActionManager& m, Node*) { m.removeAllActions(); }, 0, {}},
        {"remove one by pointer",
         [](ActionManager& m, Node* n) { m.removeAction(m.getActionByTag(2, n)); },
         3,
         {1, 3}},
    };
    for (const auto& c : cases) {
        ActionManager manager;
        auto node = Node::create();
        auto other = Node::create();
        for (int tag : {1, 2, 1, 3}) {
            manager.addAction(tagged(DelayTime::create(1.0f), tag), node, false);
        }
        manager.addAction(tagged(DelayTime::create(1.0f), 1), other, false);
        c.operation(manager, node);
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), c.remaining) << c.name;
        EXPECT_EQ(tagsOf(manager, node, all), c.tagsLeft) << c.name;
        // The other node's action shares tag 1, so this catches a removal by tag that ignores its
        // target. Clearing the whole manager is the one operation meant to reach it.
        const size_t otherLeft = std::string(c.name) == "remove all" ? 0u : 1u;
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(other), otherLeft) << c.name;
    }
}

TEST(ActionManager, GetByTagFindsTheFirstAdded)
{
    ActionManager manager;
    auto node = Node::create();
    auto first = tagged(DelayTime::create(1.0f), 7);
    auto second = tagged(DelayTime::create(1.0f), 7);
    manager.addAction(first, node, false);
    manager.addAction(second, node, false);
    EXPECT_EQ(manager.getActionByTag(7, node), first.get());
    // Removal by tag takes the oldest match, which makes the second action the first match for the
    // next lookup.
    manager.removeActionByTag(7, node);
    EXPECT_EQ(manager.getActionByTag(7, node), second.get());
    EXPECT_EQ(first->getTarget(), nullptr) << "a removed action is stopped";
}

// Each move covers 1 unit per update. The node stands at 10 when paused, and the next 20 updates
// bring the other node to 30 without counting for this one.
TEST(ActionManager, PausedTargetsWaitAndResumeWhereTheyWere)
{
    ActionManager manager;
    auto node = Node::create();
    auto other = Node::create();
    manager.addAction(MoveBy::create(0.5f, {30, 0}), node, false);
    manager.addAction(MoveBy::create(0.5f, {30, 0}), other, false);
    for (int i = 0; i < 10; ++i) {
        manager.update(kFrame);
    }
    manager.pauseTarget(node);
    EXPECT_TRUE(manager.isTargetPaused(node));
    for (int i = 0; i < 20; ++i) {
        manager.update(kFrame);
    }
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(other->getPosition().x, 30.0f, 1e-4f) << "other targets go on";
    manager.resumeTarget(node);
    // Ten updates were used before the pause, so 19 more make 29 and leave the move running; the
    // next one completes it. Paused time is not caught up.
    for (int i = 0; i < 19; ++i) {
        manager.update(kFrame);
    }
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1u);
    manager.update(kFrame);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-4f);
}

TEST(ActionManager, ATargetAddedPausedWaitsForResume)
{
    ActionManager manager;
    auto node = Node::create();
    manager.addAction(MoveBy::create(0.5f, {30, 0}), node, true);
    manager.update(kFrame);
    EXPECT_EQ(node->getPosition(), Vec2());
    // A target already known keeps its state when more actions arrive.
    manager.addAction(MoveBy::create(0.5f, {0, 30}), node, false);
    manager.update(kFrame);
    EXPECT_EQ(node->getPosition(), Vec2());
    manager.resumeTarget(node);
    manager.update(kFrame);
    // One update after the resume advances both moves by 30/30 = 1 unit. Both are relative moves,
    // so neither overwrites the other's axis.
    EXPECT_NEAR(node->getPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(node->getPosition().y, 1.0f, 1e-4f);
}

// `frame` is captured by reference, so the inner callback records the update it really runs in.
// Stepping the new action in the update that added it would leave 1 in `steppedOn`; 0 and then 2
// show that it waits.
TEST(ActionManager, ActionsAddedDuringAnUpdateStartOnTheNextOne)
{
    ActionManager manager;
    auto node = Node::create();
    int steppedOn = 0;
    int frame = 0;
    manager.addAction(
        CallFunc::create(
            [&] { manager.addAction(CallFunc::create([&] { steppedOn = frame; }), node, false); }),
        node, false);
    frame = 1;
    manager.update(kFrame);
    EXPECT_EQ(steppedOn, 0);
    frame = 2;
    manager.update(kFrame);
    EXPECT_EQ(steppedOn, 2);
}

TEST(ActionManager, HandSteppedActionsAreNotTheManagersToAdvance)
{
    ActionManager manager;
    auto layer = Node::create();
    layer->setScale(0.35f);
    manager.addAction(MoveBy::create(1.0f, {60, 0}), layer, false);
    // Starting the zoom by hand gives it a target without registering it, so neither the manager's
    // updates nor its removals reach it. The caller has to step it, 30 times for 0.5 s.
    auto zoom = ScaleTo::create(0.5f, 1.0f);
    zoom->startWithTarget(layer);
    for (int i = 0; i < 10; ++i) {
        manager.update(kFrame);
    }
    EXPECT_EQ(layer->getScale(), 0.35f);
    EXPECT_NEAR(layer->getPosition().x, 10.0f, 1e-4f);

    manager.removeAllActionsFromTarget(layer);
    EXPECT_EQ(zoom->getTarget(), layer.get()) << "stopping the node's actions leaves it alone";
    stepFrames(*zoom, 30);
    EXPECT_TRUE(zoom->isDone());
    EXPECT_EQ(layer->getScale(), 1.0f);
}

// Changes made from inside an action's callback, on nodes of a running scene.
class ActionManagerReentryTest : public DirectorTest {
public:
    // Called from the test bodies rather than SetUp(), because the table test needs a new scene
    // for each case. The flag is cleared before the new node is made, so references to an earlier
    // node must be gone by then, or its destructor could set the flag again.
    void build()
    {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        destroyed = false;
        node = WatchedNode::create(&destroyed);
        scene->addChild(node);
        sibling = Node::create();
        scene->addChild(sibling);
        log.clear();
        ASSERT_TRUE(node->isRunning());
    }
    // Updates the action manager alone, without drawing a director frame.
    void frame() { Director::getInstance()->getActionManager()->update(kFrame); }
    // The callback keeps its own copy of the name, so a temporary string may be passed in.
    RefPtr<CallFunc> logCall(const std::string& name)
    {
        return CallFunc::create([this, name] { log.push_back(name); });
    }

    // These are the fixture's own references: a node taken out of the scene stays alive while
    // `node` holds it.
    RefPtr<Scene> scene;
    bool destroyed = false;
    RefPtr<WatchedNode> node;
    RefPtr<Node> sibling;
    std::vector<std::string> log;
};

TEST_F(ActionManagerReentryTest, CallbacksMayChangeActionsOfAnyKind)
{
    using Test = ActionManagerReentryTest;
    // The log shows which actions survived the change and in what order they ran. An action added
    // in frame 1 logs after the node's older ones but before the sibling's, because a target's
    // actions are stepped together. Pausing the node, or removing it without cleanup, keeps all
    // three of its actions but stops their time, so the node logs nothing.
    const struct {
        const char* name;
        std::function<void(Test&)> change;
        std::vector<std::string> log;  // after three frames
        size_t nodeActions;            // after three frames
        size_t siblingActions;
    } cases[] = {
        {"nothing", [](Test&) {}, {"call", "later", "after", "sibling"}, 1, 1},
        {"stop all of the target", [](Test& t) { t.node->stopAllActions(); }, {"sibling"}, 0, 1},
        {"stop a later action of the target",
         [](Test& t) { t.node->stopActionByTag(2); },
         {"call", "later", "sibling"},
         1,
         1},
        {"stop the running sequence itself",
         [](Test& t) { t.node->stopActionByTag(1); },
         {"after", "sibling"},
         1,
         1},
        {"stop another node's actions",
         [](Test& t) { t.sibling->stopAllActions(); },
         {"call", "later", "after"},
         1,
         0},
        {"add to the target",
         [](Test& t) { t.node->runAction(t.logCall("added")); },
         {"call", "later", "after", "added", "sibling"},
         1,
         1},
        {"pause the target", [](Test& t) { t.node->pause(); }, {"sibling"}, 3, 1},
        {"remove the target with cleanup",
         [](Test& t) { t.node->removeFromParent(); },
         {"sibling"},
         0,
         1},
        {"remove the target without cleanup",
         [](Test& t) { t.node->removeFromParentAndCleanup(false); },
         {"sibling"},
         3,
         1},
    };
    // The delay ends halfway between the updates at 1.0 and 2.0 frames, so float rounding cannot
    // move its end out of frame 2.
    const float oneAndAHalfFrames = 1.5f * kFrame;
    for (const auto& c : cases) {
        build();
        // Frame 1: the first action of the node makes the change. Frame 2: the rest logs, in
        // the order the actions were added. Tag 3 and the sibling's second action never end.
        auto change = c.change;
        auto sequence = Sequence::create(CallFunc::create([this, change] { change(*this); }),
                                         DelayTime::create(oneAndAHalfFrames), logCall("call"),
                                         logCall("later"));
        sequence->setTag(1);
        node->runAction(sequence);
        auto after = Sequence::create(DelayTime::create(oneAndAHalfFrames), logCall("after"));
        after->setTag(2);
        node->runAction(after);
        auto forever = RepeatForever::create(DelayTime::create(1.0f));
        forever->setTag(3);
        node->runAction(forever);
        sibling->runAction(
            Sequence::create(DelayTime::create(oneAndAHalfFrames), logCall("sibling")));
        sibling->runAction(RepeatForever::create(DelayTime::create(1.0f)));

        for (int i = 0; i < 3; ++i) {
            frame();
        }
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), c.nodeActions) << c.name;
        EXPECT_EQ(sibling->getNumberOfRunningActions(), c.siblingActions) << c.name;
        // This holds even for the cases that remove the node from its parent, since the fixture
        // still has a reference.
        EXPECT_FALSE(destroyed) << c.name;
        // The references go before the next build(), so that no old node can set `destroyed`
        // during the next case. The director is reset so that no leftover action is stepped there.
        node = nullptr;
        sibling = nullptr;
        scene = nullptr;
        engine::ServiceRegistry::resetForTests<Director>();
    }
}

// The delay ends on update 30, where RemoveSelf takes the node out with cleanup and so stops the
// very sequence being stepped. The node has to outlive that step, yet it must be gone once the
// update returns.
TEST_F(ActionManagerReentryTest, ANodeRemovingItselfIsFreedAfterTheFrame)
{
    build();
    bool afterRemoval = false;
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(),
                                     CallFunc::create([&] { afterRemoval = true; })));
    node = nullptr;  // only the scene and the action manager hold it now
    for (int i = 0; i < 29; ++i) {
        frame();
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_FALSE(afterRemoval) << "cleanup stopped the rest of the sequence";
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionManagerReentryTest, AnActionMayStopAndRerunItself)
{
    build();
    int runs = 0;
    RefPtr<Action> self;
    // The callback reads `self` when it runs, after the assignment is complete. Capturing it by
    // reference keeps the action from owning itself, and the variable holds the action alive
    // between the stop and the rerun.
    self = Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                ++runs;
                                node->stopAction(self);
                                node->runAction(self);
                            }));
    node->runAction(self);
    // Rerun during frame 6, it steps again from frame 7: calls on 6, 12, 18, 24, 30.
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// The local `frame` hides the fixture's frame() and counts the draws, so the callback records the
// one it ran in. The 0.5 s delay gives 30; two action steps per draw would give 15.
TEST_F(ActionManagerReentryTest, TheDirectorStepsActionsOnceAFrame)
{
    build();
    int frame = 0;
    int calledOn = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { calledOn = frame; })));
    for (frame = 1; frame <= 40; ++frame) {
        Director::getInstance()->drawScene(nullptr, kFrame);
    }
    EXPECT_EQ(calledOn, 30);
}

}  // namespace
}  // namespace engine::test
