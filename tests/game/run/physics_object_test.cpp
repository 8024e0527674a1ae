/*
 * Checks how a stage object is built from a map tile and how it behaves in the physics world. The
 * tile's size, position and properties decide the box, its offset and the stored texts; the
 * category then decides the body's masks, mass and whether it moves. Most tests stop at the object
 * or at a body outside any world. The fixture near the end runs a real scene, to show that a body
 * enters the world with its sprite and leaves it again.
 */
#include "game/run/physics_object.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/sprite.hpp"
#include "engine/tilemap/map_property.hpp"

namespace {

using engine::MapProperty;

// A node standing in for a tile's sprite: only its content size matters.
engine::RefPtr<engine::Node> tileOf(float w, float h)
{
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setContentSize({w, h});
    return node;
}

engine::MapProperties tileProperties(int category, const char* direction = nullptr,
                                     const char* imagePosition = nullptr)
{
    // A null argument leaves the property out altogether, which is not the same as adding an empty
    // text.
    engine::MapProperties properties;
    properties.add("category", MapProperty::makeInt(category));
    if (direction) {
        properties.add("direction", MapProperty::makeString(direction));
    }
    if (imagePosition) {
        properties.add("image_position", MapProperty::makeString(imagePosition));
    }
    return properties;
}

TEST(StageObjectBox, SizedFromTheTileByCategory)
{
    // The ground rows show the lowering as a share of the height. It is 0.4 on the bottom row or
    // without an image position: 60 gives -24 and 64 gives -25.6. For a named piece above the
    // bottom row it is 0.25: 60 gives -15 and 64 gives -16. An edge box there is 10 wide and
    // shifted by half the tile, 30 of 60, to its outer side. The direction counts for enemies only
    // and must match exactly, so "Reverse" is treated like no direction.
    const struct {
        int category;
        const char* direction;
        const char* imagePosition;
        float tileY;  // the tile's base y, points: 0 is the map's bottom row
        float w, h;
        engine::Size size;
        engine::Vec2 offset;
    } cases[] = {
        // Enemies and damage floors: a smaller box, low in the tile; a hanging enemy's high.
        {CategoryEnemy, "reverse", nullptr, 0, 60, 80, {40, 50}, {0, 20}},
        {CategoryEnemy, nullptr, nullptr, 0, 60, 80, {40, 50}, {0, -20}},
        {CategoryEnemy, "Reverse", nullptr, 0, 60, 80, {40, 50}, {0, -20}},
        {CategoryDamageFloor, "reverse", nullptr, 0, 60, 80, {40, 50}, {0, -20}},
        // Ground: lowered; above the bottom row the edge pieces get a narrow outer box.
        {CategoryGround, nullptr, "left", 0, 60, 60, {60, 60}, {0, -24}},
        {CategoryGround, nullptr, "left", 60, 60, 60, {10, 60}, {-30, -15}},
        {CategoryGround, nullptr, "right", 60, 60, 60, {10, 60}, {30, -15}},
        {CategoryGround, nullptr, "right", 0, 60, 60, {60, 60}, {0, -24}},
        {CategoryGround, nullptr, "center", 128, 64, 64, {64, 64}, {0, -16}},
        {CategoryGround, nullptr, nullptr, 128, 64, 64, {64, 64}, {0, -25.6f}},
        // Everything else: the whole tile, centred.
        {CategoryBlock, nullptr, "left", 128, 64, 64, {64, 64}, {0, 0}},
        {CategorySmallGirl, nullptr, nullptr, 64, 50, 70, {50, 70}, {0, 0}},
        {CategoryJumpItem, "reverse", nullptr, 64, 56, 40, {56, 40}, {0, 0}},
    };
    for (const auto& c : cases) {
        // Names the case in every failure below, since many rows share a category. Null texts are
        // printed as "-".
        SCOPED_TRACE(testing::Message()
                     << "category " << c.category << " direction "
                     << (c.direction ? c.direction : "-") << " piece "
                     << (c.imagePosition ? c.imagePosition : "-") << " y " << c.tileY);
        engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
        const engine::MapProperties properties =
            tileProperties(c.category, c.direction, c.imagePosition);
        object->createWithTMXLayerObject(*tileOf(c.w, c.h), &properties, {320, c.tileY});
        EXPECT_EQ(object->getCategory(), c.category);
        EXPECT_FLOAT_EQ(object->getSize().width, c.size.width);
        EXPECT_FLOAT_EQ(object->getSize().height, c.size.height);
        EXPECT_FLOAT_EQ(object->getOffset().x, c.offset.x);
        EXPECT_FLOAT_EQ(object->getOffset().y, c.offset.y);
        // The position stays the tile's own; the shift of the box is held in the offset alone.
        EXPECT_EQ(object->getPosition(), engine::Vec2(320, c.tileY));
    }
}

TEST(StageObjectBox, ImagePositionIsKeptForGroundOnly)
{
    // Both tiles carry "left", but the block has to drop it and answer with an empty text.
    const struct {
        int category;
        const char* kept;
    } cases[] = {{CategoryGround, "left"}, {CategoryBlock, ""}};
    for (const auto& c : cases) {
        engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
        const engine::MapProperties properties = tileProperties(c.category, nullptr, "left");
        object->createWithTMXLayerObject(*tileOf(64, 64), &properties, {0, 0});
        EXPECT_EQ(object->getImagePosition(), c.kept) << c.category;
    }
}

TEST(StageObjectBox, CategoryAbsentKeepsTheOneSet)
{
    engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
    // Set by hand first, because the map gives no category here. The box must then follow this
    // value: 40 wide and lowered by 20, as for an enemy without a direction.
    object->setCategory(CategoryEnemy);
    const engine::MapProperties none;
    object->createWithTMXLayerObject(*tileOf(60, 80), &none, {0, 0});
    EXPECT_EQ(object->getCategory(), CategoryEnemy);
    EXPECT_FLOAT_EQ(object->getSize().width, 40);
    EXPECT_FLOAT_EQ(object->getOffset().y, -20);
}

TEST(StageObjectBox, NoPropertiesStoresOnlyThePosition)
{
    engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
    // A null pointer is different from an empty property list. With a list the box is still worked
    // out; with null the category stays 0 and the size stays empty.
    object->createWithTMXLayerObject(*tileOf(64, 64), nullptr, {128, 256});
    EXPECT_EQ(object->getPosition(), engine::Vec2(128, 256));
    EXPECT_EQ(object->getCategory(), 0);
    EXPECT_EQ(object->getSize(), engine::Size());
    EXPECT_EQ(object->getKind(), PhysicsObject::KindNone);
    // Without a box there is no body to attach, and nothing breaks for it.
    object->setObjectSprite(engine::Sprite::create());
    object->setPhysicsBodyForSprite();
    EXPECT_EQ(object->getPhysicsBody(), nullptr);
}

TEST(StageObjectProperties, KindIsAnExactName)
{
    // The comparison is exact: another case, a trailing space or an empty text all give KindNone.
    // The spelling "damege" is the one that counts, so "damage" is not recognised either.
    const struct {
        const char* text;  // null: no "kind" property
        int kind;
    } cases[] = {
        {"score", PhysicsObject::KindScore},
        {"damege", PhysicsObject::KindDamege},
        {"drag_speed", PhysicsObject::KindDragSpeed},
        {"Score", PhysicsObject::KindNone},
        {"damage", PhysicsObject::KindNone},
        {"score ", PhysicsObject::KindNone},
        {"", PhysicsObject::KindNone},
        {nullptr, PhysicsObject::KindNone},
    };
    for (const auto& c : cases) {
        engine::MapProperties properties = tileProperties(CategorySmallGirl);
        if (c.text) {
            properties.add("kind", MapProperty::makeString(c.text));
        }
        engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
        object->createWithTMXLayerObject(*tileOf(50, 70), &properties, {0, 0});
        EXPECT_EQ(object->getKind(), c.kind) << (c.text ? c.text : "(absent)");
    }
}

TEST(StageObjectProperties, ValueSoundAndAnimationAreRead)
{
    // The value is read as a number whatever type the map gave it: the text "2.25" counts like a
    // float, while a text that is no number and an absent property both give 0.
    const struct {
        MapProperty::Type type;
        const char* value;  // null: absent
        double read;
    } cases[] = {
        {MapProperty::Type::Float, "12.5", 12.5},  {MapProperty::Type::Int, "3", 3.0},
        {MapProperty::Type::String, "2.25", 2.25},  // text that is a number
        {MapProperty::Type::String, "many", 0.0},  {MapProperty::Type::String, nullptr, 0.0},
    };
    for (const auto& c : cases) {
        engine::MapProperties properties = tileProperties(CategorySmallGirl);
        if (c.value) {
            // Goes through the same kind of typed parsing as a value with a declared type, and
            // stops the test if the text does not suit the type.
            std::optional<MapProperty> value = MapProperty::parse(c.type, c.value);
            ASSERT_TRUE(value) << c.value;
            properties.add("value", *value);
        }
        // These three texts are the same in every case, so they must be kept whatever the value
        // turns out to be.
        properties.add("sound", MapProperty::makeString("se_girl_get.mp3"));
        properties.add("animetion", MapProperty::makeString("heart_anime"));
        properties.add("animetion_action", MapProperty::makeString("heart_anime/anime_1"));
        engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
        object->createWithTMXLayerObject(*tileOf(50, 70), &properties, {0, 0});
        EXPECT_DOUBLE_EQ(object->getValue(), c.read) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(object->getSoundFileName(), "se_girl_get.mp3");
        EXPECT_EQ(object->getAnimetion(), "heart_anime");
        EXPECT_EQ(object->getAnimetionAction(), "heart_anime/anime_1");
    }
}

TEST(StageObjectBody, KindAndMasksByCategory)
{
    // Each bit stands for one category. The moving object, 4, has mask 3, which is 1 + 2. The
    // fixed ones share 0x7A5, which is 1 + 4 + 32 + 128 + 256 + 512 + 1024, so they answer to 4
    // but not to one another in every case: 2, 8 and 64 are left out. Only 2 and 128 get a mass of
    // 50.
    const struct {
        int category;
        bool dynamic;
        uint32_t contactTest;
        uint32_t collision;
        float mass;
    } cases[] = {
        {4, true, 3, 3, engine::PhysicsBody::kDefaultMass},
        {2, false, 0x7A5, 0x7A5, 50},
        {128, false, 0x7A5, 0x7A5, 50},
        {8, false, 0x7A5, 0x7A5, engine::PhysicsBody::kDefaultMass},
        {64, false, 0x7A5, 0x7A5, engine::PhysicsBody::kDefaultMass},
        {256, false, 0x7A5, 0x7A5, engine::PhysicsBody::kDefaultMass},
        {512, false, 0x7A5, 0x7A5, engine::PhysicsBody::kDefaultMass},
        {1024, false, 0x7A5, 0x7A5, engine::PhysicsBody::kDefaultMass},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
        const engine::MapProperties properties = tileProperties(c.category);
        object->createWithTMXLayerObject(*tileOf(60, 80), &properties, {0, 0});
        // Makes a body without a sprite or a scene, so only the values it is given are looked at.
        engine::RefPtr<engine::PhysicsBody> body = object->createPhysicsBody();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->isDynamic(), c.dynamic);
        // Gravity goes with being dynamic: a fixed object must stay where the map placed it.
        EXPECT_EQ(body->isGravityEnabled(), c.dynamic);
        EXPECT_FALSE(body->isResting());
        EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.0f);
        EXPECT_FLOAT_EQ(body->getMass(), c.mass);
        EXPECT_EQ(body->getCategoryBitmask(), static_cast<uint32_t>(c.category));
        EXPECT_EQ(body->getContactTestBitmask(), c.contactTest);
        EXPECT_EQ(body->getCollisionBitmask(), c.collision);
        // Size and offset have to be passed on unchanged, or the tile rules checked above would
        // not reach the physics.
        EXPECT_EQ(body->getSize(), object->getSize());
        EXPECT_EQ(body->getOffset(), object->getOffset());
        EXPECT_FLOAT_EQ(body->getMaterial().density, 0.0f);
        EXPECT_FLOAT_EQ(body->getMaterial().restitution, 0.0f);
        EXPECT_FLOAT_EQ(body->getMaterial().friction, 0.0f);
    }
}

TEST(StageObjectBody, RunnerMasksMeetTheStageObjects)
{
    // Which stage objects report a contact with the player and the girl runner, by the
    // masks of both bodies; and which hold them up.
    const struct {
        // The expected sets are sums of category bits. 0x7CE holds all eight stage categories,
        // 0x86 is 128 + 4 + 2, 0x382 is 512 + 256 + 128 + 2, and 0x82 is 128 + 2. The runner is
        // held up by the same two categories in each row, even where fewer contacts are reported.
        uint32_t runner;
        uint32_t contactTest;
        uint32_t meets;     // categories of stage objects that report a contact
        uint32_t collides;  // categories that push the runner
    } cases[] = {
        // Normally the player meets everything; too far ahead only ground, small girls and
        // blocks. The girl runner meets no small girl, enemy, dash character or damage floor.
        {CategoryPlayer, physics_mask::kPlayerContactTest, 0x7CE, 0x82},
        {CategoryPlayer, physics_mask::kPlayerAheadContactTest, 0x86, 0x82},
        {CategoryGirlRunner, physics_mask::kGirlRunnerContactTest, 0x382, 0x82},
    };
    const int stageCategories[] = {CategoryGround,   CategorySmallGirl,  CategoryEnemy,
                                   CategoryYabeDash, CategoryBlock,      CategoryJumpItem,
                                   CategoryDashItem, CategoryDamageFloor};
    for (const auto& c : cases) {
        engine::RefPtr<engine::PhysicsBody> runner = engine::PhysicsBody::createBox({10, 10});
        runner->setCategoryBitmask(c.runner);
        runner->setContactTestBitmask(c.contactTest);
        // The collision mask is the same for both runners, so the rows differ in the contact mask
        // and the category alone.
        runner->setCollisionBitmask(physics_mask::kRunnerCollision);
        uint32_t meets = 0;
        uint32_t collides = 0;
        for (int category : stageCategories) {
            engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
            object->setCategory(category);
            // No tile is used here, so the box is set by hand; without a size there would be no
            // body to test.
            object->setSize({10, 10});
            engine::RefPtr<engine::PhysicsBody> body = object->createPhysicsBody();
            const auto bit = static_cast<uint32_t>(category);
            // Collects the bits of all the objects met, so one comparison shows both a missing
            // category and one too many.
            meets |= engine::PhysicsBody::reportsContact(*runner, *body) ? bit : 0u;
            collides |= engine::PhysicsBody::collides(*runner, *body) ? bit : 0u;
        }
        EXPECT_EQ(meets, c.meets) << c.contactTest;
        EXPECT_EQ(collides, c.collides) << c.contactTest;
    }
}

// Runs a physics scene in the director without a renderer, so that bodies really enter and leave a
// world as frames pass.
class StageObjectShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<engine::Director>();
        m_scene = engine::PhysicsScene::create();
        ASSERT_TRUE(m_scene);
        engine::Director::getInstance()->runWithScene(m_scene);
        // Plays one frame, so a test begins with a scene that has already been through the loop.
        frame();
    }
    void TearDown() override
    {
        // Lets go of the fixture's reference first, so the scene is not kept alive by it past the
        // director's reset.
        m_scene = nullptr;
        engine::ServiceRegistry::resetForTests<engine::Director>();
    }
    // One step of a sixtieth of a second; the null argument stands in for the renderer, as nothing
    // needs to be seen.
    void frame() { engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f); }
    bool inWorld(const engine::PhysicsBody* body) const
    {
        const auto& bodies = m_scene->getPhysicsWorld()->getBodies();
        // Compares addresses only, so it finds this very body and not one that merely looks the
        // same.
        return std::any_of(bodies.begin(), bodies.end(),
                           [body](const auto& held) { return held.get() == body; });
    }

    engine::RefPtr<engine::PhysicsScene> m_scene;
};

TEST_F(StageObjectShown, EveryShowAfterAHideMakesAFreshBody)
{
    engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
    const engine::MapProperties properties = tileProperties(CategoryBlock);
    object->createWithTMXLayerObject(*tileOf(64, 64), &properties, {0, 0});
    object->setObjectSprite(engine::Sprite::create());
    // A plain pointer is enough, because the object keeps its own reference to the sprite, also
    // while the sprite has no parent.
    engine::Sprite* sprite = object->getObjectSprite();
    m_scene->addChild(engine::RefPtr<engine::Node>(sprite));

    object->setPhysicsBodyForSprite();
    // Holding this reference matters for the comparison further down: if the first body were
    // freed, the second could be placed at the same address and look like the old one.
    const engine::RefPtr<engine::PhysicsBody> first(object->getPhysicsBody());
    ASSERT_TRUE(first);
    // The world is looked at only after a frame, here and after each later change.
    frame();
    EXPECT_TRUE(inWorld(first.get()));
    // Attaching again while shown keeps the body.
    object->setPhysicsBodyForSprite();
    EXPECT_EQ(object->getPhysicsBody(), first.get());

    // Hiding takes the body off before the sprite leaves the scene; afterwards the object has no
    // body and the world no longer holds the first one.
    object->removePhysicsBodyForSprite();
    sprite->removeFromParent();
    frame();
    EXPECT_EQ(object->getPhysicsBody(), nullptr);
    EXPECT_FALSE(inWorld(first.get()));

    // Shows the same sprite again. The body must be made anew, and the old one must not come back
    // with it.
    m_scene->addChild(engine::RefPtr<engine::Node>(sprite));
    object->setPhysicsBodyForSprite();
    const engine::RefPtr<engine::PhysicsBody> second(object->getPhysicsBody());
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    frame();
    EXPECT_TRUE(inWorld(second.get()));
    EXPECT_FALSE(inWorld(first.get()));
}

TEST(StageObjectRetain, SettersKeepTheNewAndReleaseTheOld)
{
    engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
    engine::RefPtr<engine::Sprite> first = engine::Sprite::create();
    engine::RefPtr<engine::Sprite> second = engine::Sprite::create();
    object->setObjectSprite(first);
    // Two references: the local one and the object's own.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // Setting the same sprite again must neither add a reference nor drop the one that keeps it
    // alive, so the count stays at 2.
    object->setObjectSprite(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // The object gives up the first sprite, leaving just the local reference, and takes one on the
    // second.
    object->setObjectSprite(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(object->getObjectSprite(), second.get());
    // Null is a valid value: it releases the held sprite and leaves the object without one.
    object->setObjectSprite(nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(object->getObjectSprite(), nullptr);
}

}  // namespace
