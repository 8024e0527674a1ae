// Cost of the physics world in the run's setting: gravity (0, -100) points/s², speed 4 (four
// 1/60 s sub-steps per frame), a layer zoomed to 0.805 holding the stage.
//
//   PhysicsWorld/still   200 static boxes (a ground row, steps and blocks) and 60 dynamic bodies
//                        that walk and fall with a contact listener, 1800 frames (30 s of run)
//   PhysicsWorld/camera  the same while the layer pans every frame as the run's camera does, so
//                        every body is moved to its node each frame
//   .../frame:1          the world's axes follow the layer (PhysicsWorld::setFrameNode), so the
//                        pan moves no body
//
// One iteration is the whole 1800 frames (divide by 1800 for a frame); the scene is built
// outside the timing. Counters: "contacts", the contacts that began; "placed", the bodies put
// back where their nodes are, per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_contact.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/node.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 1800;
constexpr int kStaticBoxes = 200;
constexpr int kDynamicBodies = 60;

struct Stage {
    engine::RefPtr<engine::PhysicsScene> scene;
    engine::RefPtr<engine::Node> layer;
    std::vector<engine::PhysicsBody*> walkers;
    int contacts = 0;
};

engine::Node* addBox(engine::Node& parent, engine::Rect box, bool dynamic, uint32_t category,
                     uint32_t contactTest, uint32_t collision)
{
    auto node = engine::Node::create();
    node->setContentSize(box.size);
    node->setPosition(box.origin);
    auto body = engine::PhysicsBody::createBox(box.size);
    body->setDynamic(dynamic);
    body->setCategoryBitmask(category);
    body->setContactTestBitmask(contactTest);
    body->setCollisionBitmask(collision);
    engine::setPhysicsBody(*node, body);
    parent.addChild(node);
    return node.get();
}

void buildStage(Stage& stage, bool framed)
{
    engine::ServiceRegistry::resetForTests<engine::Director>();
    stage.scene = engine::PhysicsScene::create();
    engine::Director::getInstance()->runWithScene(stage.scene);
    engine::PhysicsWorld& world = *stage.scene->getPhysicsWorld();
    world.setGravity({0, -100});
    world.setSpeed(4);
    stage.layer = engine::Node::create();
    stage.layer->setScale(0.805f);
    stage.scene->addChild(stage.layer);
    if (framed) {
        world.setFrameNode(stage.layer.get());
    }

    uint32_t state = 2024;
    auto next = [&state](int low, int high) {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int>((state >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    // Ground pieces along the bottom, steps and blocks above them (categories of the game).
    for (int i = 0; i < 150; ++i) {
        addBox(*stage.layer, {float(i) * 60.0f, 0, 60, 60}, false, 2, 0x7A5, 0x7A5);
    }
    for (int i = 150; i < kStaticBoxes; ++i) {
        addBox(*stage.layer, {float(next(0, 8900)), float(next(2, 6)) * 60.0f, 60, 60}, false, 128,
               0x7A5, 0x7A5);
    }
    for (int i = 0; i < kDynamicBodies; ++i) {
        engine::Node* walker = addBox(
            *stage.layer, {float(next(0, 8900)), float(next(100, 600)), 40, 60}, true, 4, 3, 3);
        stage.walkers.push_back(engine::getPhysicsBody(*walker));
    }
    auto listener = engine::PhysicsContactListener::create();
    listener->onContactBegin = [&stage](engine::PhysicsContact&) {
        ++stage.contacts;
        return true;
    };
    world.addContactListener(listener);
}

void PhysicsWorldFrames(benchmark::State& state)
{
    const bool camera = state.range(0) != 0;
    const bool framed = state.range(1) != 0;
    int64_t contacts = 0;
    uint64_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Stage stage;
        buildStage(stage, framed);
        const uint64_t placedBefore = stage.scene->getPhysicsWorld()->getPlacementCount();
        state.ResumeTiming();
        engine::Director* director = engine::Director::getInstance();
        for (int frame = 0; frame < kFrames; ++frame) {
            // Walkers are steered every frame, as runners are.
            for (size_t i = 0; i < stage.walkers.size(); ++i) {
                engine::PhysicsBody* walker = stage.walkers[i];
                const float direction = ((frame / 120 + static_cast<int>(i)) % 2) ? 40.0f : -40.0f;
                walker->setVelocity({direction, walker->getVelocity().y});
            }
            if (camera) {
                stage.layer->setPosition(stage.layer->getPosition() + engine::Vec2(-2.0f, 0.0f));
            }
            director->drawScene(nullptr, kDt);
        }
        state.PauseTiming();
        contacts += stage.contacts;
        placed += stage.scene->getPhysicsWorld()->getPlacementCount() - placedBefore;
        stage = Stage();
        engine::ServiceRegistry::resetForTests<engine::Director>();
        state.ResumeTiming();
    }
    state.counters["contacts"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations());
    state.counters["placed"] =
        static_cast<double>(placed) / static_cast<double>(state.iterations() * kFrames);
}

BENCHMARK(PhysicsWorldFrames)
    ->ArgNames({"camera", "frame"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
