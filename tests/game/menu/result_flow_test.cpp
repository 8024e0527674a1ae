#include <gtest/gtest.h>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/ui/button.hpp"
#include "game/app/game_scene.hpp"
#include "game/menu/game_result_layer.hpp"
#include "game/stage/game_run_layer.hpp"
#include "tests/game/menu/result_test_support.hpp"

// The result screen in the game scene's flow: the run's end shows it, a retry replaces it with a
// new run of the same sub-stage.
namespace {

using L = GameResultLayer;
using result_test::ResultTest;

TEST_F(ResultTest, TheGameSceneShowsTheResultAndARetryPlaysAgain)
{
    auto scene = GameScene::createScene();
    engine::Director::getInstance()->replaceScene(scene, 0.5f);
    runSeconds(1.0f);
    auto* game = dynamic_cast<GameScene*>(scene->getChildren().at(0).get());
    ASSERT_NE(game, nullptr);
    GameManager* run = GameManager::getInstance();
    run->setStageId(1);
    run->setStageSubId(1);
    run->setStatus(GameManager::Status::TimeUp);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        GameScene::kGameResultEvent);
    auto* result =
        dynamic_cast<GameResultLayer*>(game->getChildByName(GameScene::kResultLayerName));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLocalZOrder(), GameScene::kResultLayerZ);

    runSeconds(L::kDialogPopSeconds);
    tap(engine::findDescendantByName(result->getDialog(), L::kOkButton));
    runFrames(1);
    tap(result->getButton(L::kNextButton));
    runSeconds(L::kNextStartDelay + 0.05f);
    EXPECT_EQ(game->getChildByName(GameScene::kResultLayerName), nullptr);
    // A new run begins with its target (or, with no HUD yet to present her, its start).
    EXPECT_TRUE(run->getStatus() == GameManager::Status::Targeting ||
                run->getStatus() == GameManager::Status::Starting);
    ASSERT_NE(game->getRunLayer(), nullptr) << "the same sub-stage again";
    EXPECT_EQ(game->getChildByName(GameScene::kRunLayerName), game->getRunLayer());
    EXPECT_EQ(run->getStageId(), 1);
    EXPECT_EQ(run->getStageSubId(), 1);
}

}  // namespace
