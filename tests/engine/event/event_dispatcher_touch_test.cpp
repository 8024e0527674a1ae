/*
 * Plays touches through the dispatcher and checks which listeners are offered them and what the
 * claiming ones hear afterwards. A touch is offered when it begins, from the topmost node down,
 * with fixed priorities below zero before the nodes and those above zero after them. A listener
 * that returns true from its began callback claims the touch and receives its moves and its end or
 * cancel; if it also swallows, nobody further down is offered it. Recorders write each call to the
 * fixture's log. The later tests alter nodes and listeners between or during these calls and
 * compare the log again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/event/event_touch.hpp"
#include "engine/event/touch.hpp"
#include "event_test_support.hpp"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using TouchOffering = EventFixture;

TEST_F(TouchOffering, GoesTopmostFirstByDrawOrder)
{
    // Three siblings A, B, C added in that order with these z-orders; listeners registered in
    // the reverse order so that registration cannot pass for draw order.
    const struct {
        // In the last row B has the highest z and comes first; A and C share -3, so C, added
        // later, is offered before A.
        int zA, zB, zC;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, 0, {"C", "B", "A"}},  // equal z: the later arrival is drawn on top
        {2, 1, 0, {"A", "B", "C"}},
        {0, -1, 1, {"C", "A", "B"}},
        {-3, 5, -3, {"B", "C", "A"}},
    };
    for (const auto& c : cases) {
        restart();
        Node* a = addBox({0, 0, 100, 100}, c.zA);
        Node* b = addBox({0, 0, 100, 100}, c.zB);
        // Named apart from the others because `c` is already the table row.
        Node* cNode = addBox({0, 0, 100, 100}, c.zC);
        // Every recorder declines, so the touch travels through all three and the log shows the
        // full order.
        listenOn(cNode, "C", false);
        listenOn(b, "B", false);
        listenOn(a, "A", false);
        draw();

        // False because nobody claimed the touch.
        EXPECT_FALSE(dispatcher().touchesBegan(1, {50, 50}));

        std::vector<std::string> order;
        for (const auto& line : m_log) {
            // Keeps just the name in front of the first space: "C began 50,50" becomes "C".
            order.push_back(line.substr(0, line.find(' ')));
        }
        EXPECT_THAT(order, ElementsAreArray(c.expected)) << c.zA << " " << c.zB << " " << c.zC;
    }
}

TEST_F(TouchOffering, ChildrenAboveTheirParentComeFirstAndNegativeZChildrenAfter)
{
    // Draw order runs through whole subtrees: `sibling` covers all of the parent's tree, even the
    // child with z 1. Within the tree, the child at -1 lies behind its own parent and is offered
    // last.
    Node* parent = addBox({0, 0, 100, 100});
    Node* above = addBox({0, 0, 10, 10}, 1, parent);
    Node* below = addBox({0, 0, 10, 10}, -1, parent);
    Node* sibling = addBox({0, 0, 100, 100}, 0);  // arrives after parent: on top of its tree
    listenOn(below, "below", false);
    listenOn(parent, "parent", false);
    listenOn(above, "above", false);
    listenOn(sibling, "sibling", false);
    draw();

    dispatcher().touchesBegan(1, {5, 5});

    EXPECT_THAT(m_log, ElementsAre("sibling began 5,5", "above began 5,5", "parent began 5,5",
                                   "below began 5,5"));
}

TEST_F(TouchOffering, FixedPrioritiesBelowZeroComeBeforeTheSceneGraphAndAboveZeroAfter)
{
    Node* lower = addBox({0, 0, 100, 100});
    Node* upper = addBox({0, 0, 100, 100});
    // Priorities are registered out of order, so a dispatcher that merely kept registration order
    // would fail. The two listeners at 3 are the exception: equal priorities do fall back to it.
    dispatcher().addEventListenerWithFixedPriority(makeRecorder("+10", false), 10);
    listenOn(lower, "lower", false);
    dispatcher().addEventListenerWithFixedPriority(makeRecorder("-1", false), -1);
    dispatcher().addEventListenerWithFixedPriority(makeRecorder("+3", false), 3);
    listenOn(upper, "upper", false);
    dispatcher().addEventListenerWithFixedPriority(makeRecorder("-5", false), -5);
    dispatcher().addEventListenerWithFixedPriority(makeRecorder("+3 later", false), 3);
    draw();

    dispatcher().touchesBegan(1, {0, 0});

    EXPECT_THAT(m_log,
                ElementsAre("-5 began 0,0", "-1 began 0,0", "upper began 0,0", "lower began 0,0",
                            "+3 began 0,0", "+3 later began 0,0", "+10 began 0,0"));
}

TEST_F(TouchOffering, ASwallowingClaimHidesTheTouchFromTheListenersBelow)
{
    const struct {
        const char* what;
        // Swallowing counts only together with a claim. In the third row the top listener swallows
        // but declines, so the bottom one still gets the whole touch.
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    } cases[] = {
        {"claims and swallows", true, true, {"top began 1,1", "top moved 2,2", "top ended 3,3"}},
        {"claims without swallowing",
         true,
         false,
         {"top began 1,1", "bottom began 1,1", "top moved 2,2", "bottom moved 2,2", "top ended 3,3",
          "bottom ended 3,3"}},
        {"declines while swallowing",
         false,
         true,
         {"top began 1,1", "bottom began 1,1", "bottom moved 2,2", "bottom ended 3,3"}},
    };
    for (const auto& c : cases) {
        restart();
        Node* bottom = addBox({0, 0, 10, 10});
        Node* top = addBox({0, 0, 10, 10});
        listenOn(bottom, "bottom", true);
        listenOn(top, "top", c.topClaims, c.topSwallows);
        draw();

        // True in each row, since at least one of the two listeners claims.
        EXPECT_TRUE(dispatcher().touchesBegan(1, {1, 1}));
        dispatcher().touchesMoved(1, {2, 2});
        dispatcher().touchesEnded(1, {3, 3});

        EXPECT_THAT(m_log, ElementsAreArray(c.expected)) << c.what;
        // The end makes the dispatcher forget the touch, whoever claimed it.
        EXPECT_FALSE(dispatcher().isTouchDown(1));
    }
}

TEST_F(TouchOffering, OnlyClaimersGetMovesAndTheEndWithTheTouchHistory)
{
    Node* node = addBox({0, 0, 100, 100});
    // Lies below and is offered the touch because the claimer above does not swallow. Having
    // declined, it must not appear again.
    Node* other = addBox({0, 0, 100, 100}, -1);
    listenOn(other, "declines", false);
    auto* listener = listenOn(node, "claims", true);
    std::vector<std::string> seen;
    // Returns a callback for one phase. `phase` is captured by value because it is a parameter of
    // the outer function, while `seen` belongs to the test and is taken by reference.
    auto describe = [&](const char* phase) {
        return [&seen, phase](Touch* t, Event* e) {
            ASSERT_EQ(e->getType(), Event::Type::Touch);
            seen.push_back(std::string(phase) + " id" + std::to_string(t->getId()) + " at " +
                           formatPoint(t->getLocation()) + " prev " +
                           formatPoint(t->getPreviousLocation()) + " start " +
                           formatPoint(t->getStartLocation()) + " delta " +
                           formatPoint(t->getDelta()));
        };
    };
    // Replaces just the moved and ended callbacks; the beginning is still written to the fixture's
    // log by the recorder.
    listener->onTouchMoved = describe("moved");
    listener->onTouchEnded = describe("ended");
    draw();

    dispatcher().touchesBegan(7, {10, 10});
    dispatcher().touchesMoved(7, {15, 12});
    // Previous is the position of the last call and start never changes. From 15,12 to 20,30 the
    // delta is 5,18, with the start still at 10,10.
    dispatcher().touchesMoved(7, {20, 30});
    dispatcher().touchesEnded(7, {21, 30});
    dispatcher().touchesMoved(7, {99, 99});  // after the end: nobody

    EXPECT_THAT(m_log, ElementsAre("claims began 10,10", "declines began 10,10"));
    EXPECT_THAT(seen, ElementsAre("moved id7 at 15,12 prev 10,10 start 10,10 delta 5,2",
                                  "moved id7 at 20,30 prev 15,12 start 10,10 delta 5,18",
                                  "ended id7 at 21,30 prev 20,30 start 10,10 delta 1,0"));
}

TEST_F(TouchOffering, EventsCarryTheirPhaseAndTheListenersNode)
{
    Node* node = addBox({0, 0, 10, 10});
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    std::vector<std::pair<EventTouch::Phase, Node*>> seen;
    auto record = [&](Event* e) {
        // The callbacks receive the base type; the cast holds because touch listeners are called
        // with touch events.
        auto* touchEvent = static_cast<EventTouch*>(e);
        seen.emplace_back(touchEvent->getPhase(), e->getCurrentTarget());
    };
    listener->onTouchBegan = [&](Touch*, Event* e) {
        record(e);
        // Claiming is necessary here, or the moved and cancelled callbacks would not be called.
        return true;
    };
    listener->onTouchMoved = [&](Touch*, Event* e) { record(e); };
    listener->onTouchCancelled = [&](Touch*, Event* e) { record(e); };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    draw();

    dispatcher().touchesBegan(1, {1, 1});
    dispatcher().touchesMoved(1, {2, 1});
    // The third phase is a cancel and not an end, so the ended callback may stay unset.
    dispatcher().touchesCancelled(1, {2, 1});

    using P = EventTouch::Phase;
    EXPECT_THAT(seen, ElementsAre(std::pair{P::Began, node}, std::pair{P::Moved, node},
                                  std::pair{P::Cancelled, node}));
}

TEST_F(TouchOffering, FingersAreIndependentAndARepeatedIdCancelsTheOldTouch)
{
    Node* node = addBox({0, 0, 100, 100});
    listenOn(node, "n", true);
    draw();

    dispatcher().touchesBegan(1, {1, 1});
    dispatcher().touchesBegan(2, {2, 2});
    // Ends finger 1 alone; finger 2 goes on and its next move is still delivered.
    dispatcher().touchesEnded(1, {3, 3});
    dispatcher().touchesMoved(2, {4, 4});
    dispatcher().touchesBegan(2, {5, 5});  // a lost end: the old touch 2 is cancelled
    // Cancels are reported at the last known position: 4,4 for the old touch 2 and 5,5 for the new
    // one, which has not moved since it began.
    dispatcher().cancelAllTouches();

    EXPECT_THAT(m_log, ElementsAre("n began 1,1", "n began 2,2", "n ended 3,3", "n moved 4,4",
                                   "n cancelled 4,4", "n began 5,5", "n cancelled 5,5"));
    EXPECT_FALSE(dispatcher().isTouchDown(2));
}

// --- nodes that cannot take touches

TEST_F(TouchOffering, SkipsListenersOfPausedHiddenOrDetachedNodesAndDisabledListeners)
{
    const struct {
        const char* what;
        // `spoil` makes the top listener unable to take touches and `restore` undoes it. Testing
        // both shows that the listener was skipped and not lost.
        std::function<void(Node* node, EventListener* listener)> spoil;
        std::function<void(Node* node, EventListener* listener)> restore;
    } cases[] = {
        {"paused", [](Node* n, EventListener*) { n->pause(); },
         [](Node* n, EventListener*) { n->resume(); }},
        {"invisible", [](Node* n, EventListener*) { n->setVisible(false); },
         [](Node* n, EventListener*) { n->setVisible(true); }},
        {"invisible parent", [](Node* n, EventListener*) { n->getParent()->setVisible(false); },
         [](Node* n, EventListener*) { n->getParent()->setVisible(true); }},
        {"disabled listener", [](Node*, EventListener* l) { l->setEnabled(false); },
         [](Node*, EventListener* l) { l->setEnabled(true); }},
    };
    for (const auto& c : cases) {
        restart();
        Node* bottom = addBox({0, 0, 10, 10});
        Node* holder = addBox({0, 0, 10, 10});
        // Sits inside `holder` so that one row can hide the parent and leave the node itself
        // visible.
        Node* top = addBox({0, 0, 10, 10}, 0, holder);
        // Both claim and swallow, so exactly one of them hears each touch. "bottom" in the log
        // proves that "top" was skipped, and its absence from the second touch proves that "top"
        // is back.
        listenOn(bottom, "bottom", true, true);
        EventListener* listener = listenOn(top, "top", true, true);
        draw();

        c.spoil(top, listener);
        dispatcher().touchesBegan(1, {1, 1});
        // Ends before the restore, so that the second touch starts with no claim left over.
        dispatcher().touchesEnded(1, {1, 1});
        c.restore(top, listener);
        dispatcher().touchesBegan(2, {2, 2});

        EXPECT_THAT(m_log, ElementsAre("bottom began 1,1", "bottom ended 1,1", "top began 2,2"))
            << c.what;
    }
}

TEST_F(TouchOffering, SkipsNodesThatAreNotInTheRunningScene)
{
    // Never added to a parent, so this reference is all that keeps it alive.
    RefPtr<Node> loose = Node::create();
    loose->setContentSize({10, 10});
    listenOn(loose, "loose", true);
    Node* removed = addBox({0, 0, 10, 10});
    listenOn(removed, "removed", true);
    Node* kept = addBox({0, 0, 10, 10}, -1);
    listenOn(kept, "kept", true);
    // Has to be taken before the removal, when the parent gives up its hold on the node.
    RefPtr<Node> holdRemoved(removed);
    removed->removeFromParentAndCleanup(false);  // keeps its listener, but is not running
    draw();

    dispatcher().touchesBegan(1, {1, 1});

    EXPECT_THAT(m_log, ElementsAre("kept began 1,1"));
    // All three stay registered; being outside the running scene only keeps two of them from being
    // called.
    EXPECT_EQ(dispatcher().getListenerCount(), 3u);
}

TEST_F(TouchOffering, AClaimerThatCannotTakeTheEndIsToldTheTouchWasCancelled)
{
    const struct {
        const char* what;
        // Applied between the beginning and the first move, when the node has already claimed the
        // touch.
        std::function<void(Node*)> spoil;
    } cases[] = {
        {"paused", [](Node* n) { n->pause(); }},
        {"hidden", [](Node* n) { n->setVisible(false); }},
        {"left the scene", [](Node* n) { n->removeFromParentAndCleanup(false); }},
    };
    for (const auto& c : cases) {
        restart();
        // Holds the node through the row that takes it out of its parent.
        RefPtr<Node> node(addBox({0, 0, 10, 10}));
        listenOn(node, "n", true);
        draw();

        dispatcher().touchesBegan(1, {1, 1});
        c.spoil(node);
        // Not delivered and not turned into a cancel either; the listener is told when the touch
        // ends.
        dispatcher().touchesMoved(1, {2, 2});
        dispatcher().touchesEnded(1, {3, 3});

        // The cancel carries the position of the end, 3,3. The listener thus always hears a finish
        // for the touch it claimed and can reset its state.
        EXPECT_THAT(m_log, ElementsAre("n began 1,1", "n cancelled 3,3")) << c.what;
    }
}

// --- changing the listeners during a dispatch

TEST_F(TouchOffering, RemovalDuringTheBeganDispatchTakesEffectAtOnce)
{
    // What the actions in the table need to reach. The pointers own nothing and may be stale once
    // an action has removed their node or listener.
    struct Scene3 {
        Node* top;
        Node* middle;
        Node* bottom;
        EventListenerTouchOneByOne* topListener;
        EventListenerTouchOneByOne* middleListener;
    };
    const struct {
        const char* what;
        std::function<void(EventDispatcher&, Scene3&)> insideTop;
        // Expected logs of the touch during which the action runs and of a later one. The top
        // listener has already been called when it acts, so "top began 1,1" is there even if it
        // removes itself.
        std::vector<std::string> firstTouch;
        std::vector<std::string> secondTouch;
    } cases[] = {
        {"top removes its own listener",
         [](EventDispatcher& d, Scene3& s) { d.removeEventListener(s.topListener); },
         {"top began 1,1", "middle began 1,1", "bottom began 1,1"},
         {"middle began 2,2", "bottom began 2,2"}},
        {"top removes its own node",
         [](EventDispatcher&, Scene3& s) { s.top->removeFromParent(); },
         {"top began 1,1", "middle began 1,1", "bottom began 1,1"},
         {"middle began 2,2", "bottom began 2,2"}},
        {"top removes the middle listener",
         [](EventDispatcher& d, Scene3& s) { d.removeEventListener(s.middleListener); },
         {"top began 1,1", "bottom began 1,1"},
         {"top began 2,2", "bottom began 2,2"}},
        {"top removes the middle node",
         [](EventDispatcher&, Scene3& s) { s.middle->removeFromParent(); },
         {"top began 1,1", "bottom began 1,1"},
         {"top began 2,2", "bottom began 2,2"}},
        {"top removes the middle node's listeners",
         [](EventDispatcher& d, Scene3& s) { d.removeEventListenersForTarget(s.middle); },
         {"top began 1,1", "bottom began 1,1"},
         {"top began 2,2", "bottom began 2,2"}},
        {"top removes every touch listener",
         [](EventDispatcher& d, Scene3&) {
             d.removeEventListenersForType(EventListener::Type::TouchOneByOne);
         },
         {"top began 1,1"},
         {}},
    };
    for (const auto& c : cases) {
        restart();
        Scene3 s{};
        s.bottom = addBox({0, 0, 10, 10});
        s.middle = addBox({0, 0, 10, 10});
        s.top = addBox({0, 0, 10, 10});
        listenOn(s.bottom, "bottom", false);
        s.middleListener = listenOn(s.middle, "middle", false);
        s.topListener = listenOn(s.top, "top", false);
        // Keeps the recorder's own callback so that the replacement can still log before it acts.
        auto logIt = s.topListener->onTouchBegan;
        bool done = false;
        s.topListener->onTouchBegan = [&, logIt](Touch* t, Event* e) {
            const bool claimed = logIt(t, e);
            // The action runs once. In the rows where the top listener survives, a second run
            // would use pointers to a node or listener already removed.
            if (!done) {
                done = true;
                c.insideTop(dispatcher(), s);
            }
            return claimed;
        };
        draw();

        dispatcher().touchesBegan(1, {1, 1});
        EXPECT_THAT(m_log, ElementsAreArray(c.firstTouch)) << c.what;
        m_log.clear();
        // The nodes may have changed, so the scene is drawn again before the next touch is
        // offered.
        draw();
        dispatcher().touchesBegan(2, {2, 2});
        EXPECT_THAT(m_log, ElementsAreArray(c.secondTouch)) << c.what;
    }
}

TEST_F(TouchOffering, RemovalDuringAClaimedTouchStopsItsCallbacks)
{
    // Both claim without swallowing; `first` (on top) acts in its callback for `phase`.
    const struct {
        const char* what;
        // Either "moved" or "ended"; it selects which callback of the first listener performs the
        // action.
        const char* phase;
        std::function<void(EventDispatcher&, Node* first, Node* second, EventListener* secondL)>
            act;
        // A removed listener gets neither the rest of the touch nor a cancel. When `first` removes
        // its own node, `second` carries on to the end. When `second` is removed during the ended
        // phase, it misses only the end, as its move was already delivered.
        std::vector<std::string> expected;
    } cases[] = {
        {"first removes the second listener while moving",
         "moved",
         [](EventDispatcher& d, Node*, Node*, EventListener* l) { d.removeEventListener(l); },
         {"first moved 2,2", "first ended 3,3"}},
        {"first removes the second node while moving",
         "moved",
         [](EventDispatcher&, Node*, Node* second, EventListener*) { second->removeFromParent(); },
         {"first moved 2,2", "first ended 3,3"}},
        {"first removes its own node while moving",
         "moved",
         [](EventDispatcher&, Node* first, Node*, EventListener*) { first->removeFromParent(); },
         {"first moved 2,2", "second moved 2,2", "second ended 3,3"}},
        {"first removes the second node while ending",
         "ended",
         [](EventDispatcher&, Node*, Node* second, EventListener*) { second->removeFromParent(); },
         {"first moved 2,2", "second moved 2,2", "first ended 3,3"}},
        {"first removes its own node while ending",
         "ended",
         [](EventDispatcher&, Node* first, Node*, EventListener*) { first->removeFromParent(); },
         {"first moved 2,2", "second moved 2,2", "first ended 3,3", "second ended 3,3"}},
    };
    for (const auto& c : cases) {
        restart();
        Node* second = addBox({0, 0, 10, 10});
        Node* first = addBox({0, 0, 10, 10});
        EventListener* secondListener = listenOn(second, "second", true);
        auto* firstListener = listenOn(first, "first", true);
        const bool onMove = std::string(c.phase) == "moved";
        // A reference to the listener's own callback, so assigning to it below changes the
        // listener.
        auto& slot = onMove ? firstListener->onTouchMoved : firstListener->onTouchEnded;
        // Copied before the assignment, because `slot` will then name the new callback and calling
        // it from inside would recurse.
        auto logIt = slot;
        slot = [&, logIt](Touch* t, Event* e) {
            logIt(t, e);
            // Runs once per row, as each touch below has a single move and a single end.
            c.act(dispatcher(), first, second, secondListener);
        };
        draw();

        dispatcher().touchesBegan(1, {1, 1});
        // The beginning is the same for all rows and is left out of the expected logs.
        m_log.clear();
        dispatcher().touchesMoved(1, {2, 2});
        dispatcher().touchesEnded(1, {3, 3});

        EXPECT_THAT(m_log, ElementsAreArray(c.expected)) << c.what;
    }
}

TEST_F(TouchOffering, AListenerRemovedWhileClaimingGetsNothingMoreOfThatTouch)
{
    Node* node = addBox({0, 0, 10, 10});
    auto* listener = listenOn(node, "n", true);
    auto logIt = listener->onTouchBegan;
    listener->onTouchBegan = [&, logIt](Touch* t, Event* e) {
        // Removes the listener first and claims afterwards. The callback still runs to its end,
        // but the claim it returns no longer counts, so touchesBegan reports false.
        dispatcher().removeEventListener(listener);
        return logIt(t, e);
    };
    draw();

    EXPECT_FALSE(dispatcher().touchesBegan(1, {1, 1}));
    dispatcher().touchesEnded(1, {1, 1});

    EXPECT_THAT(m_log, ElementsAre("n began 1,1"));
}

TEST_F(TouchOffering, ListenersAddedDuringADispatchWaitForTheNextOne)
{
    Node* bottom = addBox({0, 0, 10, 10});
    Node* top = addBox({0, 0, 10, 10});
    auto* topListener = listenOn(top, "top", true);
    auto logIt = topListener->onTouchBegan;
    bool added = false;
    topListener->onTouchBegan = [&, logIt](Touch* t, Event* e) {
        if (!added) {
            // Set before the listeners are added, and checked so that the second touch does not
            // add them again.
            added = true;
            listenOn(bottom, "new below", true);
            // One new listener goes on a lower node and one behind the nodes. Both places are
            // still ahead in the running dispatch, so a dispatcher that read its live list would
            // call them too early.
            dispatcher().addEventListenerWithFixedPriority(makeRecorder("new fixed", true), 1);
        }
        return logIt(t, e);
    };
    draw();

    dispatcher().touchesBegan(1, {1, 1});
    // The two newcomers are missing here as well: they were not offered the beginning and so
    // claimed nothing.
    dispatcher().touchesEnded(1, {1, 1});
    dispatcher().touchesBegan(2, {2, 2});

    EXPECT_THAT(m_log, ElementsAre("top began 1,1", "top ended 1,1", "top began 2,2",
                                   "new below began 2,2", "new fixed began 2,2"));
}

TEST_F(TouchOffering, StopPropagationEndsTheOffering)
{
    Node* bottom = addBox({0, 0, 10, 10});
    Node* top = addBox({0, 0, 10, 10});
    listenOn(bottom, "bottom", true);
    auto* topListener = listenOn(top, "top", false);
    topListener->onTouchBegan = [this](Touch*, Event* e) {
        m_log.push_back("top stops");
        e->stopPropagation();
        // Declines on purpose: stopping the event is enough to keep the touch from `bottom`, which
        // would have claimed it.
        return false;
    };
    draw();

    EXPECT_FALSE(dispatcher().touchesBegan(1, {1, 1}));
    EXPECT_THAT(m_log, ElementsAre("top stops"));
}

TEST_F(TouchOffering, CleanupOfANodeRemovesItsListenersAndPauseKeepsThem)
{
    Node* node = addBox({0, 0, 10, 10});
    listenOn(node, "n", true);
    // A second listener on the same node, so the removal has to take more than the first one it
    // finds.
    listenOn(node, "m", true);
    EXPECT_EQ(dispatcher().getListenerCount(), 2u);

    node->pause();
    EXPECT_EQ(dispatcher().getListenerCount(), 2u);
    node->resume();
    // Called without arguments it does clean up, in contrast to removeFromParentAndCleanup(false),
    // which leaves the listeners registered.
    node->removeFromParent();

    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(TouchOffering, TargetOperationsReachDescendantsOnlyWhenRecursive)
{
    const struct {
        const char* what;
        // Each action is called on the parent. Without `recursive` the child keeps hearing
        // touches, though its parent is paused or has lost its listeners.
        std::function<void(EventDispatcher&, Node*, bool recursive)> act;
        bool recursive;
        std::vector<std::string> expected;
    } cases[] = {
        {"pause",
         [](EventDispatcher& d, Node* n, bool r) { d.pauseEventListenersForTarget(n, r); },
         false,
         {"child began 1,1"}},
        {"pause recursive",
         [](EventDispatcher& d, Node* n, bool r) { d.pauseEventListenersForTarget(n, r); },
         true,
         {}},
        {"remove",
         [](EventDispatcher& d, Node* n, bool r) { d.removeEventListenersForTarget(n, r); },
         false,
         {"child began 1,1"}},
        {"remove recursive",
         [](EventDispatcher& d, Node* n, bool r) { d.removeEventListenersForTarget(n, r); },
         true,
         {}},
        {"pause and resume recursive",
         [](EventDispatcher& d, Node* n, bool r) {
             d.pauseEventListenersForTarget(n, r);
             // Uses the same flag as the pause, so it reaches every node that the pause reached.
             d.resumeEventListenersForTarget(n, r);
         },
         true,
         {"child began 1,1", "parent began 1,1"}},
    };
    for (const auto& c : cases) {
        restart();
        Node* parent = addBox({0, 0, 10, 10});
        Node* child = addBox({0, 0, 10, 10}, 0, parent);
        // Both decline, so the touch reaches the parent after the child and the log shows which of
        // them still listen.
        listenOn(parent, "parent", false);
        listenOn(child, "child", false);
        draw();

        c.act(dispatcher(), parent, c.recursive);
        dispatcher().touchesBegan(1, {1, 1});

        EXPECT_THAT(m_log, ElementsAreArray(c.expected)) << c.what;
    }
}

TEST_F(TouchOffering, AClonedListenerKeepsItsCallbacksAndSwallowingButNotItsNode)
{
    Node* bottom = addBox({0, 0, 10, 10});
    Node* top = addBox({0, 0, 10, 10});
    // Claims and swallows, the two traits the copy is expected to bring along.
    auto* original = listenOn(bottom, "same", true, true);
    RefPtr<EventListener> copy = original->clone();
    ASSERT_EQ(copy->getType(), EventListener::Type::TouchOneByOne);
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_EQ(copy->getAssociatedNode(), nullptr);
    // Registering the copy is what ties it to a node; it does not touch the original, which stays
    // on `bottom`.
    dispatcher().addEventListenerWithSceneGraphPriority(copy, top);
    draw();

    dispatcher().touchesBegan(1, {1, 1});

    // The copy on top claims and swallows, as the original would.
    EXPECT_THAT(m_log, ElementsAre("same began 1,1"));
    EXPECT_EQ(copy->getAssociatedNode(), top);
}

}  // namespace
}  // namespace engine::test
