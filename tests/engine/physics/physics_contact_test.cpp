/*
 * Checks when two physics bodies report a contact, when they stop each other, and what a listener
 * may do from inside its callbacks. Each case places two boxes on a collision course, logs the
 * listener's events through sixty frames, and then compares the event counts and the final
 * positions with what the masks or the callback's answers call for. Positions tell a blocked box
 * from one that passed through, since the events alone cannot. The world is shared by the cases of
 * a test, so each one removes its listener and clears the scene before the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.hpp"
#include "tests/engine/physics/physics_test_support.hpp"

namespace engine::test {
namespace {

constexpr uint32_t kCategoryA = 1;
constexpr uint32_t kCategoryB = 2;
// Put into every mask of the rule test, so a mask that lacks the other body is still not zero;
// only the matching bit may count.
constexpr uint32_t kUnrelated = 0x100;  // a bit neither body carries

// One combination of the four mask bits, with the expected outcome. Reporting and colliding are
// separate rules, and each needs both bodies to name the other: one side alone gives neither.
struct MaskCase {
    bool testAHasB, testBHasA, collideAHasB, collideBHasA;

    bool reported() const { return testAHasB && testBHasA; }
    bool collides() const { return collideAHasB && collideBHasA; }
    std::string describe() const
    {
        return std::string("A's contact-test mask ") + (testAHasB ? "has" : "lacks") + " B, B's " +
               (testBHasA ? "has" : "lacks") + " A; A's collision mask " +
               (collideAHasB ? "has" : "lacks") + " B, B's " + (collideBHasA ? "has" : "lacks") +
               " A";
    }
};

// runCase takes only A out of the scene; B stays, so the caller must clear the scene before the
// next case.
class MaskRuleTest : public PhysicsTest {
protected:
    // A and B, 20 points square, 100 points apart on one line; the mover runs at 300 points/s
    // towards the other, which stands still, for one second.
    void runCase(const MaskCase& c, bool aMoves)
    {
        Node* a = addBox("A", {0, 100}, {20, 20}, aMoves);
        Node* b = addBox("B", {120, 100}, {20, 20}, !aMoves);
        PhysicsBody* bodyA = getPhysicsBody(*a);
        PhysicsBody* bodyB = getPhysicsBody(*b);
        bodyA->setCategoryBitmask(kCategoryA);
        bodyB->setCategoryBitmask(kCategoryB);
        // With B in the mask this gives 0x100 | 2 = 0x102, without it 0x100.
        bodyA->setContactTestBitmask(kUnrelated | (c.testAHasB ? kCategoryB : 0));
        bodyB->setContactTestBitmask(kUnrelated | (c.testBHasA ? kCategoryA : 0));
        bodyA->setCollisionBitmask(kUnrelated | (c.collideAHasB ? kCategoryB : 0));
        bodyB->setCollisionBitmask(kUnrelated | (c.collideBHasA ? kCategoryA : 0));
        (aMoves ? bodyA : bodyB)->setVelocity({aMoves ? 300.0f : -300.0f, 0.0f});

        ContactLog log;
        auto listener = listen(log);
        runFrames(60);
        // The gap between the facing sides: 80 points at the start, about 0 when they collided,
        // well below 0 when they went through each other.
        const float gap = b->getPositionX() - (a->getPositionX() + 20.0f);
        // Boxes that collided still touch after the last frame, so without this their "separate"
        // would be missing from the count below. It must come after the gap is measured, as `a` is
        // not used again, and before the listener is removed, so that the event is logged.
        a->removeFromParent();  // a touch still going on ends here
        world().removeContactListener(listener.get());

        const std::string what = c.describe() + (aMoves ? " (A moves)" : " (B moves)");
        EXPECT_EQ(log.count("begin"), c.reported() ? 1 : 0) << what;
        EXPECT_EQ(log.count("separate"), log.count("begin")) << what;
        if (c.collides()) {
            EXPECT_NEAR(gap, 0.0f, 0.5f) << what;
        } else {
            // The sides start 120 - 20 = 100 points apart and the mover covers about 300 in the
            // second, so passing through ends near -200.
            EXPECT_LT(gap, -100.0f) << what;
        }
    }
};

TEST_F(MaskRuleTest, ReportsAndCollidesOnlyWhenEachBodyIsInTheOthersMask)
{
    for (int bits = 0; bits < 16; ++bits) {
        // Each bit of the counter sets one flag. 3 reports without colliding, 12 collides without
        // reporting, 15 does both, and 13 (binary 1101) only collides, because B's contact-test
        // mask lacks A.
        const MaskCase c{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        // Both directions are run, so the result cannot depend on which of the two bodies is the
        // moving one.
        for (bool aMoves : {true, false}) {
            runCase(c, aMoves);
            scene->removeAllChildren();
        }
    }
}

// The game's own masks: a runner meets stage objects as the stage object table says.
TEST_F(PhysicsTest, GameMasksDecideReportAndCollision)
{
    // A pair counts only when each category bit is in the other's mask. For the small girl, 0x7EF
    // & 4 and 3 & 1 are both set, so the contact is reported, but 0x82 & 4 is 0, so nothing is
    // stopped. For the player too far ahead, 0x86 & 8 is 0, and the enemy's mask naming the player
    // does not help.
    const struct {
        const char* name;
        uint32_t categoryA, testA, collideA, categoryB, testB, collideB;
        bool reported, collides;
    } cases[] = {
        {"player and ground", 1, 0x7EF, 0x82, 2, 0x7A5, 5, true, true},
        {"player and small girl", 1, 0x7EF, 0x82, 4, 3, 3, true, false},
        {"player too far ahead and an enemy", 1, 0x86, 0x82, 8, 0x7A5, 0x7A5, false, false},
        {"small girl and a block", 4, 3, 3, 128, 0x7A5, 0x7A5, false, false},
        {"girl runner and a block", 32, 0x383, 0x82, 128, 0x7A5, 0x7A5, true, true},
    };
    for (const auto& c : cases) {
        Node* a = addBox("A", {0, 100}, {20, 20}, true);
        Node* b = addBox("B", {120, 100}, {20, 20}, false);
        PhysicsBody* bodyA = getPhysicsBody(*a);
        PhysicsBody* bodyB = getPhysicsBody(*b);
        bodyA->setCategoryBitmask(c.categoryA);
        bodyA->setContactTestBitmask(c.testA);
        bodyA->setCollisionBitmask(c.collideA);
        bodyB->setCategoryBitmask(c.categoryB);
        bodyB->setContactTestBitmask(c.testB);
        bodyB->setCollisionBitmask(c.collideB);
        // The rule is asked directly first, then confirmed by the simulation below, so a failure
        // shows whether the rule or the step disagrees.
        EXPECT_EQ(PhysicsBody::reportsContact(*bodyA, *bodyB), c.reported) << c.name;
        EXPECT_EQ(PhysicsBody::collides(*bodyA, *bodyB), c.collides) << c.name;
        bodyA->setVelocity({300, 0});
        ContactLog log;
        auto listener = listen(log);
        runFrames(60);
        EXPECT_EQ(log.count("begin"), c.reported ? 1 : 0) << c.name;
        // A blocked runner stops at 120 - 20 = 100, a free one gets to about 300; 110 lies between
        // the two.
        EXPECT_EQ(a->getPositionX() < 110.0f, c.collides) << c.name;
        world().removeContactListener(listener.get());
        scene->removeAllChildren();
    }
}

// A box dropped on a floor, or thrown at a wall: the listener's answers decide what happens.
TEST_F(PhysicsTest, CallbacksCarryBothBodiesAndAnExactAxisNormal)
{
    const struct {
        const char* name;
        bool sideways;
        bool beginAnswer, preSolveAnswer;
        bool stopped;
    } cases[] = {
        {"falls on the floor", false, true, true, true},
        {"runs into the wall", true, true, true, true},
        {"begin refuses: through the floor", false, false, true, false},
        {"pre-solve refuses: through the floor", false, true, false, false},
        {"begin refuses: through the wall", true, false, true, false},
    };
    for (const auto& c : cases) {
        Node* box = addBox("box", {100, 200}, {20, 20}, true);
        Node* obstacle = c.sideways ? addBox("wall", {200, 150}, {20, 120}, false)
                                    : addBox("floor", {0, 100}, {400, 20}, false);
        for (PhysicsBody* body : {getPhysicsBody(*box), getPhysicsBody(*obstacle)}) {
            // Both bodies need the bits: if either contact-test mask lacked the other's category,
            // no callback would come.
            body->setContactTestBitmask(PhysicsBody::kAllBits);
        }
        getPhysicsBody(*box)->setVelocity(c.sideways ? Vec2(300, 0) : Vec2(0, -300));
        ContactLog log;
        auto listener = listen(log, c.beginAnswer, c.preSolveAnswer);
        runFrames(60);

        ASSERT_EQ(log.count("begin"), 1) << c.name;
        const std::string other = obstacle->getName();
        // The order of the two bodies in a contact is not fixed, so either is accepted, and the
        // expected normal is turned to match. For a fall it is (0, -1) with the box first and (0,
        // 1) with the floor first.
        const bool boxFirst = log.events.front() == "begin box " + other;
        EXPECT_TRUE(boxFirst || log.events.front() == "begin " + other + " box") << c.name;
        // From the first body to the second: away from the box into the obstacle, or back.
        const Vec2 intoObstacle = c.sideways ? Vec2(1, 0) : Vec2(0, -1);
        const Vec2 expected = boxFirst ? intoObstacle : -intoObstacle;
        // Compared exactly, without a tolerance. Negating the expected vector can turn a 0 into
        // -0, which still compares equal.
        EXPECT_EQ(log.beginNormals.front().x, expected.x) << c.name;
        EXPECT_EQ(log.beginNormals.front().y, expected.y) << c.name;

        // A refusal in begin ends the matter for this touch: pre-solve is then not called at all.
        EXPECT_EQ(log.count("presolve") > 0, c.beginAnswer) << c.name;
        const float travelled =
            c.sideways ? box->getPositionX() - 100.0f : 200.0f - box->getPositionY();
        // Both set-ups leave 80 points of free way: 200 - 120 down to the floor's top, and 200 -
        // 120 across to the wall's side. A box that is let through is clear of the obstacle after
        // 80 + 20 + 20 = 120 points, well within the second, so its "separate" has been logged; a
        // stopped box is still touching.
        if (c.stopped) {
            EXPECT_NEAR(travelled, 80.0f, 0.5f) << c.name;
            EXPECT_EQ(log.count("separate"), 0) << c.name;
        } else {
            EXPECT_GT(travelled, 200.0f) << c.name;
            EXPECT_EQ(log.count("separate"), 1) << c.name;
        }
        world().removeContactListener(listener.get());
        scene->removeAllChildren();
    }
}

// Changes to the world from inside a callback wait for the end of the step, and never break it.
TEST_F(PhysicsTest, ChangesInsideACallbackTakeEffectAfterTheStep)
{
    enum class Change { RemoveFloorBody, RemoveFloorNode, DisableFloor, RemoveBoxNode, AddBody };
    const struct {
        const char* name;
        Change change;
        bool boxFallsThrough;
    } cases[] = {
        {"the floor's body leaves the world", Change::RemoveFloorBody, true},
        {"the floor's node is removed and released", Change::RemoveFloorNode, true},
        {"the floor is disabled", Change::DisableFloor, true},
        {"the falling box's node is removed and released", Change::RemoveBoxNode, false},
        {"a new body is added", Change::AddBody, false},
    };
    for (const auto& c : cases) {
        // A counted reference keeps the box readable after the run, whatever the scene does with
        // it. The floor is held by a plain pointer, so it must not be used once its node has been
        // removed.
        RefPtr<Node> box(addBox("box", {100, 200}, {20, 20}, true));
        Node* floor = addBox("floor", {0, 100}, {400, 20}, false);
        getPhysicsBody(*box)->setContactTestBitmask(PhysicsBody::kAllBits);
        getPhysicsBody(*floor)->setContactTestBitmask(PhysicsBody::kAllBits);
        getPhysicsBody(*box)->setVelocity({0, -300});

        ContactLog log;
        auto listener = listen(log);
        size_t bodiesDuringCallback = 0;
        Node* added = nullptr;
        // Replaces only the begin handler that listen() installed; the log still receives the
        // "separate" events. The text starts with "begin" so that the count below finds it.
        listener->onContactBegin = [&](PhysicsContact&) {
            log.events.push_back("begin (changes the world)");
            EXPECT_TRUE(world().isStepping());
            switch (c.change) {
                case Change::RemoveFloorBody:
                    getPhysicsBody(*floor)->removeFromWorld();
                    EXPECT_EQ(getPhysicsBody(*floor), nullptr);
                    break;
                case Change::RemoveFloorNode:
                    floor->removeFromParent();
                    break;
                case Change::DisableFloor:
                    getPhysicsBody(*floor)->setEnabled(false);
                    break;
                case Change::RemoveBoxNode:
                    box->removeFromParent();
                    // Drops the test's own reference as well, so the node can be released while
                    // the step that reported it is still running.
                    box = nullptr;
                    break;
                case Change::AddBody:
                    added = addBox("added", {300, 300}, {20, 20}, true);
                    getPhysicsBody(*added)->setVelocity({0, 60});
                    break;
            }
            bodiesDuringCallback = world().getBodies().size();
            // The contact is accepted in every case, so a box that falls through does so because
            // of the change and not because of a refusal.
            return true;
        };
        runFrames(60);

        EXPECT_EQ(log.count("begin"), 1) << c.name;
        // Removing the falling box also ends the touch, though nothing falls through the floor in
        // that case.
        const bool separated = c.boxFallsThrough || c.change == Change::RemoveBoxNode;
        EXPECT_EQ(log.count("separate"), separated ? 1 : 0) << c.name;
        if (box) {
            // A box that got through ends far below 0, as it starts at 200 and moves down 300 a
            // second; one held by the floor rests at 120.
            EXPECT_EQ(box->getPositionY() < 0.0f, c.boxFallsThrough) << c.name;
        }
        if (c.change == Change::AddBody) {
            // The box, the floor and the new one: the list already holds the added body while the
            // step is still running.
            EXPECT_EQ(bodiesDuringCallback, 3u) << c.name;
            ASSERT_TRUE(added);
            EXPECT_TRUE(getPhysicsBody(*added)->getWorld() == &world()) << c.name;
            EXPECT_GT(added->getPositionY(), 300.0f) << c.name << ": it moves once in the world";
        }
        world().removeContactListener(listener.get());
        box = nullptr;
        scene->removeAllChildren();
    }
}

}  // namespace
}  // namespace engine::test
