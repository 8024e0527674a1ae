/*
 * Turns a stage-map tile into a physics object: its properties fix the category and the box, and a
 * body is later built from these and attached to the sprite. The category decides the box's shape,
 * the masks and whether the body is dynamic. A body once made is held until it is removed, so a
 * later change of size or category shows only in the next one.
 */
#include "game/run/physics_object.hpp"

#include <utility>

#include "engine/anim/animation_player.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "engine/tilemap/map_property.hpp"

// Constructor and destructor are defined here because the header only forward-declares the engine
// types its RefPtr members hold.
PhysicsObject::PhysicsObject() = default;

PhysicsObject::~PhysicsObject() = default;

engine::RefPtr<PhysicsObject> PhysicsObject::create()
{
    return engine::makeRef<PhysicsObject>([](PhysicsObject& object) { return object.init(); });
}

PhysicsObject::Kind PhysicsObject::kindNamed(const std::string& text)
{
    if (text == kKindScore) {
        return KindScore;
    }
    if (text == kKindDamege) {
        return KindDamege;
    }
    if (text == kKindDragSpeed) {
        return KindDragSpeed;
    }
    return KindNone;
}

void PhysicsObject::setSsPlayer(engine::RefPtr<engine::AnimationPlayer> player)
{
    if (player.get() == m_ssPlayer.get()) {
        return;
    }
    m_ssPlayer = std::move(player);
}

void PhysicsObject::setObjectSprite(engine::RefPtr<engine::Sprite> sprite)
{
    if (sprite.get() == m_objectSprite.get()) {
        return;
    }
    m_objectSprite = std::move(sprite);
}

void PhysicsObject::createWithTMXLayerObject(const engine::Node& sprite,
                                             const engine::MapProperties* properties,
                                             engine::Vec2 tilePosition)
{
    if (properties) {
        const float w = sprite.getContentSize().width;
        const float h = sprite.getContentSize().height;
        // Without the property the category set earlier stays, and it still selects the box below.
        if (properties->has(kPropertyCategory)) {
            m_category = properties->getInt(kPropertyCategory);
        }

        // Enemies and damage floors hit with a smaller box low in the tile; a hanging enemy's box
        // sits high instead.
        if (m_category == CategoryEnemy || m_category == CategoryDamageFloor) {
            m_size = {w / 1.5f, h / 1.6f};
            // For a 96 by 96 tile the box is 64 by 60 with its centre 24 below the sprite's, so it
            // spans -54 to 6 vertically; a reversed enemy's spans -6 to 54.
            m_offset = {0.0f, -0.25f * h};
            if (m_category == CategoryEnemy &&
                properties->getString(kPropertyDirection) == kDirectionReverse) {
                m_offset = {0.0f, 0.25f * h};
            }
        } else {
            m_size = {w, h};
        }

        // Ground: the box's top sits below the picture's top. Above the bottom row a platform's
        // edge pieces get a narrow box at their outer edge, so a runner falls off where the
        // picture ends.
        if (m_category == CategoryGround) {
            // At h = 96 the box's top lies 38.4 below the picture's top; the -0.25 offset used
            // above the bottom row makes that 24.
            m_offset = {0.0f, -0.4f * h};
            if (properties->has(kPropertyImagePosition)) {
                m_imagePosition = properties->getString(kPropertyImagePosition);
                if (tilePosition.y > 0.0f) {
                    m_offset = {0.0f, -0.25f * h};
                    if (m_imagePosition == kImagePositionLeft) {
                        m_size = {w / 6.0f, h};
                        // The box is centred on the picture's left edge: at w = 96 it is 16 wide
                        // and spans -56 to -40, with the edge at -48. The right piece mirrors
                        // this.
                        m_offset = {-3.0f * w / 6.0f, -0.25f * h};
                    } else if (m_imagePosition == kImagePositionRight) {
                        m_size = {w / 6.0f, h};
                        m_offset = {3.0f * w / 6.0f, -0.25f * h};
                    }
                }
            }
        }

        m_kind = kindNamed(properties->getString(kPropertyKind));
        // From here on the current value is passed as the fallback, so an absent property leaves
        // the member alone; m_kind above is overwritten on each call that has properties.
        m_value = properties->getDouble(kPropertyValue, m_value);
        m_soundFileName = properties->getString(kPropertySound, m_soundFileName);
        m_animetion = properties->getString(kPropertyAnimetion, m_animetion);
        m_animetionAction = properties->getString(kPropertyAnimetionAction, m_animetionAction);
    }
    setPosition(tilePosition);
}

engine::RefPtr<engine::PhysicsBody> PhysicsObject::createPhysicsBody() const
{
    // Written as a negated test so that a NaN size is refused too.
    if (!(m_size.width > 0.0f && m_size.height > 0.0f)) {
        return nullptr;
    }
    engine::RefPtr<engine::PhysicsBody> body =
        engine::PhysicsBody::createBox(m_size, engine::PhysicsMaterial{0.0f, 0.0f, 0.0f}, m_offset);
    if (!body) {
        return nullptr;
    }
    body->setLinearDamping(0.0f);
    body->setResting(false);
    if (m_category == CategorySmallGirl) {
        // Small girls walk and fall; they meet only the player and the ground.
        body->setDynamic(true);
        body->setGravityEnable(true);
        body->setContactTestBitmask(physics_mask::kSmallGirl);
        body->setCollisionBitmask(physics_mask::kSmallGirl);
    } else {
        if (m_category == CategoryGround || m_category == CategoryBlock) {
            body->setMass(kGroundMass);
        }
        body->setDynamic(false);
        body->setGravityEnable(false);
        // Contact and collision need both sides to agree. An enemy (8) and the player report a
        // contact, as each is in the other's contact mask, yet the player runs through it because
        // kRunnerCollision (0x82) lacks bit 8.
        body->setContactTestBitmask(physics_mask::kStageObject);
        body->setCollisionBitmask(physics_mask::kStageObject);
    }
    body->setCategoryBitmask(physics_mask::bits(m_category));
    return body;
}

void PhysicsObject::setPhysicsBodyForSprite()
{
    // A body is made even while there is no sprite, and is then attached by a later call. When the
    // box has no area nothing is held, and the next call tries again.
    if (!m_physicsBody) {
        m_physicsBody = createPhysicsBody();
    }
    if (m_objectSprite && m_physicsBody) {
        engine::setPhysicsBody(*m_objectSprite, m_physicsBody);
    }
}

void PhysicsObject::removePhysicsBodyForSprite()
{
    if (m_physicsBody) {
        m_physicsBody->removeFromWorld();
        // Forgetting the body is what lets the next attachment pick up the current size, offset
        // and category.
        m_physicsBody = nullptr;
    }
}

engine::PhysicsBody* PhysicsObject::getPhysicsBody() const
{
    // Asks the sprite rather than m_physicsBody, so a body that is held but not yet attached is
    // not returned.
    return m_objectSprite ? engine::getPhysicsBody(*m_objectSprite) : nullptr;
}

void PhysicsObject::playAnimation(engine::Node* /*node*/) {}

void PhysicsObject::onAnimeEndCallback(engine::AnimationPlayer* player)
{
    if (player) {
        player->removeFromParent();
    }
}
