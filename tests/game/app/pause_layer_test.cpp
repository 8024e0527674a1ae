#include "game/app/pause_layer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/scene/layer.hpp"
#include "engine/ui/button.hpp"
#include "game/app/app_delegate.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/end_ad_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/resource_paths.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

using app_test::AppTest;
using app_test::EventCounter;
using engine::KeyCode;
using Status = GameManager::Status;

constexpr const char* kRunResumeEvent = "game_run_layer_game_resume";

engine::EventDispatcher* events()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// The game scene with a stand-in run layer whose run is live, the game's bindings, a DASH
// button where the HUD has one, and the closing dialog's host calls recorded.
class PauseTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The files found as the game finds them (the stage maps are in the content's
        // "stages").
        ResourcePaths paths;
        paths.roots = {PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets"};
        engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
        ControlBindings::install(events()->getInputBindings());
        m_endDialog = app_test::recordHostCalls(
            EndAdDialog::kHelperClassPath,
            {{"preLoadEndAd", "()V"}, {"dispAppEndDialogAdRectangl", "()V"}});
        m_gameScene = GameScene::create();
        ASSERT_TRUE(m_gameScene);
        scene()->addChild(m_gameScene);
        // A run replaces the stage select the scene opens on, as a start from it does.
        m_gameScene->removeAllChildrenExceptCurtain();
        // A real run of 2-1 (1-1 would open with its tutorial), live.
        GameManager::getInstance()->setStageId(2);
        GameManager::getInstance()->setStageSubId(1);
        auto run = GameRunLayer::create();
        ASSERT_TRUE(run);
        m_gameScene->addChild(run, GameScene::kRunLayerZ, GameScene::kRunLayerName);
        m_gameScene->setRunLayer(run.get());
        m_run = run.get();
        auto dash = engine::Button::create(CustomDialog::kPositivePicture);
        dash->setPosition({200, 100});
        dash->setInputButtonName(ControlBindings::kDashButton);
        dash->setTouchCallback([this](engine::Widget*, engine::Widget::TouchEvent e) {
            m_dashTouches += e == engine::Widget::TouchEvent::Began;
        });
        m_gameScene->addChild(dash, GameScene::kStatusLayerZ, GameScene::kStatusLayerName);
        GameManager::getInstance()->setStatus(Status::Running);
        runFrames(1);
    }

    PauseLayer* pause() const
    {
        return dynamic_cast<PauseLayer*>(m_gameScene->getChildByName(GameScene::kPauseLayerName));
    }
    int closingDialogs() const
    {
        int n = 0;
        for (const auto& call : *m_endDialog) {
            n += call.method == "dispAppEndDialogAdRectangl";
        }
        return n;
    }
    static void tapKey(KeyCode key)
    {
        events()->keyPressed(key);
        events()->keyReleased(key);
    }

    engine::RefPtr<GameScene> m_gameScene;
    GameRunLayer* m_run = nullptr;  // a child of the game scene
    std::shared_ptr<std::vector<app_test::RecordingHostClass::Call>> m_endDialog;
    int m_dashTouches = 0;
};

TEST_F(PauseTest, APauseComesOnlyOverALiveRunAndTheBackKeyAsksToQuitElsewhere)
{
    enum Trigger { PKey, StartButton, BackKey, Background };
    const struct {
        const char* what;
        bool runLayer;
        Status status;
        bool pauses;
    } states[] = {
        {"running", true, Status::Running, true},
        {"no run", false, Status::Running, false},
        {"target presentation", true, Status::Targeting, false},
        {"start animation", true, Status::Starting, false},
        {"paused by a tutorial page", true, Status::Pause, false},
        {"cleared", true, Status::Clear, false},
    };
    for (const auto& s : states) {
        for (Trigger trigger : {PKey, StartButton, BackKey, Background}) {
            SCOPED_TRACE(std::string(s.what) + ", trigger " + std::to_string(trigger));
            m_gameScene->setRunLayer(s.runLayer ? m_run : nullptr);
            GameManager::getInstance()->setStatus(s.status);
            m_endDialog->clear();
            switch (trigger) {
                case PKey:
                    tapKey(KeyCode::P);
                    break;
                case StartButton:
                    tapKey(KeyCode::GamepadStart);
                    break;
                case BackKey:
                    tapKey(KeyCode::Back);
                    break;
                case Background:
                    events()->dispatchCustomEvent(GameScene::kGamePauseEvent);
                    break;
            }
            EXPECT_EQ(pause() != nullptr, s.pauses);
            EXPECT_EQ(closingDialogs(), trigger == BackKey && !s.pauses ? 1 : 0);
            m_gameScene->removeChildByName(GameScene::kPauseLayerName);
        }
    }
}

TEST_F(PauseTest, OnThePauseTheRunsKeysPressNothingThePauseKeysResumeAndBackAsksToQuit)
{
    EventCounter resumes(kRunResumeEvent);
    tapKey(KeyCode::P);
    ASSERT_TRUE(pause());
    // The run layer froze the run.
    EXPECT_EQ(GameManager::getInstance()->getStatus(), Status::Pause);
    const float timeLeft = GameManager::getInstance()->getTime();
    runFrames(30);
    EXPECT_EQ(GameManager::getInstance()->getTime(), timeLeft);

    // DASH's keys land on the pause screen, which swallows them; the back key asks to quit and
    // leaves the pause as it is.
    tapKey(KeyCode::LeftShift);
    tapKey(KeyCode::GamepadRightTrigger);
    tapKey(KeyCode::Back);
    EXPECT_EQ(m_dashTouches, 0);
    EXPECT_EQ(closingDialogs(), 1);
    ASSERT_TRUE(pause());

    // P presses the resume button like a finger: nothing on the press, the run resumes on the
    // release.
    events()->keyPressed(KeyCode::P);
    EXPECT_TRUE(pause());
    events()->keyReleased(KeyCode::P);
    EXPECT_FALSE(pause());
    EXPECT_EQ(resumes.count(), 1);
    // The run layer took the resume: the run is live again and its clock goes on.
    EXPECT_EQ(GameManager::getInstance()->getStatus(), Status::Running);
    runFrames(2);
    EXPECT_LT(GameManager::getInstance()->getTime(), timeLeft);

    // Start pauses and resumes as well, and so does a click on the button.
    tapKey(KeyCode::GamepadStart);
    ASSERT_TRUE(pause());
    runFrames(1);
    tapKey(KeyCode::GamepadStart);
    EXPECT_FALSE(pause());
    tapKey(KeyCode::P);
    ASSERT_TRUE(pause());
    runFrames(1);
    const engine::Node* button = pause()->getDialog()->getOkButton();
    const engine::Size size = button->getContentSize();
    const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
    events()->touchesBegan(0, centre);
    events()->touchesEnded(0, centre);
    EXPECT_FALSE(pause());
    EXPECT_EQ(resumes.count(), 3);

    // With the pause gone, DASH's keys press DASH again.
    tapKey(KeyCode::LeftShift);
    EXPECT_EQ(m_dashTouches, 1);
}

TEST_F(PauseTest, GoingToTheBackgroundPausesALiveRun)
{
    AppDelegate delegate{engine::CommandLine{}};
    delegate.applicationDidEnterBackground();
    EXPECT_TRUE(pause());
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(pause());  // the run waits for the player
    // A second trip finds the run paused already.
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    EXPECT_EQ(m_gameScene->getChildrenCount(), 4u);  // curtain, run, DASH, one pause
}

}  // namespace
