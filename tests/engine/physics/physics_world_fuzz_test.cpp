/*
 * Drives a physics world through long random runs and checks its bookkeeping after every frame.
 * One routine makes a single random change; the frame loop calls it between frames, and the
 * contact callbacks call it in the middle of a step, both drawing from one seeded generator, so a
 * seed fixes the whole run. The callbacks also keep their own set of current touches, which the
 * end of the run expects to be empty. The seeds share one world, so each run has to leave it
 * without bodies or listener.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/base/random.hpp"
#include "engine/core/director.hpp"
#include "tests/engine/physics/physics_test_support.hpp"

namespace engine::test {
namespace {

// Random changes to bodies and nodes, between frames and from inside every kind of callback,
// never break the world: each reported touch begins once and separates once, and the world
// holds exactly the bodies whose nodes run in the scene. Also run under the sanitizers.
class PhysicsWorldFuzz : public PhysicsTest {
protected:
    // Makes one of ten changes to a randomly picked node, its body or the layer. It may run inside
    // a contact callback, even on a body of that very contact. A picked node may be out of the
    // scene, and most changes then prepare the state in which it comes back.
    void change(Random& random)
    {
        Node* node = nodes[static_cast<size_t>(random.nextInt(0, kNodes - 1))].get();
        PhysicsBody* body = getPhysicsBody(*node);
        switch (random.nextInt(0, 9)) {
            case 0:
                // Toggles membership: a node without a parent joins the scene or the scaled layer
                // at even odds, any other leaves its parent. It survives leaving because the nodes
                // list holds a reference.
                if (node->getParent() == nullptr) {
                    (random.nextInt(0, 1) ? scene.get() : layer.get())
                        ->addChild(RefPtr<Node>(node));
                } else {
                    node->removeFromParent();
                }
                break;
            case 1:
                if (body != nullptr) {
                    body->setEnabled(!body->isEnabled());
                }
                break;
            case 2:
                if (body != nullptr) {
                    body->setResting(random.nextInt(0, 1) == 1);
                }
                break;
            case 3:
                if (body != nullptr) {
                    body->setDynamic(!body->isDynamic());
                }
                break;
            case 4:
                if (body != nullptr) {
                    body->setVelocity({random.nextFloat(-300, 300), random.nextFloat(-300, 300)});
                }
                break;
            case 5:
                if (body != nullptr) {
                    // Categories and masks share the same four low bits, so pairs match or miss at
                    // random: category 4 is in mask 5 (binary 101) but not in mask 3 (binary 011).
                    body->setCategoryBitmask(1u << random.nextInt(0, 3));
                    body->setContactTestBitmask(static_cast<uint32_t>(random.nextInt(0, 15)));
                    body->setCollisionBitmask(static_cast<uint32_t>(random.nextInt(0, 15)));
                }
                break;
            case 6: {
                auto fresh =
                    PhysicsBody::createBox({random.nextFloat(5, 60), random.nextFloat(5, 60)});
                fresh->setContactTestBitmask(PhysicsBody::kAllBits);
                bodies.push_back(fresh);  // kept, so no address is ever reused for another body
                setPhysicsBody(*node, fresh);
                break;
            }
            case 7:
                if (body != nullptr) {
                    body->removeFromWorld();
                }
                break;
            case 8:
                node->setPosition(random.nextFloat(0, 1000), random.nextFloat(50, 600));
                break;
            case 9:
                // This moves and rescales the floor and every box now in the layer at once, so
                // many bodies may be placed anew, possibly in the middle of a step.
                layer->setScale(random.nextFloat(0.3f, 1.2f));
                layer->setPosition(random.nextFloat(-200, 0), random.nextFloat(-50, 50));
                break;
        }
    }

    void runSeed(uint32_t seed);

    static constexpr int kNodes = 24;
    RefPtr<PhysicsContactListener> listener;
    RefPtr<Node> layer;
    std::vector<RefPtr<Node>> nodes;
    std::vector<RefPtr<PhysicsBody>> bodies;
};

TEST_F(PhysicsWorldFuzz, RandomChangesInsideAndOutsideCallbacksKeepTheWorldWhole)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        runSeed(seed);
        // The callbacks refer to locals of the finished run, so the listener must be gone before
        // another frame is stepped.
        world().removeContactListener(listener.get());
        listener = nullptr;
        layer = nullptr;
        nodes.clear();
        bodies.clear();
    }
}

void PhysicsWorldFuzz::runSeed(uint32_t seed)
{
    Random random(seed);
    world().setGravity({0, -100});
    world().setSpeed(4);
    layer = Node::create();
    scene->addChild(layer);
    // The floor is not in the nodes list, so it is never picked for a change and moves only with
    // the layer.
    addBox("floor", {0, 0}, {1200, 40}, false, layer.get());
    getPhysicsBody(*layer->getChildByName("floor"))->setContactTestBitmask(PhysicsBody::kAllBits);
    for (int i = 0; i < kNodes; ++i) {
        // Boxes start 45 points apart and 30 wide, each 10 higher than the last, so none overlap
        // at first: the last is at x 1035, y 430.
        RefPtr<Node> node(
            addBox("box", {float(i) * 45.0f, 200.0f + float(i) * 10.0f}, {30, 30}, true));
        getPhysicsBody(*node)->setContactTestBitmask(PhysicsBody::kAllBits);
        bodies.emplace_back(getPhysicsBody(*node));
        nodes.push_back(node);
    }

    // Touches that have begun and not yet separated. The two addresses are put in order, so a
    // contact counts as the same pair whichever body comes first.
    std::set<std::pair<const PhysicsBody*, const PhysicsBody*>> touching;
    auto key = [](const PhysicsContact& c) {
        return std::minmax<const PhysicsBody*>(c.bodyA, c.bodyB);
    };
    int begins = 0;
    listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        // The pair is recorded before the random change below, because that change may end this
        // same touch and its separate has to find the pair.
        EXPECT_TRUE(touching.insert(key(c)).second) << "a second begin without a separate";
        ++begins;
        if (random.nextInt(0, 3) == 0) {
            change(random);
        }
        // About one touch in six is refused. It stays in the set all the same, so a refused touch
        // must also be reported as separated.
        return random.nextInt(0, 5) != 0;
    };
    listener->onContactPreSolve = [&](PhysicsContact& c) {
        EXPECT_TRUE(touching.count(key(c))) << "pre-solve outside a touch";
        if (random.nextInt(0, 40) == 0) {
            change(random);
        }
        return random.nextInt(0, 20) != 0;
    };
    listener->onContactSeparate = [&](PhysicsContact& c) {
        EXPECT_EQ(touching.erase(key(c)), 1u) << "a separate without a begin";
        if (random.nextInt(0, 3) == 0) {
            change(random);
        }
    };
    world().addContactListener(listener);

    for (int frame = 0; frame < 1500; ++frame) {
        for (int i = random.nextInt(0, 3); i > 0; --i) {
            change(random);
        }
        runFrames(1);
        for (const auto& body : world().getBodies()) {
            ASSERT_TRUE(body->getNode() != nullptr) << frame;
            EXPECT_TRUE(body->getNode()->isRunning());
            // Fails if a body that was replaced on its node is still held by the world.
            EXPECT_EQ(getPhysicsBody(*body->getNode()), body.get());
        }
    }
    // Keeps the run from passing merely because nothing ever touched.
    EXPECT_GT(begins, 20) << "the bodies met";
    // Emptying the scene has to end the touches still open, so it happens while the listener is
    // registered and its set is alive.
    scene->removeAllChildren();
    EXPECT_TRUE(world().getBodies().empty());
    EXPECT_TRUE(touching.empty()) << "every touch that began has separated";
}

}  // namespace
}  // namespace engine::test
