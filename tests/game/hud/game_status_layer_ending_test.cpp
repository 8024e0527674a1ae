/*
 * Checks how a run ends on the HUD: the hand-over to the result, the failure animations, the first
 * clear's wipe and talk, and the shower of girls. Each test builds a HUD, sends it events or calls
 * it directly, then moves time on with seconds() and looks at the nodes and the counted events.
 * The times add up within a test, so changing one wait shifts all the checks after it. Tests that
 * loop take their HUD out of the scene at the end of a round, so that an old one does not answer
 * the next round's events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/render/sprite.hpp"
#include "game/app/curtain_layer.hpp"
#include "game/app/game_scene.hpp"
#include "game/chara/player_base.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/hud/hud_test_support.hpp"

namespace {

using hud_test::EventCounter;

class GameStatusLayerEndingTest : public hud_test::HudTest {
protected:
    // The figures of the shower: unnamed children at its z-order.
    std::vector<engine::Node*> showerGirls() const
    {
        // Collected afresh on each call. The pointers are not owning, so they must not be kept
        // across a wait in which the figures may be removed.
        std::vector<engine::Node*> girls;
        for (const auto& child : hud()->getChildren()) {
            if (child->getLocalZOrder() == GameStatusLayer::kShowerZ && child->getName().empty()) {
                girls.push_back(child.get());
            }
        }
        return girls;
    }
};

TEST_F(GameStatusLayerEndingTest, HandOverClosesTheCurtainThenAsksForTheResult)
{
    GameStatusLayer* layer = makeHud();
    EventCounter curtain(CurtainLayer::kShowEvent);
    EventCounter result(GameScene::kGameResultEvent);
    layer->showResult();
    // The checks close in on two moments: the curtain comes between 0.05 and 0.15 s after the
    // call, the result between 0.65 and 0.75 s.
    seconds(0.05f);
    EXPECT_EQ(curtain.count(), 0);
    seconds(0.1f);
    EXPECT_EQ(curtain.count(), 1);
    seconds(0.5f);
    EXPECT_EQ(result.count(), 0);
    seconds(0.1f);
    EXPECT_EQ(result.count(), 1);
    // A long further wait shows that neither event is sent twice.
    seconds(2.0f);
    EXPECT_EQ(curtain.count(), 1);
    EXPECT_EQ(result.count(), 1);
}

TEST_F(GameStatusLayerEndingTest, FailuresHandOverWhenTheirAnimationEnds)
{
    for (const char* event :
         {GameStatusLayer::kShowTimeUpEvent, GameStatusLayer::kShowRunAwayEvent}) {
        GameStatusLayer* layer = makeHud();
        setRun(GameManager::Status::Running, 2.0f);
        frame();
        // The countdown has to be on screen first, or the check that the failure hides it would
        // prove nothing.
        ASSERT_TRUE(layer->getCountDownLayer()->isVisible());
        EventCounter result(GameScene::kGameResultEvent);
        GameManager::getInstance()->setStatus(GameManager::Status::TimeUp);
        dispatch(event);
        EXPECT_FALSE(layer->getCountDownLayer()->isVisible()) << event;
        seconds(0.5f);
        EXPECT_EQ(result.count(), 0) << event;
        seconds(10.0f);
        EXPECT_EQ(result.count(), 1) << event;
        // The heart wipe belongs to a clear; a failure must not create it.
        EXPECT_EQ(layer->getHeartCircle(), nullptr);
        scene()->removeChild(layer);
    }
}

// A first clear plays the heart wipe and the couple's talk, which waits for a tap; a clear of a
// sub-stage cleared before goes to the result once the clear animation is over.
TEST_F(GameStatusLayerEndingTest, OnlyTheFirstClearWipesAndTalks)
{
    for (bool clearedBefore : {false, true}) {
        // Set in both rounds, because the first round's clear itself sets the flag.
        UDManager::getInstance()->setClearStageFlag(1, 1, clearedBefore);
        GameStatusLayer* layer = makeHud();
        EventCounter result(GameScene::kGameResultEvent);
        EventCounter curtain(CurtainLayer::kShowEvent);
        GameManager::getInstance()->setStatus(GameManager::Status::Clear);
        dispatch(GameStatusLayer::kStageClearEvent);
        // The clear is recorded as soon as the event is handled, before any animation has run.
        EXPECT_TRUE(UDManager::getInstance()->getClearStageFlag(1, 1));

        if (clearedBefore) {
            // Without a first clear there is no wipe, couple or message, and the result comes
            // without a tap.
            EXPECT_EQ(layer->getHeartCircle(), nullptr);
            seconds(10.0f);
            EXPECT_EQ(result.count(), 1);
            EXPECT_EQ(layer->getClearBoy(), nullptr);
            EXPECT_EQ(layer->getChildByName(GameStatusLayer::kSuccessMessageName), nullptr);
            scene()->removeChild(layer);
            continue;
        }
        engine::Sprite* wipe = layer->getHeartCircle();
        ASSERT_NE(wipe, nullptr);
        EXPECT_EQ(wipe->getLocalZOrder(), GameStatusLayer::kHeartCircleZ);
        // The wipe exists at once but stays hidden until about a second has passed.
        EXPECT_FALSE(wipe->isVisible());
        seconds(1.05f);
        EXPECT_TRUE(wipe->isVisible());
        seconds(1.9f);
        // Now 2.95 s after the clear: the wipe has reached its full size and made two whole turns.
        EXPECT_FLOAT_EQ(wipe->getScale(), 10.0f);
        EXPECT_FLOAT_EQ(wipe->getRotation(), 720.0f);
        ASSERT_NE(layer->getClearBoy(), nullptr);
        ASSERT_NE(layer->getClearGirl(), nullptr);
        EXPECT_FLOAT_EQ(layer->getClearGirl()->getScale(), 1.1f);
        seconds(1.0f);
        EXPECT_NE(layer->getChildByName(GameStatusLayer::kRedHeartName), nullptr);
        EXPECT_NE(layer->getChildByName(GameStatusLayer::kSuccessMessageName), nullptr);
        // The couple stands side by side below the middle of the window.
        const engine::Vec2 centre = GameStatusLayer::screenPoint(
            GameStatusLayer::windowSize().width / 2, GameStatusLayer::windowSize().height / 3);
        EXPECT_FLOAT_EQ(layer->getClearBoy()->getPositionX(), centre.x - 40);
        EXPECT_FLOAT_EQ(layer->getClearGirl()->getPositionY(), centre.y + 30);

        // Nearly 14 s in all without a result: only a tap moves the talk on.
        seconds(10.0f);
        EXPECT_EQ(result.count(), 0);
        tap(wipe);
        tap(wipe);  // a second tap changes nothing
        // Half a second to the curtain, half a second more to the hand-over (0.7 s).
        seconds(0.6f);
        EXPECT_EQ(curtain.count(), 1);
        seconds(1.0f);
        // 1.6 s after the tap, just short of the 0.5 + 0.5 + 0.7 = 1.7 s the way to the result
        // takes; the next check is at 1.8 s.
        EXPECT_EQ(result.count(), 0);
        seconds(0.2f);
        EXPECT_EQ(result.count(), 1);
        // The tap brought the first curtain, the hand-over the second.
        EXPECT_EQ(curtain.count(), 2);
        // The boy has left past the right edge of the window.
        EXPECT_GT(layer->getClearBoy()->getPositionX(),
                  GameStatusLayer::screenPoint(GameStatusLayer::windowSize().width, 0).x);
        seconds(2.0f);
        EXPECT_EQ(result.count(), 1);
        scene()->removeChild(layer);
    }
}

TEST_F(GameStatusLayerEndingTest, TheShowerDropsOneFigurePerGirl)
{
    for (int girls : {0, 1, 4}) {
        GameManager* run = GameManager::getInstance();
        // Clears the girls of the round before, so that the figures match this round's number
        // alone.
        run->init();
        for (int i = 0; i < girls; ++i) {
            run->addGirl(i + 1);
        }
        makeHud();
        ASSERT_TRUE(showerGirls().empty());
        hud()->showGirlsShower();
        EXPECT_EQ(showerGirls().size(), size_t(girls));
        for (const engine::Node* girl : showerGirls()) {
            // The figures start above the top edge, out of sight.
            EXPECT_GT(girl->getPositionY(), GameStatusLayer::windowSize().height);
            EXPECT_GT(girl->getContentSize().width, 0.0f);
        }
        // Each falls for 1.4 s after a wait of under 0.1 s per girl before her.
        seconds(1.4f + 0.1f * float(girls) + 0.1f);
        // With four girls the last has three before her: she waits under 0.3 s and falls for 1.4
        // s, so she is gone before 1.7 s, and the wait above was 1.9 s.
        EXPECT_TRUE(showerGirls().empty()) << girls;
        scene()->removeChild(hud());
    }
}

TEST_F(GameStatusLayerEndingTest, AHudOutOfTheSceneHearsNothing)
{
    GameStatusLayer* layer = makeHud();
    // Takes the layer out without discarding it; the same object is put back below.
    scene()->removeChild(layer, false);
    dispatch(GameStatusLayer::kTargetShowEvent);
    dispatch(GameStatusLayer::kWarningShowEvent);
    dispatch(GameStatusLayer::kTutorialShowEvent, 0);
    EXPECT_EQ(layer->getChildByName("tag_target_dialog"), nullptr);
    EXPECT_FALSE(layer->getWarningLayer()->isVisible());
    // -1 means no page is showing, as 0 is a real page.
    EXPECT_EQ(layer->getTutorialStep(), -1);
    // Back in the scene, it answers again.
    scene()->addChild(engine::RefPtr<engine::Node>(layer), 1);
    dispatch(GameStatusLayer::kWarningShowEvent);
    EXPECT_TRUE(layer->getWarningLayer()->isVisible());
}

}  // namespace
