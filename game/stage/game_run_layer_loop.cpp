// The run layer's per-frame step: the target presentation, the start zoom, the clock, the
// distance rule between the two runners (the slowdown), the first stage's tutorial.
#include "engine/action/actions.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "game/save/ud_manager.hpp"
#include "game/stage/game_run_layer.hpp"

// Advances the run by one frame according to the game's status. While targeting or starting it
// holds the runners at a fixed height; while running it hands over to stepRunning, which drives
// the tutorial, the clock, the slowdown and the map. The slowdown is a pair of transitions tied to
// the girl-lost flag: startSlowdown sets it and endSlowdown clears it, so neither repeats from
// frame to frame. The run observer is called last, whatever the status, and so sees the frame's
// finished state.
void GameRunLayer::update(float dt)
{
    switch (GameManager::getInstance()->getStatus()) {
        case GameManager::Status::Targeting:
            dispatch(kTargetShowEvent);
            holdRunners();
            break;
        case GameManager::Status::Starting:
            dispatch(kStartGameAnimationEvent);
            holdRunners();
            stepStartZoom(dt);
            break;
        case GameManager::Status::Running:
            stepRunning(dt);
            break;
        default:
            break;
    }
    if (m_runObserver != nullptr) {
        m_runObserver->onRunFrame();
    }
}

// Called anew in each targeting or starting frame, which undoes any vertical movement since the
// last one. Either runner may be absent.
void GameRunLayer::holdRunners()
{
    if (GirlPlayer* girl = getGirlPlayer()) {
        girl->getPlayerSprite()->setPositionY(kRunnerHoldY);
    }
    if (Player* player = getPlayer()) {
        player->getPlayerSprite()->setPositionY(kRunnerHoldY);
    }
}

// The zoom is stepped by hand here, so it moves only in the Starting status. A null m_startZoom
// means there is no zoom left to step.
void GameRunLayer::stepStartZoom(float dt)
{
    if (!m_startZoom) {
        return;
    }
    // Kept alive through its own last step, whose call ends the start.
    const engine::RefPtr<engine::Action> zoom = m_startZoom;
    zoom->step(dt);
    if (zoom->isDone()) {
        zoom->stop();
        m_startZoom = nullptr;
    }
}

void GameRunLayer::stepRunning(float dt)
{
    GameManager* run = GameManager::getInstance();
    if (run->getStageId() == 1 && run->getStageSubId() == 1) {
        stage1Tutorial(dt);
    }
    // Asked again because the tutorial may just have paused the game; the clock and the distance
    // rule then skip this frame, while updateMap still runs.
    if (run->getStatus() == GameManager::Status::Running) {
        run->takeTime(AppInfo::getIncrementDt(dt));
        const Player* player = getPlayer();
        const GirlPlayer* girl = getGirlPlayer();
        // Both stay 0 when a runner is missing, so the lead counts as zero when the time-up result
        // is chosen.
        float px = 0.0f;
        float gx = 0.0f;
        if (player != nullptr && girl != nullptr) {
            px = player->getPlayerSprite()->getPositionX();
            gx = girl->getPlayerSprite()->getPositionX();
            // The two limits differ on purpose of the state: with a distance of 300 and the girl
            // at 1000, the slowdown starts once he passes 1300 and ends only when he has fallen
            // behind her. Between the limits nothing changes, which prevents flicker.
            if (px > gx + kTooFarAheadDistance) {
                if (!run->getGirlPlayerLost()) {
                    startSlowdown();
                }
            } else if (px < gx && run->getGirlPlayerLost()) {
                endSlowdown();
            }
        }
        if (run->isTimeUp()) {
            dispatch(kWarningHideEvent);
            // Running out of time counts as GirlsLost if he is more than kGirlsLostDistance ahead
            // at that moment, otherwise as TimeUp.
            gameResult(px > gx + kGirlsLostDistance ? GameManager::Status::GirlsLost
                                                    : GameManager::Status::TimeUp);
        }
    }
    updateMap();
    if (m_dashHeld) {
        if (Player* player = getPlayer()) {
            player->startDash(false);
        }
    }
}

// Null without a player, so the callers test the result before using it.
engine::PhysicsBody* GameRunLayer::playerBody() const
{
    const Player* player = getPlayer();
    return player != nullptr ? engine::getPhysicsBody(*player->getPlayerSprite()) : nullptr;
}

// Brings the player to a halt in three steps. Both runners must exist, which stepRunning has
// checked.
void GameRunLayer::startSlowdown()
{
    // Set at once, or the next frame would start a second slowdown.
    GameManager::getInstance()->setGirlPlayerLost(true);
    dispatch(kWarningShowEvent);
    engine::RefPtr<Player> player(getPlayer());
    const float step = kSlowdownStepSeconds;
    // With a step of 0.5 seconds the calls come at 0.5, 1.0 and 1.5 seconds; the last one ends a
    // held dash and stands him still.
    auto slowdown = engine::Sequence::create(
        engine::DelayTime::create(step), engine::CallFunc::create([player] {
            player->setStop(true);
            player->setArrivalAccelSpeedRate(kSlowdownFirstRate);
        }),
        engine::DelayTime::create(step), engine::CallFunc::create([player] {
            player->setArrivalAccelSpeedRate(kSlowdownSecondRate);
        }),
        engine::DelayTime::create(step), engine::CallFunc::create([this, player] {
            if (m_dashHeld) {
                player->endDash();
            }
            player->startAnimationStand();
            player->setArrivalAccelSpeedRate(0.0f);
            if (engine::PhysicsBody* body = playerBody()) {
                // Only the horizontal speed is cleared, so a jump or fall under way continues.
                body->setVelocity({0.0f, body->getVelocity().y});
            }
        }));
    // The tag lets endSlowdown find and cancel the sequence.
    slowdown->setTag(kSlowdownActionTag);
    runAction(slowdown);
    getGirlPlayer()->staminaRecovery();
    // While ahead he still lands on ground and blocks and meets small girls; items, enemies and
    // the girl runner pass him by.
    if (engine::PhysicsBody* body = playerBody()) {
        body->setContactTestBitmask(physics_mask::kPlayerAheadContactTest);
    }
}

void GameRunLayer::endSlowdown()
{
    GameManager::getInstance()->setGirlPlayerLost(false);
    // Cancelled before the rates are restored, because a step still waiting would otherwise slow
    // him to a stand again.
    stopActionByTag(kSlowdownActionTag);
    dispatch(kWarningHideEvent);
    Player* player = getPlayer();
    player->setArrivalAccelSpeedRate(player->getBaseSpeedRate());
    player->setCurrentAccelSpeedRate(player->getBaseSpeedRate());
    player->setStop(false);
    if (m_dashHeld) {
        player->startDash(false);
    } else {
        player->startAnimationRun();
    }
    if (engine::PhysicsBody* body = playerBody()) {
        // Undoes the narrower mask set by startSlowdown, so items, enemies and the girl runner
        // count again.
        body->setContactTestBitmask(physics_mask::kPlayerContactTest);
    }
}

void GameRunLayer::stage1Tutorial(float dt)
{
    UDManager* saved = UDManager::getInstance();
    // The last step's flag stands for the whole tutorial and spares the search in later frames.
    if (saved->getTutorialFlag(kTutorialStepCount - 1)) {
        return;
    }
    m_tutorialTime += dt;
    int step = 0;
    // Finds the first step not yet shown. The flags come from the save data, so a later run
    // resumes there.
    while (step < kTutorialStepCount && saved->getTutorialFlag(step)) {
        ++step;
    }
    // Step 0 comes at once: its time is 0 and the first frame's time is above it.
    if (step == kTutorialStepCount || !(m_tutorialTime > kTutorialStepSeconds[step])) {
        return;
    }
    saved->setTutorialFlag(step, true);
    gamePause();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kTutorialShowEvent,
                                                                               step);
    // Each step's waiting time is measured from the step before it, not from the start of the run.
    m_tutorialTime = 0.0f;
}
