/*
 * Checks how bodies move in a physics world: coming to rest, the effect of each body setting,
 * waking, the world's speed and repeatability. The tests set up boxes, step the director by fixed
 * frames of 1/60 s and compare node positions and body velocities with values worked out by hand.
 * The speed and repeatability tests use free functions that build a whole scene, run it and return
 * a result, so two runs can be compared bit for bit. Those functions reset the director before and
 * after, as no fixture does it for them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "tests/engine/physics/physics_test_support.hpp"

namespace engine::test {
namespace {

// A 40-point box dropped from 300 points onto a floor whose top is at 20, inside a layer that is
// zoomed and moved the way the run's camera does; then the camera pans.
TEST_F(PhysicsTest, AFallingBodyComesToRestOnAStaticBox)
{
    world().setGravity({0, -100});
    world().setSpeed(4);
    auto layer = Node::create();
    layer->setScale(0.805f);
    layer->setPosition(37, -12);
    scene->addChild(layer);
    addBox("floor", {0, 0}, {600, 20}, false, layer.get());
    Node* box = addBox("box", {200, 300}, {40, 40}, true, layer.get());

    // At speed 4, 300 frames are 20 s of world time, while the fall takes little more than 2 s, so
    // the box has long settled.
    runFrames(300);
    // A node's position is its bottom-left corner, so a resting box has the height of the floor's
    // top.
    EXPECT_NEAR(box->getPositionY(), 20.0f, 0.2f);
    EXPECT_FLOAT_EQ(box->getPositionX(), 200.0f);
    EXPECT_LT(std::abs(getPhysicsBody(*box)->getVelocity().y), 1.0f);

    for (int i = 0; i < 60; ++i) {
        // The camera travels 780 points left and 120 up in all, yet the box's position inside the
        // layer has to stay the same.
        layer->setPosition(layer->getPosition() + Vec2(-13, 2));
        runFrames(1);
    }
    EXPECT_NEAR(box->getPositionY(), 20.0f, 0.2f) << "the body moves with its layer";
    EXPECT_FLOAT_EQ(box->getPositionX(), 200.0f);
}

// What keeps a body where it is, and what moves it, over one second without collisions.
TEST_F(PhysicsTest, BodySettingsDecideHowItMoves)
{
    world().setGravity({0, -100});
    const struct {
        const char* name;
        void (*set)(PhysicsBody&);
        Vec2 velocity;  // expected after one second
    } cases[] = {
        {"falls under gravity", [](PhysicsBody&) {}, {0, -100}},
        {"gravity off", [](PhysicsBody& b) { b.setGravityEnable(false); }, {0, 0}},
        {"not dynamic", [](PhysicsBody& b) { b.setDynamic(false); }, {0, 0}},
        {"disabled", [](PhysicsBody& b) { b.setEnabled(false); }, {0, 0}},
        {"resting", [](PhysicsBody& b) { b.setResting(true); }, {0, 0}},
        {"an impulse of 50 on mass 2",
         [](PhysicsBody& b) {
             b.setGravityEnable(false);
             b.setMass(2);
             // The mass is set before the impulse, which changes the velocity by impulse over
             // mass: 50 / 2 = 25.
             b.applyImpulse({50, 0});
         },
         {25, 0}},
        {"damping 1/s from 100 points/s",
         [](PhysicsBody& b) {
             b.setGravityEnable(false);
             // Each of the 60 sub-steps divides the velocity by 1 + 1/60, which leaves about 37.1
             // of the 100. Continuous decay would leave 36.8, too far off for the tolerance.
             b.setLinearDamping(1);
             b.setVelocity({100, 0});
         },
         {static_cast<float>(100.0 / std::pow(1.0 + 1.0 / 60.0, 60)), 0}},
    };
    for (const auto& c : cases) {
        Node* box = addBox("box", {100, 500}, {20, 20}, true);
        PhysicsBody* body = getPhysicsBody(*box);
        c.set(*body);
        runFrames(60);
        // A body that is not dynamic counts as having no velocity here, so its own value is not
        // asked for.
        const Vec2 v = body->isDynamic() ? body->getVelocity() : Vec2();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f) << c.name;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f) << c.name;
        const bool still = c.velocity == Vec2();
        // Checked both ways: a case with no expected velocity must leave the box exactly in place,
        // and any other must have moved it.
        EXPECT_EQ(box->getPosition() == Vec2(100, 500), still) << c.name;
        // The next case puts its box on the same spot, so this one has to go first.
        scene->removeAllChildren();
    }
}

TEST_F(PhysicsTest, ARestingOrDisabledBodyMovesAgainWhenWokenOrEnabled)
{
    world().setGravity({0, -100});
    Node* resting = addBox("resting", {100, 500}, {20, 20}, true);
    Node* disabled = addBox("disabled", {300, 500}, {20, 20}, true);
    getPhysicsBody(*resting)->setResting(true);
    getPhysicsBody(*disabled)->setEnabled(false);
    runFrames(30);
    EXPECT_TRUE(getPhysicsBody(*resting)->isResting());
    disabled->setPosition(300, 600);  // moved while out of the world: it comes back there

    // Giving the body a velocity is enough to wake it; nothing here calls setResting(false).
    getPhysicsBody(*resting)->setVelocity({0, 10});
    getPhysicsBody(*disabled)->setEnabled(true);
    EXPECT_FALSE(getPhysicsBody(*resting)->isResting());
    runFrames(30);
    EXPECT_LT(resting->getPositionY(), 500.0f);
    EXPECT_LT(disabled->getPositionY(), 600.0f);
    // Half a second of free fall is about 12.5 points, from 600 to roughly 587. A body that came
    // back at its old height of 500 would fail here.
    EXPECT_GT(disabled->getPositionY(), 550.0f);
}

// Free fall in a fresh scene at `speed` for `frames` frames: the box's height and the sub-steps.
struct Fall {
    float y;
    uint64_t subSteps;
};

// Each call starts from the same height in its own scene, so two results differ only through speed
// and frame count.
Fall fall(float speed, int frames)
{
    engine::ServiceRegistry::resetForTests<Director>();
    auto scene = PhysicsScene::create();
    Director::getInstance()->runWithScene(scene);
    PhysicsWorld& world = *scene->getPhysicsWorld();
    world.setGravity({0, -100});
    world.setSpeed(speed);
    auto box = Node::create();
    box->setContentSize({10, 10});
    box->setPosition(0, 1000);
    setPhysicsBody(*box, PhysicsBody::createBox({10, 10}));
    scene->addChild(box);
    for (int i = 0; i < frames; ++i) {
        Director::getInstance()->drawScene(nullptr, kFrame);
    }
    const Fall result{box->getPositionY(), world.getSubStepCount()};
    engine::ServiceRegistry::resetForTests<Director>();
    return result;
}

TEST(PhysicsWorldSpeed, AdvancesFrameTimeTimesSpeedInFixedSubSteps)
{
    const struct {
        float speed;
        uint64_t subStepsIn60Frames;
    } cases[] = {{0.0f, 0}, {0.5f, 30}, {1.0f, 60}, {2.0f, 120}, {4.0f, 240}};
    for (const auto& c : cases) {
        const Fall scaled = fall(c.speed, 60);
        // Time too short for a sub-step carries over: at speed 0.5 a frame adds 1/120 s, so a
        // sub-step of 1/60 s comes every second frame, 30 in 60 frames.
        EXPECT_EQ(scaled.subSteps, c.subStepsIn60Frames) << c.speed;
        // The same sub-steps as real time run for longer: the same place, to the last bit.
        const Fall realTime = fall(1.0f, static_cast<int>(c.subStepsIn60Frames));
        EXPECT_EQ(std::bit_cast<uint32_t>(scaled.y), std::bit_cast<uint32_t>(realTime.y))
            << c.speed;
    }
}

// 600 frames of a scene with random boxes, random impulses and bodies that come and go, hashed
// frame by frame over every body's position.
uint64_t scriptedSceneHash(uint32_t seed)
{
    engine::ServiceRegistry::resetForTests<Director>();
    Random& random = Random::getInstance();
    // Seeding comes before the first draw, as the generator is shared and earlier use would
    // otherwise change the scene.
    random.seed(seed);
    auto scene = PhysicsScene::create();
    Director::getInstance()->runWithScene(scene);
    PhysicsWorld& world = *scene->getPhysicsWorld();
    world.setGravity({0, -100});
    world.setSpeed(4);

    // Returns a plain pointer; the scene holds the node, so the pointer ends with the node's
    // removal.
    auto add = [&](Rect r, bool dynamic) {
        auto node = Node::create();
        node->setContentSize(r.size);
        node->setPosition(r.origin);
        auto body = PhysicsBody::createBox(r.size, {0, 0.2f, 0.5f});
        body->setDynamic(dynamic);
        setPhysicsBody(*node, body);
        scene->addChild(node);
        return node.get();
    };
    // A floor and two walls, which leave the boxes the space from x 20 to 1180.
    add({0, 0, 1200, 20}, false);
    add({0, 0, 20, 800}, false);
    add({1180, 0, 20, 800}, false);
    for (int i = 0; i < 12; ++i) {
        add({float(random.nextInt(40, 1100)), float(random.nextInt(20, 300)), 60, 16}, false);
    }
    std::vector<Node*> boxes;
    for (int i = 0; i < 40; ++i) {
        const float side = static_cast<float>(random.nextInt(8, 30));
        boxes.push_back(add(
            {float(random.nextInt(40, 1100)), float(random.nextInt(320, 780)), side, side}, true));
    }

    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto mix = [&hash](float value) {
        // Each step depends on the hash so far, so the order of the values counts, and with it the
        // order in which the world lists its bodies.
        hash = (hash ^ std::bit_cast<uint32_t>(value)) * 1099511628211ull;
    };
    for (int frame = 1; frame <= 600; ++frame) {
        if (frame % 15 == 0) {
            Node* box = boxes[static_cast<size_t>(random.nextInt(0, 39))];
            if (PhysicsBody* body = getPhysicsBody(*box)) {
                // Values in braces are evaluated left to right, so x is drawn before y with every
                // compiler; plain function arguments would not promise that.
                body->applyImpulse({random.nextFloat() * 400 - 200, random.nextFloat() * 600});
            }
        }
        if (frame % 100 == 0) {
            // Structure changes: one box leaves the scene, another is re-enabled elsewhere.
            boxes[static_cast<size_t>(frame / 100)]->removeFromParent();
            // Frames 100 to 600 replace slots 1 to 6. The slot is refilled at once because the
            // removed node may be gone, and later impulses pick from all 40 slots.
            boxes[static_cast<size_t>(frame / 100)] = add({600, 700, 12, 12}, true);
        }
        Director::getInstance()->drawScene(nullptr, kFrame);
        for (const auto& body : world.getBodies()) {
            // Body and node are both hashed, so a difference in how positions are passed to the
            // nodes shows up too.
            mix(body->getPosition().x);
            mix(body->getPosition().y);
            mix(body->getNode()->getPositionX());
            mix(body->getNode()->getPositionY());
        }
    }
    engine::ServiceRegistry::resetForTests<Director>();
    return hash;
}

TEST(PhysicsWorldDeterminism, TheSameSeedGivesTheSamePositionsToTheLastBit)
{
    const uint64_t first = scriptedSceneHash(7);
    // The second run shares the process with the first, so any state left over from it would
    // change the hash.
    EXPECT_EQ(scriptedSceneHash(7), first);
    EXPECT_NE(scriptedSceneHash(8), first) << "the hash sees the scene";
}

}  // namespace
}  // namespace engine::test
