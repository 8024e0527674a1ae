#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "tests/engine/physics/physics_test_support.hpp"

namespace engine::test {
namespace {

// How the layer holding the stage moves each frame.
enum class Camera { Still, Pan, PanAndZoom };

constexpr int kFrames = 120;

// What a run of the stage below gave, frame by frame.
struct Played {
    std::vector<Vec2> nodes;   // dynamic nodes' positions in their parents
    std::vector<Vec2> bodies;  // their bodies' centres in the scene
    // "sub-step kind bodyA bodyB normal" with the two names in order (the normal turned to
    // match), sorted: which body Chipmunk takes as A, and the order of the pairs within a
    // sub-step, come from its broad phase and may change with the last bits of a position.
    std::vector<std::string> contacts;
    uint64_t placementsWhileMoving = 0;
    float restingBoxY = 0.0f;  // in the layer, at the end
};

class PhysicsFrameTest : public PhysicsTest {
protected:
    // A zoomed layer with a floor, a block, a walker steered into the block, a box resting on
    // the floor and one falling onto it; a floor and a falling box straight in the scene, out
    // of the layer. Every pair is reported. After 30 settling frames the layer moves as
    // `camera` says; the layer becomes the world's frame node at `frameAt` (never when < 0).
    Played play(Camera camera, int frameAt)
    {
        TearDown();
        SetUp();
        world().setGravity({0, -100});
        world().setSpeed(4);
        auto layer = Node::create();
        layer->setScale(0.805f);
        layer->setPosition(37, -12);
        scene->addChild(layer);
        std::vector<Node*> all = {
            addBox("floor", {0, 0}, {900, 20}, false, layer.get()),
            addBox("block", {300, 20}, {40, 60}, false, layer.get()),
            addBox("sceneFloor", {1500, 0}, {200, 20}, false),
        };
        Node* walker = addBox("walker", {100, 20}, {30, 40}, true, layer.get());
        Node* resting = addBox("resting", {600, 20}, {40, 40}, true, layer.get());
        const std::vector<Node*> moving = {
            walker,
            resting,
            addBox("faller", {610, 200}, {20, 20}, true, layer.get()),
            addBox("sceneFaller", {1550, 300}, {20, 20}, true),
        };
        all.insert(all.end(), moving.begin(), moving.end());
        for (Node* node : all) {
            getPhysicsBody(*node)->setContactTestBitmask(PhysicsBody::kAllBits);
        }
        Played run;
        auto record = [this, &run](const char* kind, const PhysicsContact& contact) {
            std::string a = nameOf(contact.bodyA);
            std::string b = nameOf(contact.bodyB);
            Vec2 normal = contact.normal;
            if (b < a) {
                std::swap(a, b);
                normal = Vec2() - normal;
            }
            normal = normal + Vec2();  // no negative zeros
            char line[160];
            std::snprintf(line, sizeof line, "%06llu %s %s %s %.3f %.3f",
                          static_cast<unsigned long long>(world().getSubStepCount()), kind,
                          a.c_str(), b.c_str(), static_cast<double>(normal.x),
                          static_cast<double>(normal.y));
            run.contacts.emplace_back(line);
        };
        auto listener = PhysicsContactListener::create();
        listener->onContactBegin = [record](PhysicsContact& c) {
            record("begin", c);
            return true;
        };
        listener->onContactPreSolve = [record](PhysicsContact& c) {
            record("presolve", c);
            return true;
        };
        listener->onContactSeparate = [record](PhysicsContact& c) { record("separate", c); };
        world().addContactListener(listener);
        uint64_t placementsBefore = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == frameAt) {
                world().setFrameNode(layer.get());
            }
            if (frame == 30) {
                placementsBefore = world().getPlacementCount();
            }
            if (frame >= 30 && camera != Camera::Still) {
                layer->setPosition(layer->getPosition() + Vec2(-3.25f, frame % 2 ? 1.5f : -1.0f));
            }
            if (frame >= 30 && camera == Camera::PanAndZoom) {
                layer->setScale(0.805f - 0.003f * static_cast<float>(frame - 29));
            }
            getPhysicsBody(*walker)->setVelocity({60, getPhysicsBody(*walker)->getVelocity().y});
            runFrames(1);
            for (Node* node : moving) {
                run.nodes.push_back(node->getPosition());
                run.bodies.push_back(getPhysicsBody(*node)->getPosition());
            }
        }
        run.placementsWhileMoving = world().getPlacementCount() - placementsBefore;
        world().removeContactListener(listener.get());
        run.restingBoxY = resting->getPositionY();
        std::sort(run.contacts.begin(), run.contacts.end());
        return run;
    }
};

// The same stage gives the same motion and the same contacts whether or not the world follows
// the layer, up to float rounding.
TEST_F(PhysicsFrameTest, FollowingTheLayerChangesNothingButRounding)
{
    const struct {
        const char* name;
        Camera camera;
        int frameAt;
    } cases[] = {
        {"panning, framed from the start", Camera::Pan, 0},
        {"panning, framed half-way", Camera::Pan, 60},
        {"panning and zooming", Camera::PanAndZoom, 0},
        {"still, framed", Camera::Still, 0},
    };
    for (const auto& c : cases) {
        const Played plain = play(c.camera, -1);
        const Played framed = play(c.camera, c.frameAt);
        ASSERT_EQ(framed.nodes.size(), plain.nodes.size()) << c.name;
        float worst = 0.0f;
        for (size_t i = 0; i < plain.nodes.size(); ++i) {
            worst = std::max({worst, (framed.nodes[i] - plain.nodes[i]).length(),
                              (framed.bodies[i] - plain.bodies[i]).length()});
        }
        EXPECT_LT(worst, 1e-3f) << c.name << ": points apart at worst";
        EXPECT_EQ(framed.contacts, plain.contacts) << c.name;
        const auto begins =
            std::count_if(plain.contacts.begin(), plain.contacts.end(),
                          [](const std::string& e) { return e.find(" begin ") != e.npos; });
        EXPECT_EQ(begins, 5) << c.name << ": every pair that should touch does";
    }
}

// Bodies are put back at their nodes only when those move in the world's axes: a pan of the
// frame node moves none of its own (only the two out of it, each frame), a zoom moves each once
// per frame (its box refitted to the new scale).
TEST_F(PhysicsFrameTest, OnlyMovesInTheFramesAxesPlaceBodiesAgain)
{
    constexpr uint64_t kMovedFrames = kFrames - 30;
    constexpr uint64_t kInLayer = 5;
    constexpr uint64_t kOutOfLayer = 2;
    const struct {
        const char* name;
        Camera camera;
        int frameAt;
        uint64_t placements;
    } cases[] = {
        {"still", Camera::Still, -1, 0},
        {"panning, no frame", Camera::Pan, -1, kInLayer * kMovedFrames},
        {"panning, framed", Camera::Pan, 0, kOutOfLayer * kMovedFrames},
        {"zooming, framed", Camera::PanAndZoom, 0, (kInLayer + kOutOfLayer) * kMovedFrames},
        {"framed half-way: every body once", Camera::Still, 60, kInLayer + kOutOfLayer},
    };
    for (const auto& c : cases) {
        const Played run = play(c.camera, c.frameAt);
        EXPECT_EQ(run.placementsWhileMoving, c.placements) << c.name;
        EXPECT_NEAR(run.restingBoxY, 20.0f, 0.2f) << c.name << ": the box rests on the floor";
    }
}

// A body follows every change on the way from its node up to the frame node (or up to the scene
// without one), however deep, while the frame node itself only pans.
TEST_F(PhysicsTest, ABodyFollowsEveryNodeBetweenItAndTheFrame)
{
    struct Tree {
        Node* layer;
        Node* group;
        Node* node;
    };
    const struct {
        const char* name;
        void (*change)(const Tree& tree);
    } cases[] = {
        {"its node moved", [](const Tree& t) { t.node->setPosition(70, 90); }},
        {"its node's content grown",
         [](const Tree& t) {
             t.node->setContentSize({40, 60});
         }},
        {"its node's anchor moved",
         [](const Tree& t) {
             t.node->setAnchorPoint({0.5f, 1});
         }},
        {"the group moved", [](const Tree& t) { t.group->setPosition(-30, 12); }},
        {"the group scaled", [](const Tree& t) { t.group->setScale(0.5f, 1.5f); }},
        {"the layer zoomed", [](const Tree& t) { t.layer->setScale(0.75f); }},
        {"its node moved into the layer",
         [](const Tree& t) {
             const RefPtr<Node> kept(t.node);
             t.node->removeFromParent();
             t.layer->addChild(kept);
         }},
    };
    for (const bool framed : {false, true}) {
        for (const auto& c : cases) {
            TearDown();
            SetUp();
            auto layer = Node::create();
            auto group = Node::create();
            layer->setPosition(25, 35);
            group->setPosition(100, 50);
            scene->addChild(layer);
            layer->addChild(group);
            Node* node = addBox("box", {10, 20}, {20, 30}, false, group.get());
            if (framed) {
                world().setFrameNode(layer.get());
            }
            runFrames(1);
            c.change({layer.get(), group.get(), node});
            for (int i = 0; i < 2; ++i) {
                layer->setPosition(layer->getPosition() + Vec2(-11, 4));
                runFrames(1);
                const Size size = node->getContentSize();
                const Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
                const Vec2 body = getPhysicsBody(*node)->getPosition();
                EXPECT_NEAR(body.x, centre.x, 1e-3f) << c.name << (framed ? ", framed" : "");
                EXPECT_NEAR(body.y, centre.y, 1e-3f) << c.name << (framed ? ", framed" : "");
            }
        }
    }
}

// Set between frames, the frame applies at once; set from a callback, once the sub-step is over.
// Either way a body reports the same place in the scene and later pans place no body again.
TEST_F(PhysicsTest, AFrameNodeTakesEffectAtOnceOrAfterTheSubStep)
{
    for (const bool fromCallback : {false, true}) {
        TearDown();
        SetUp();
        world().setGravity({0, -100});
        auto layer = Node::create();
        layer->setPosition(140, 60);
        scene->addChild(layer);
        Node* floor = addBox("floor", {0, 0}, {400, 20}, false, layer.get());
        Node* box = addBox("box", {100, 20}, {20, 20}, true, layer.get());
        getPhysicsBody(*floor)->setContactTestBitmask(PhysicsBody::kAllBits);
        getPhysicsBody(*box)->setContactTestBitmask(PhysicsBody::kAllBits);
        auto listener = PhysicsContactListener::create();
        listener->onContactBegin = [&](PhysicsContact&) {
            if (fromCallback) {
                world().setFrameNode(layer.get());
                EXPECT_EQ(world().getFrameNode(), layer.get());
            }
            return true;
        };
        world().addContactListener(listener);
        runFrames(2);
        const Vec2 centre = getPhysicsBody(*box)->getPosition();
        EXPECT_EQ(centre, Vec2(250, 90));
        if (!fromCallback) {
            world().setFrameNode(layer.get());
            EXPECT_EQ(getPhysicsBody(*box)->getPosition(), centre) << "before any step";
        }
        const uint64_t placements = world().getPlacementCount();
        for (int i = 1; i <= 10; ++i) {
            layer->setPosition(140.0f - 7.0f * static_cast<float>(i), 60);
            runFrames(1);
        }
        EXPECT_EQ(world().getPlacementCount(), placements) << fromCallback;
        EXPECT_EQ(getPhysicsBody(*box)->getPosition(), centre - Vec2(70, 0)) << fromCallback;
        EXPECT_EQ(box->getPosition(), Vec2(100, 20)) << fromCallback;
        world().removeContactListener(listener.get());
    }
}

}  // namespace
}  // namespace engine::test
