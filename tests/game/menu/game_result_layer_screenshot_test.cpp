/*
 * Plays the end of a run in the real game scene, draws the screen it brings up and judges the
 * picture by counting pixels. The fixture makes a 1136 x 640 renderer, and endRun() brings in the
 * scene, fills the run state and fires the result event. A test then waits out the animation it
 * needs, draws and keeps a picture, and counts pink, blue or dark pixels inside the box of a named
 * node. The counts are held against a share of the box's area or a small fixed number, so small
 * changes in the art pass and a missing node or a wrong colour fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/button.hpp"
#include "game/app/game_scene.hpp"
#include "game/menu/game_result_layer.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/app/dialog_test_support.hpp"
#include "tests/game/menu/result_test_support.hpp"

// Draws the result screen headless in the real game scene, as a run's end brings it: the dialog
// of a clear and of a failure, and the screen with its parade once the dialog is closed. The
// pictures are kept as build/test-output/result_*.png for review; the checks make sure the
// dialog, its title and the parading figures really show.
namespace {

using engine::Color4B;
using L = GameResultLayer;
using Status = GameManager::Status;

class ResultScreenshotTest : public result_test::ResultTest {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already set in the environment. The call comes before
        // the renderer is made, so that the choice of driver is in place by then.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ResultTest::SetUp();
        engine::RendererOptions options;
        options.widthPixels = 1136;
        options.heightPixels = 640;
        m_renderer = engine::Renderer::create(options);
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }

    void TearDown() override
    {
        // The base fixture is torn down while the renderer still exists, the reverse of the order
        // in SetUp().
        ResultTest::TearDown();
        m_renderer.reset();
    }

    // The game scene, once its cross-fade is over, with a run that ended as `end` says; the
    // run's end is reported the way the HUD reports it.
    GameResultLayer* endRun(const result_test::RunEnd& end)
    {
        auto scene = GameScene::createScene();
        engine::Director::getInstance()->replaceScene(scene, 0.5f);
        // Twice the 0.5 s of the fade, so the new scene is the running one before the event below
        // is sent.
        runSeconds(1.0f);
        auto* game = dynamic_cast<GameScene*>(scene->getChildren().at(0).get());
        EXPECT_NE(game, nullptr);
        GameManager* run = GameManager::getInstance();
        // init() comes before the setters, so the values of `end` are the ones the result screen
        // finds.
        run->init();
        run->setStageId(end.stageId);
        run->setStageSubId(end.subId);
        run->setStatus(end.status);
        run->addSmallGirlScore(end.smallGirlScore);
        for (int girl : end.girls) {
            run->addGirl(girl);
        }
        // The layer is looked up by name right after this call with no frame in between, so it has
        // to be in the scene by the time the dispatch returns.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            GameScene::kGameResultEvent);
        auto* result =
            game ? dynamic_cast<GameResultLayer*>(game->getChildByName(GameScene::kResultLayerName))
                 : nullptr;
        EXPECT_NE(result, nullptr);
        return result;
    }

    // Pixels inside the node's box (world points, one pixel per point) that pass `test`.
    static int countIn(const engine::Image& image, const engine::Node* node,
                       const std::function<bool(Color4B)>& test)
    {
        // The box is cut to the picture, so a figure partly off the screen counts just its visible
        // pixels and one wholly outside gives 0.
        const engine::Rect box = worldBox(node);
        int count = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(640, int(box.getMaxY())); ++y) {
            for (int x = std::max(0, int(box.getMinX())); x < std::min(1136, int(box.getMaxX()));
                 ++x) {
                // World y grows upwards while the picture's rows run from the top: world y 0 reads
                // row 639 of 640.
                count += test(image.pixelAt(x, image.height - 1 - y)) ? 1 : 0;
            }
        }
        return count;
    }

    // The whole box, not cut to the picture as in countIn(), so a node partly off the screen finds
    // its share harder to reach.
    static int areaOf(const engine::Node* node)
    {
        const engine::Rect box = worldBox(node);
        return int(box.size.width * box.size.height);
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

// Wide colour ranges, so that shading and smoothed edges still pass. For example (230, 90, 140) is
// pink, since red leads blue by 90 and green by 140, and (60, 120, 220) is blue, since blue leads
// red by 160.
const auto kInk = [](Color4B c) { return c.r < 110 && c.g < 90 && c.b < 120; };
const auto kPink = [](Color4B c) { return c.r > 180 && c.r - c.b > 40 && c.r - c.g > 60; };
const auto kBlue = [](Color4B c) { return c.b > 170 && c.b - c.r > 60; };

TEST_F(ResultScreenshotTest, TheDialogOfAClear)
{
    UDManager::getInstance()->setCoinLevel(4);
    GameResultLayer* result = endRun({Status::Clear, 1, 2, 126, {3, 8, 15}});
    ASSERT_NE(result, nullptr);
    // The count-up takes 0.9 s after its delay (30 steps of 0.03 s), so 1.2 s leaves the total at
    // rest when the picture is drawn.
    runSeconds(L::kCountUpDelay + 1.2f);
    const engine::Image image = dialog_test::drawFramesAndKeep(*m_renderer, 3, "result_clear");
    ASSERT_EQ(image.width, 1136);
    const engine::Node* dialog = result->getDialog();
    ASSERT_NE(dialog, nullptr);
    const auto* title = engine::findDescendantByName(dialog, L::kResultTitle);
    EXPECT_GT(countIn(image, title, kPink), areaOf(title) / 4);
    const auto* total = engine::findDescendantByName(dialog, L::kTotalText);
    // Digits are thin strokes in a mostly empty box, hence a tenth of the area here against a
    // quarter for the title and the button.
    EXPECT_GT(countIn(image, total, kPink), areaOf(total) / 10) << "the total in pink digits";
    const auto* ok = engine::findDescendantByName(dialog, L::kOkButton);
    EXPECT_GT(countIn(image, ok, kPink), areaOf(ok) / 4);
}

TEST_F(ResultScreenshotTest, TheDialogOfAFailure)
{
    GameResultLayer* result = endRun({Status::TimeUp, 2, 3, 48, {5}});
    ASSERT_NE(result, nullptr);
    runSeconds(L::kCountUpDelay + 1.2f);
    const engine::Image image = dialog_test::drawFramesAndKeep(*m_renderer, 3, "result_failure");
    const engine::Node* dialog = result->getDialog();
    ASSERT_NE(dialog, nullptr);
    const auto* title = engine::findDescendantByName(dialog, L::kResultTitle);
    EXPECT_GT(countIn(image, title, kBlue), areaOf(title) / 4) << "the lost title is blue";
    const auto* girls = engine::findDescendantByName(dialog, L::kSmallGirlText);
    EXPECT_GT(countIn(image, girls, kBlue), areaOf(girls) / 10) << "blue digits";
}

TEST_F(ResultScreenshotTest, TheScreenWithItsParade)
{
    UDManager::getInstance()->setUserMoney(1250);
    UDManager::getInstance()->setReleaseStageFlag(1, 2, true);  // as the run records a clear
    GameResultLayer* result = endRun({Status::Clear, 1, 1, 64, {1, 4, 7, 12, 20, 26, 33}});
    ASSERT_NE(result, nullptr);
    // The dialog has to finish popping up before its OK button is tapped.
    runSeconds(L::kDialogPopSeconds);
    tap(engine::findDescendantByName(result->getDialog(), L::kOkButton));
    runSeconds(L::kParadeDelay + 1.9f);
    const engine::Image image = dialog_test::drawFramesAndKeep(*m_renderer, 3, "result_parade");
    const engine::Node* parade = result->getParadeNode();
    // Seven girls and the runner make eight figures; six are enough here, because the last may not
    // have set out and the first may already be gone.
    ASSERT_GE(parade->getChildren().size(), 6u);
    int drawn = 0;
    for (const auto& figure : parade->getChildren()) {
        // More than 20 dark pixels count as a drawn outline, a fixed number because the figures
        // are at different places along their way.
        drawn += countIn(image, figure.get(), kInk) > 20 ? 1 : 0;
    }
    EXPECT_GE(drawn, 5) << "the runner and the girls show their outlines";
    const auto* next = result->getButton(L::kNextButton);
    EXPECT_GT(countIn(image, next, kPink), areaOf(next) / 4) << "the next stage button";
}

TEST_F(ResultScreenshotTest, TheMovieOffer)
{
    makeMovieDue();
    GameResultLayer* result = endRun({Status::GirlsLost, 2, 1, 230, {}});
    ASSERT_NE(result, nullptr);
    runSeconds(L::kDialogPopSeconds);
    tap(engine::findDescendantByName(result->getDialog(), L::kOkButton));
    // The offer waits, then fades in; the extra 0.1 s has it fully opaque, so its colours are not
    // mixed with the screen behind.
    runSeconds(L::kOfferDelay + L::kOfferFadeInSeconds + 0.1f);
    ASSERT_TRUE(result->isMovieOfferShown());
    const engine::Image image =
        dialog_test::drawFramesAndKeep(*m_renderer, 3, "result_movie_offer");
    const auto* yes = result->getButton(L::kMovieYesButton);
    EXPECT_GT(countIn(image, yes, kPink), areaOf(yes) / 4);
    const auto* yabe = engine::findDescendantByName(result->getMovieFrame(), L::kMovieCharacter);
    EXPECT_GT(countIn(image, yabe, kInk), areaOf(yabe) / 50) << "the boy with the present";
}

}  // namespace
