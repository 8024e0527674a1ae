#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/node.hpp"
#include "game/run/physics_category.hpp"

namespace engine {
class AnimationPlayer;
class MapProperties;
class PhysicsBody;
class Sprite;
}  // namespace engine

// One piece of a stage that takes part in the run's physics: a ground or step tile, a block, an
// enemy, an item, a small girl or the character beside a dash item. It keeps the piece's sprite,
// its physics category, the properties its tile carries in the stage map and the size and offset
// of its physics box, and makes the box's body when the sprite is shown.
//
// The object's own node is never in the scene; only its sprite is, while the camera is near it.
// The node's position is the object's base position in the stage: the bottom-left corner of its
// tile, points. The body is attached to the sprite, in the sprite's content coordinates.
//
// Main thread only.
class PhysicsObject : public engine::Node {
public:
    // What a small girl's tile gives when collected ("kind").
    enum Kind : int {
        KindNone = 0,
        KindScore = 1,      // "score": a collectable small girl
        KindDamege = 2,     // "damege"
        KindDragSpeed = 3,  // "drag_speed"
    };

    // Tile properties read into an object.
    static constexpr const char* kPropertyCategory = "category";
    static constexpr const char* kPropertyDirection = "direction";
    static constexpr const char* kPropertyImagePosition = "image_position";
    static constexpr const char* kPropertyKind = "kind";
    static constexpr const char* kPropertyValue = "value";
    static constexpr const char* kPropertySound = "sound";
    static constexpr const char* kPropertyAnimetion = "animetion";
    static constexpr const char* kPropertyAnimetionAction = "animetion_action";
    // Their texts that mean something.
    static constexpr const char* kDirectionReverse = "reverse";
    static constexpr const char* kImagePositionLeft = "left";
    static constexpr const char* kImagePositionRight = "right";
    static constexpr const char* kKindScore = "score";
    static constexpr const char* kKindDamege = "damege";
    static constexpr const char* kKindDragSpeed = "drag_speed";

    // Mass of ground and block bodies (they are not dynamic, so it only matters if one is made
    // dynamic).
    static constexpr float kGroundMass = 50.0f;

    [[nodiscard]] static engine::RefPtr<PhysicsObject> create();

    // The kind a "kind" text names; KindNone for any other text (the match is exact: "Score" is
    // none).
    static Kind kindNamed(const std::string& text);

    // --- the virtual accessors, in this order (the class's interface order: keep it)
    virtual int getCategory() const { return m_category; }
    virtual void setCategory(int category) { m_category = category; }
    virtual int getGirlId() const { return m_girlId; }
    virtual void setGirlId(int girlId) { m_girlId = girlId; }
    virtual engine::AnimationPlayer* getSsPlayer() const { return m_ssPlayer.get(); }
    // Keeps `player` (an animated stand-in for the sprite); the same player again changes
    // nothing.
    virtual void setSsPlayer(engine::RefPtr<engine::AnimationPlayer> player);
    virtual engine::Sprite* getObjectSprite() const { return m_objectSprite.get(); }
    // Keeps `sprite`; the same sprite again changes nothing.
    virtual void setObjectSprite(engine::RefPtr<engine::Sprite> sprite);
    virtual int getObjectOrder() const { return m_objectOrder; }
    virtual void setObjectOrder(int order) { m_objectOrder = order; }

    // Reads a tile's properties and sizes the physics box from `sprite`'s content size (the
    // size reference: the tile's or the item's sprite), then takes `tilePosition` (points, the
    // tile's bottom-left corner in the stage) as the base position. Null `properties` (a tile
    // with none) stores only the position. Absent properties keep the defaults.
    void createWithTMXLayerObject(const engine::Node& sprite,
                                  const engine::MapProperties* properties,
                                  engine::Vec2 tilePosition);

    // A new body for the object (not kept): a box of the object's size at its offset, not
    // dynamic, with the stage masks, except a small girl's, which is dynamic and falls. Null
    // when the box has no area (an object whose size was never set).
    [[nodiscard]] engine::RefPtr<engine::PhysicsBody> createPhysicsBody() const;
    // Attaches the held body to the object's sprite, making one first when none is held.
    void setPhysicsBodyForSprite();
    // Takes the held body out of the world and off the sprite, and forgets it: the next
    // attachment makes a new one.
    void removePhysicsBodyForSprite();
    // The body attached to the object's sprite now, or null.
    engine::PhysicsBody* getPhysicsBody() const;

    // Size of the physics box and the offset of its centre from the sprite's centre, in the
    // sprite's content points.
    engine::Size getSize() const { return m_size; }
    void setSize(engine::Size size) { m_size = size; }
    engine::Vec2 getOffset() const { return m_offset; }

    const std::string& getImagePosition() const { return m_imagePosition; }
    int getKind() const { return m_kind; }
    double getValue() const { return m_value; }
    const std::string& getSoundFileName() const { return m_soundFileName; }
    const std::string& getAnimetion() const { return m_animetion; }
    const std::string& getAnimetionAction() const { return m_animetionAction; }

    // Called by the player when he picks the object up, with the layer to play in; a plain
    // object plays nothing.
    virtual void playAnimation(engine::Node* node);
    // The end of an animation played for the object: takes the player out of its parent.
    void onAnimeEndCallback(engine::AnimationPlayer* player);

    PhysicsObject();

protected:
    ~PhysicsObject() override;

private:
    engine::RefPtr<engine::PhysicsBody> m_physicsBody;  // made on first need, while shown
    std::string m_imagePosition;
    int m_category = 0;
    int m_girlId = 0;
    engine::Size m_size;  // the physics box, sprite content points
    int m_kind = KindNone;
    double m_value = 0.0;
    std::string m_soundFileName;
    std::string m_animetion;
    std::string m_animetionAction;
    engine::Vec2 m_offset;  // of the box's centre from the sprite's centre
    engine::RefPtr<engine::AnimationPlayer> m_ssPlayer;
    engine::RefPtr<engine::Sprite> m_objectSprite;
    int m_objectOrder = 0;  // z-order of the sprite in the run layer
};
