#include "game/bot/run_view.hpp"

#include <algorithm>

#include "engine/core/director.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/app/game_scene.hpp"
#include "game/chara/player.hpp"
#include "game/chara/player_base.hpp"
#include "game/run/physics_category.hpp"

namespace {

// A stamina gauge bar holds this many stamina units at 100 percent.
constexpr float kStaminaPerBar = 2.0f;
// The boy's jump, in points per second of the physics world at the run's zoom: what a jump
// gives, and the most it gives while he is already rising.
constexpr float kJumpCapWorld = 255.0f;
// His x speed base running and in the air (points per second before the rate).
constexpr float kRunSpeedBase = 150.0f;
constexpr float kAirSpeedBase = 145.0f;

engine::Node* findNamedGrandchild(const engine::Scene& scene, const char* name)
{
    for (const engine::RefPtr<engine::Node>& child : scene.getChildren()) {
        if (engine::Node* found = child->getChildByName(name)) {
            return found;
        }
    }
    return nullptr;
}

// The body's box in the node's parent's space.
engine::Rect boxInParent(const engine::Node& node, const engine::PhysicsBody& body)
{
    const engine::Size content = node.getContentSize();
    const engine::Size size = body.getSize();
    const engine::Vec2 offset = body.getOffset();
    const engine::Rect local(content.width / 2 + offset.x - size.width / 2,
                             content.height / 2 + offset.y - size.height / 2, size.width,
                             size.height);
    return node.getNodeToParentTransform().applyToRect(local);
}

// A runner's node (a child of the run layer) and his sprite, which carries his body.
struct RunnerNodes {
    const engine::Node* runner = nullptr;
    const engine::Node* sprite = nullptr;
    const engine::PhysicsBody* body = nullptr;
};

RunnerNodes findRunner(const engine::Node& runLayer, uint32_t category)
{
    for (const engine::RefPtr<engine::Node>& child : runLayer.getChildren()) {
        for (const engine::RefPtr<engine::Node>& part : child->getChildren()) {
            const engine::PhysicsBody* body = engine::getPhysicsBody(*part);
            if (body && body->getCategoryBitmask() == category) {
                return {child.get(), part.get(), body};
            }
        }
    }
    return {};
}

// Stamina as the gauge over the boy shows it: each bar two units, drawn by its percent.
float readGauge(const engine::Node& runner)
{
    float stamina = 0.0f;
    for (const engine::RefPtr<engine::Node>& child : runner.getChildren()) {
        if (const auto* bar = dynamic_cast<const engine::LoadingBar*>(child.get())) {
            stamina += std::clamp(bar->getPercent(), 0.0f, 100.0f) / 100.0f * kStaminaPerBar;
        }
    }
    return stamina;
}

}  // namespace

engine::Node* RunView::findRunLayer(const engine::Scene& scene)
{
    return findNamedGrandchild(scene, GameScene::kRunLayerName);
}

engine::Node* RunView::findStatusLayer(const engine::Scene& scene)
{
    return findNamedGrandchild(scene, GameScene::kStatusLayerName);
}

std::optional<RunSight> RunView::look(const engine::Scene& scene, const engine::Node& runLayer)
{
    const RunnerNodes boy = findRunner(runLayer, CategoryPlayer);
    if (!boy.body) {
        return std::nullopt;
    }
    RunSight sight;
    const engine::AffineTransform worldToLayer = runLayer.getWorldToNodeTransform();
    // The layer's scale on screen: points of the window per point of the stage.
    const float scale = runLayer.getNodeToWorldTransform().a;
    if (scale <= 0.0f) {
        return std::nullopt;
    }
    const engine::Director* director = engine::Director::getInstance();
    sight.screen = worldToLayer.applyToRect(
        engine::Rect(director->getVisibleOrigin(), director->getVisibleSize()));

    // The boy: his sprite's body, in the layer through his runner node.
    sight.boy =
        boy.runner->getNodeToParentTransform().applyToRect(boxInParent(*boy.sprite, *boy.body));
    const engine::PhysicsWorld* world = scene.getPhysicsWorld();
    const float physicsSpeed = world ? world->getSpeed() : 1.0f;
    const float gravity = world ? -world->getGravity().y : 0.0f;
    sight.velocity = boy.body->getVelocity() * (physicsSpeed / scale);
    sight.stamina = readGauge(*boy.runner);
    sight.tired = boy.runner->getChildByName(PlayerBase::kTiredAnimTag) != nullptr;

    // A unit of the physics world moves 1 / scale points of the layer, and its time runs
    // physicsSpeed times faster than play: speeds scale by physicsSpeed / scale, accelerations
    // by physicsSpeed² / scale. A jump's power is given at the run's zoom (power × scale).
    sight.laws.gravity = gravity * physicsSpeed * physicsSpeed / scale;
    sight.laws.jumpSpeed = Player::kBaseJumpPower * physicsSpeed;
    sight.laws.jumpSpeedCap = kJumpCapWorld * physicsSpeed / scale;
    sight.laws.airSpeedRatio = kAirSpeedBase / kRunSpeedBase;

    // The target girl, while the window shows her.
    if (const RunnerNodes girl = findRunner(runLayer, CategoryGirlRunner); girl.body) {
        const engine::AffineTransform toLayer = girl.runner->getNodeToParentTransform();
        if (toLayer.applyToRect(girl.sprite->getBoundingBox()).intersectsRect(sight.screen)) {
            sight.girlInView = true;
            sight.girl = toLayer.applyToRect(boxInParent(*girl.sprite, *girl.body));
            sight.girlVelocity = girl.body->getVelocity() * (physicsSpeed / scale);
        }
    }

    for (const engine::RefPtr<engine::Node>& child : runLayer.getChildren()) {
        if (!child->isVisible()) {
            continue;
        }
        const engine::PhysicsBody* body = engine::getPhysicsBody(*child);
        if (!body || !child->getBoundingBox().intersectsRect(sight.screen)) {
            continue;
        }
        sight.objects.push_back({body->getCategoryBitmask(), boxInParent(*child, *body)});
    }
    return sight;
}
