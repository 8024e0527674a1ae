/*
 * Checks what a run layer builds from its tile map while it is being created, without running a
 * frame. Each test makes a layer for the chosen stage and then reads the result back through the
 * layer's getters: its objects, runner starts, action points, background and sky. A BareRunLayer
 * comes without runners, while a RecordingRunLayer also keeps what it was handed for them. The
 * stage has to be set, and sprite frames removed, before create(), because the map and its
 * pictures are read there. Girl count, stage size and status go to the shared GameManager, so they
 * outlast the layer that set them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/parallax_node.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/game/stage/run_layer_test_support.hpp"

namespace {

using run_layer_test::BareRunLayer;
using run_layer_test::RecordingRunLayer;
using run_layer_test::RunLayerTest;

// The growth of 1 / 0.805, about 1.242, expected both for the ground pieces and for the background
// pictures.
constexpr float kGround = GameRunLayer::kGroundScale;

using StageMap = RunLayerTest;

// stage_1_1.tmx, 12 x 20 tiles of 64 points: a row of ground along the bottom, a platform of
// three pieces in row 15, a step, three small girls, an enemy and a hanging one, a block, a
// jump item, a dash item in the top row and a damage floor. Objects come column by column, in
// each column row by row from the top, and within a cell terrain, step, small girl, enemy,
// block, object.
TEST_F(StageMap, OneObjectPerTileInOrderWithItsSpriteAndBox)
{
    // Map rows count from the top and points from the bottom, so with 20 rows a tile in row r lies
    // at y = (19 - r) * 64: row 15 gives 256 and the top row 1216. Boxes of the bottom row sit 0.4
    // of a tile lower, at -25.6, and those of the platform a quarter lower, at -16. The platform's
    // two end pieces have boxes only a sixth of a tile wide, moved 32 points outwards, while the
    // ends of the bottom row keep full ones.
    const struct {
        int category;
        float x, y;  // base position = the sprite's position, points
        int order;
        const char* frame;  // null: a small girl's walking frame
        float scale;
        engine::Size box;
        engine::Vec2 offset;
    } expected[] = {
        {2, 0, 0, 3, "run_layer/stage1/ground1_left.png", kGround, {64, 64}, {0, -25.6f}},
        {2, 64, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {4, 128, 64, 4, nullptr, 0.92f, {64, 64}, {0, 0}},
        {2, 128, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {256, 192, 64, 5, "run_layer/common/jump_1.png", 1, {56, 40}, {0, 0}},
        {2, 192, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {2, 256, 256, 3, "run_layer/stage1/ground1_left.png", kGround, {64 / 6.0f, 64}, {-32, -16}},
        {2, 256, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {4, 320, 320, 4, nullptr, 0.92f, {64, 64}, {0, 0}},
        {2, 320, 256, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -16}},
        {4, 320, 64, 4, nullptr, 0.92f, {64, 64}, {0, 0}},
        {2, 320, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {2, 384, 256, 3, "run_layer/stage1/ground1_right.png", kGround, {64 / 6.0f, 64}, {32, -16}},
        {2, 384, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {8, 448, 64, 5, "run_layer/common/enemy_01.png", 1, {64 / 1.5f, 40}, {0, -16}},
        {2, 448, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {2, 512, 128, 3, "run_layer/stage1/step1_center.png", 1, {64, 64}, {0, -16}},
        {2, 512, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {8, 576, 576, 5, "run_layer/common/enemy_01.png", 1, {64 / 1.5f, 40}, {0, 16}},
        {128, 576, 64, 5, "run_layer/common/block_2.png", 1, {64, 64}, {0, 0}},
        {2, 576, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        // The dash item at (10, 0): its character first, one character width after it.
        {64, 640 + 48, 1216, 6, "run_layer/common/yabe_dash.png", 1, {48, 96}, {0, 0}},
        {512, 640, 1216, 5, "run_layer/common/step_dash_1.png", 1, {64, 32}, {0, 0}},
        {2, 640, 0, 3, "run_layer/stage1/ground1_center.png", kGround, {64, 64}, {0, -25.6f}},
        {1024, 704, 64, 5, "run_layer/common/ground_damage3.png", 1, {64 / 1.5f, 20}, {0, -8}},
        {2, 704, 0, 3, "run_layer/stage1/ground1_right.png", kGround, {64, 64}, {0, -25.6f}},
    };
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getMapFileName(), "stage_1_1.tmx");
    const auto& objects = layer->getObjects();
    // The loop below pairs object i with row i, so the counts must agree first. The pairing also
    // makes the order of creation part of what is tested.
    ASSERT_EQ(objects.size(), std::size(expected));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& want = expected[i];
        const PhysicsObject& object = *objects[i];
        SCOPED_TRACE(testing::Message() << "object " << i << " at " << want.x << ", " << want.y);
        EXPECT_EQ(object.getCategory(), want.category);
        EXPECT_EQ(object.getPosition(), engine::Vec2(want.x, want.y));
        EXPECT_EQ(object.getObjectOrder(), want.order);
        // Width, height and offset are compared as floats one by one, since values such as 64 / 6,
        // 64 / 1.5 and -25.6 have no exact form.
        EXPECT_FLOAT_EQ(object.getSize().width, want.box.width);
        EXPECT_FLOAT_EQ(object.getSize().height, want.box.height);
        EXPECT_FLOAT_EQ(object.getOffset().x, want.offset.x);
        EXPECT_FLOAT_EQ(object.getOffset().y, want.offset.y);
        const engine::Sprite* sprite = object.getObjectSprite();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(want.x, want.y));
        EXPECT_FLOAT_EQ(sprite->getScaleX(), want.scale);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), want.scale);
        EXPECT_EQ(sprite->getParent(), nullptr) << "shown only when the camera comes near";
        // A small girl's picture depends on which girl she was drawn as, so the expected name is
        // made from the id the object itself holds.
        const std::string frame =
            want.frame ? want.frame : AppInfo::getWalkGirlFileName(object.getGirlId(), 1);
        EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName(frame)) << frame;
        // A new object has neither a parent for its sprite nor a body.
        EXPECT_EQ(object.getPhysicsBody(), nullptr);
    }
}

// Which girl stands at which place is not fixed, so the id is only checked to be one of the two
// the sub-stage allows; the other values must be the same for each of them.
TEST_F(StageMap, SmallGirlsAreMirroredGirlsOfTheSubStage)
{
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    ASSERT_TRUE(layer);
    int girls = 0;
    for (const auto& object : layer->getObjects()) {
        if (object->getCategory() != CategorySmallGirl) {
            continue;
        }
        ++girls;
        // Stage 1-1 draws its small girls from girls 1 and 3.
        EXPECT_TRUE(object->getGirlId() == 1 || object->getGirlId() == 3) << object->getGirlId();
        EXPECT_TRUE(object->getObjectSprite()->isFlippedX());
        EXPECT_EQ(object->getKind(), PhysicsObject::KindScore);
        EXPECT_DOUBLE_EQ(object->getValue(), 12.5);
        EXPECT_EQ(object->getSoundFileName(), "se_girl_get.mp3");
    }
    // Matches the three small girls in the table of the first test, and keeps the test from
    // passing when the loop found none at all.
    EXPECT_EQ(girls, 3);
}

TEST_F(StageMap, AHangingEnemyTurnsAboutItsTopLeftCorner)
{
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    ASSERT_TRUE(layer);
    const struct {
        engine::Vec2 at;
        engine::Vec2 anchor;
        float rotation;
    } cases[] = {{{448, 64}, {0, 0}, 0}, {{576, 576}, {0, 1}, 180}};
    for (const auto& c : cases) {
        const engine::Sprite* sprite = nullptr;
        // Both enemies have the same category, so the base position tells the one on the ground at
        // (448, 64) from the hanging one at (576, 576). If none stands at the place asked for, the
        // sprite stays null and the ASSERT below stops the test.
        for (const auto& object : layer->getObjects()) {
            if (object->getCategory() == CategoryEnemy && object->getPosition() == c.at) {
                sprite = object->getObjectSprite();
            }
        }
        ASSERT_TRUE(sprite) << c.at.x;
        EXPECT_EQ(sprite->getAnchorPoint(), c.anchor) << c.at.x;
        EXPECT_FLOAT_EQ(sprite->getRotation(), c.rotation) << c.at.x;
    }
}

// The same mode and starts are checked twice: as handed over to the layer for making its runners,
// and as the layer's getters report them afterwards.
TEST_F(StageMap, RunnersStartWhereTheMapSays)
{
    engine::RefPtr<RecordingRunLayer> layer = RecordingRunLayer::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->mode, 1);
    EXPECT_EQ(layer->playerStart, engine::Vec2(128, 170));
    EXPECT_EQ(layer->girlStart, engine::Vec2(64, 170));
    EXPECT_EQ(layer->getRunnerMode(), 1);
    EXPECT_EQ(layer->getPlayerStartPosition(), engine::Vec2(128, 170));
    EXPECT_EQ(layer->getGirlStartPosition(), engine::Vec2(64, 170));
    // The camera follows the player.
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(GameManager::getInstance()->getStatus(), GameManager::Status::Prepare);
}

// The counterpart of the test above: with no player to follow, no action runs on the layer. The
// map is still built in full, with the 26 objects listed in the first test.
TEST_F(StageMap, WithoutRunnersThereIsNoCamera)
{
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getObjects().size(), 26u);
}

// Every action point is handed over once at its own place and once more a full map width further
// on, the copy right after its original: 64 + 768 = 832 in the first map, 192 + 6400 = 6592 in the
// second. The heights follow the rows from the bottom, so row 17 of 20 gives 2 * 64 = 128.
TEST_F(StageMap, ActionPointsAreHandedOverTwiceOneStageApart)
{
    using Action = GameRunLayer::RivalAction;
    const struct {
        int sub;
        std::vector<Action> actions;
    } cases[] = {
        // 12 tiles wide: 768 points. Column 1 row 17 has no "detail" (0), column 3 row 16 has
        // 0, column 6 row 12 has 1.
        {1,
         {{0, {64, 128}},
          {0, {832, 128}},
          {0, {192, 192}},
          {0, {960, 192}},
          {1, {384, 448}},
          {1, {1152, 448}}}},
        // 100 tiles wide: 6400 points; column 3, row 1 of 4.
        {2, {{0, {192, 128}}, {0, {6592, 128}}}},
    };
    for (const auto& c : cases) {
        // Must come before create(), which loads the map of the stage that is set at that moment.
        setStage(1, c.sub);
        engine::RefPtr<RecordingRunLayer> layer = RecordingRunLayer::create();
        ASSERT_TRUE(layer);
        // Stops the test before the loop can index past the end of a shorter list.
        ASSERT_EQ(layer->actions.size(), c.actions.size()) << c.sub;
        for (size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_EQ(layer->actions[i].detail, c.actions[i].detail) << c.sub << " " << i;
            EXPECT_EQ(layer->actions[i].point, c.actions[i].point) << c.sub << " " << i;
        }
    }
}

// The stage size is the map's tiles times 64: 12 x 20 gives 768 x 1280 and 100 x 4 gives 6400 x
// 256. The highest number of girls is that of the map's small girls.
TEST_F(StageMap, GirlsMaxAndStageSize)
{
    const struct {
        int sub;
        int girlsMax;
        engine::Size stage;
    } cases[] = {
        {1, 3, {768, 1280}}, {2, 0, {6400, 256}},  // no "smallgirl" layer
    };
    for (const auto& c : cases) {
        // Resets the shared manager, so that the 3 girls of the first case cannot be taken for the
        // result of the second, which expects 0.
        GameManager::getInstance()->init();
        setStage(1, c.sub);
        engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
        ASSERT_TRUE(layer);
        EXPECT_EQ(GameManager::getInstance()->getGirlsMax(), c.girlsMax) << c.sub;
        EXPECT_EQ(GameManager::getInstance()->getStageSize(), c.stage) << c.sub;
    }
}

TEST_F(StageMap, BackgroundCoversItsShareOfTheMap)
{
    // Pictures grown by 1 / 0.805: front 400 -> 496.89 points apart, back 500 -> 621.12. The
    // front fills until a picture starts at 0.4 of the map's width, the back at 0.2.
    const float front = 400 * kGround;
    const float back = 500 * kGround;
    // The picture that reaches the limit is still placed, so the count is one more than those
    // starting below it. For 6400 points the front ones start at 0, 496.89 and so on to 2484.47,
    // six of them below 2560, and the seventh at 2981.37 ends the row. On the small map the second
    // picture already lies past the limit.
    const struct {
        int sub;
        int frontCount;
        int backCount;
    } cases[] = {
        {1, 2, 2},  // 768 points: front to 307.2, back to 153.6
        {2, 7, 4},  // 6400 points: front to 2560, back to 1280
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        setStage(1, c.sub);
        engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
        ASSERT_TRUE(layer);
        engine::ParallaxNode* parallax = layer->getParallaxNode();
        ASSERT_TRUE(parallax);
        EXPECT_EQ(parallax->getParent(), layer.get());
        EXPECT_EQ(parallax->getLocalZOrder(), 2);
        // The front moves at 0.4 and the back at 0.2 of the layer's speed sideways, the same
        // shares of the map's width that they fill; up and down both move in full with it.
        EXPECT_EQ(parallax->getRatio(layer->getFrontNode()), engine::Vec2(0.4f, 1.0f));
        EXPECT_EQ(parallax->getRatio(layer->getBackNode()), engine::Vec2(0.2f, 1.0f));
        EXPECT_EQ(layer->getFrontNode()->getLocalZOrder(), 2);
        EXPECT_EQ(layer->getBackNode()->getLocalZOrder(), 1);
        EXPECT_EQ(layer->getFrontFrameName(), "run_layer/stage1/bg1_front.png");
        EXPECT_EQ(layer->getBackFrameName(), "run_layer/stage1/bg1_back.png");

        const auto& fronts = layer->getFrontNode()->getChildren();
        ASSERT_EQ(fronts.size(), static_cast<size_t>(c.frontCount));
        for (size_t i = 0; i < fronts.size(); ++i) {
            EXPECT_FLOAT_EQ(fronts[i]->getPositionX(), static_cast<float>(i) * front);
            EXPECT_EQ(fronts[i]->getAnchorPoint(), engine::Vec2(0, 0));
            EXPECT_FLOAT_EQ(fronts[i]->getScaleX(), kGround);
            EXPECT_FLOAT_EQ(fronts[i]->getContentSize().width, front);
            EXPECT_FLOAT_EQ(fronts[i]->getContentSize().height, 300 * kGround);
        }
        EXPECT_FLOAT_EQ(layer->getFrontRangeMin(), 0);
        // The front's range ends where the next picture would start, at 2 * 496.89 = 993.79 for
        // the small map. The back's range stays 0 at both ends, as checked below.
        EXPECT_FLOAT_EQ(layer->getFrontRangeMax(), static_cast<float>(c.frontCount) * front);
        const auto& backs = layer->getBackNode()->getChildren();
        ASSERT_EQ(backs.size(), static_cast<size_t>(c.backCount));
        // Only the last back picture is looked at: at an even spacing it stands at count - 1
        // widths, such as 3 * 621.12 = 1863.35 on the wide map.
        EXPECT_FLOAT_EQ(backs.back()->getPositionX(), static_cast<float>(c.backCount - 1) * back);
        EXPECT_FLOAT_EQ(layer->getBackRangeMin(), 0);
        EXPECT_FLOAT_EQ(layer->getBackRangeMax(), 0);
    }
}

// At scale 0.35 a screen 1136 points wide shows 1136 / 0.35, about 3245.7 points of the layer. The
// sky is one unscaled screen wider than that, about 4381.7, and two such views high, about 3657.1.
// It is anchored at the middle of its lower edge.
TEST_F(StageMap, SkyCoversTheStartZoomsView)
{
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    ASSERT_TRUE(layer);
    const engine::NineSliceSprite* sky = layer->getSkySprite();
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->getParent(), layer.get());
    EXPECT_EQ(sky->getLocalZOrder(), 0);
    EXPECT_EQ(sky->getAnchorPoint(), engine::Vec2(0.5f, 0));
    // At the start zoom 0.35: (1136 + 1136 / 0.35, 2 x 640 / 0.35).
    EXPECT_FLOAT_EQ(sky->getContentSize().width, 1136 + 1136 / 0.35f);
    EXPECT_FLOAT_EQ(sky->getContentSize().height, 2 * 640 / 0.35f);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.35f);
}

// A missing picture must not stop the layer from being made: the ground pieces stay as objects
// without a picture, and the background parts are left out.
TEST_F(StageMap, MissingFramesLeaveUndrawnPiecesWithTheirBoxes)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Taken out before create(), as the layer looks its frames up while it builds. One is a ground
    // piece used many times, the other two belong to the background.
    frames->removeSpriteFrameByName("run_layer/stage1/ground1_center.png");
    frames->removeSpriteFrameByName("run_layer/stage1/bg1_front.png");
    frames->removeSpriteFrameByName("run_layer/stage1/bg1_top.png");
    testing::internal::CaptureStderr();
    engine::RefPtr<BareRunLayer> layer = BareRunLayer::create();
    // The captured text is fetched before the first ASSERT, which could otherwise leave the test
    // with stderr still being captured.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(layer);
    int undrawn = 0;
    for (const auto& object : layer->getObjects()) {
        const engine::Sprite* sprite = object->getObjectSprite();
        ASSERT_TRUE(sprite);
        if (!sprite->getSpriteFrame()) {
            ++undrawn;
            // Without a frame the sprite still gets the size of a tile and the object keeps its
            // full box, so the ground goes on being there for the physics.
            EXPECT_EQ(sprite->getContentSize(), engine::Size(64, 64));
            EXPECT_EQ(object->getSize(), engine::Size(64, 64));
        }
    }
    // Ten middle pieces in the bottom row, in columns 1 to 10, and the one in the middle of the
    // platform.
    EXPECT_EQ(undrawn, 11);  // every middle piece of ground, none of the step
    const std::string line = "no sprite frame named run_layer/stage1/ground1_center.png";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    // The first and the last place of the line are the same, so it was written once although
    // eleven pieces lack that frame.
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said once:\n" << said;
    EXPECT_NE(said.find("run_layer/stage1/bg1_front.png"), std::string::npos) << said;
    EXPECT_NE(said.find("run_layer/stage1/bg1_top.png"), std::string::npos) << said;
    // The front node is still made but has no pictures, whereas the sky is not made at all, so
    // code using getSkySprite() has to expect null.
    EXPECT_TRUE(layer->getFrontNode()->getChildren().empty());
    EXPECT_EQ(layer->getSkySprite(), nullptr);
}

}  // namespace
