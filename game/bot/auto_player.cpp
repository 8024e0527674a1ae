#include "game/bot/auto_player.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/widget.hpp"
#include "game/app/control_bindings.hpp"
#include "game/bot/jump_planner.hpp"
#include "game/bot/run_view.hpp"
#include "game/data/app_info.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// His pace: points per second at rate 1 before the crowd, what each girl adds, and the stage's
// points of a point of pace (the physics world runs four times faster than play, at the run's
// zoom); a tired boy's rate.
constexpr float kRunPace = 150.0f;
constexpr float kGirlPace = 1.07f;
constexpr float kPacePointsPerRate = 4.0f;
constexpr float kTiredRate = 0.75f;
// Points a frame below which, standing, he is not getting on; frames of that before he jumps.
constexpr float kStuckProgress = 1.0f;
constexpr int kStuckFrames = 3;

engine::EventDispatcher& dispatcher()
{
    return *engine::Director::getInstance()->getEventDispatcher();
}

bool isOnScreen(const engine::Node& node)
{
    if (!node.isRunning()) {
        return false;
    }
    for (const engine::Node* n = &node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

engine::Vec2 worldCentreOf(const engine::Node& node)
{
    const engine::Rect box =
        node.getNodeToWorldTransform().applyToRect(engine::Rect({}, node.getContentSize()));
    return {box.getMidX(), box.getMidY()};
}

const char* outcomeName(GameManager::Status status)
{
    switch (status) {
        case GameManager::Status::Clear:
            return "Clear";
        case GameManager::Status::TimeUp:
            return "TimeUp";
        case GameManager::Status::GirlsLost:
            return "GirlsLost";
        default:
            return nullptr;
    }
}

}  // namespace

AutoPlayer::AutoPlayer(AutoplayStrategy strategy, bool quitAtEnd)
    : m_strategy(strategy), m_quitAtEnd(quitAtEnd)
{}

void AutoPlayer::onFrame(uint64_t frame)
{
    if (m_report) {
        return;
    }
    liftTaps();
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) {
        play(*scene, frame);
    }
    if (!m_report && !m_sawRun && m_quitAtEnd && frame > kGiveUpFrames) {
        finish("NoRun");
    }
}

void AutoPlayer::play(const engine::Scene& scene, uint64_t frame)
{
    const engine::Node* runLayer = RunView::findRunLayer(scene);
    if (!runLayer) {
        return;
    }
    if (!m_sawRun) {
        // The player knows what he bought: the full gauge of his stamina level, his jumps.
        UDManager* saved = UDManager::getInstance();
        m_dashPolicy.emplace(AppInfo::getTableValue(AppInfo::getInstance()->getMaxStaminaTable(),
                                                    saved->getStaminaLevel()));
        m_jumpMax = saved->getJumpCount();
        const AppInfo* info = AppInfo::getInstance();
        m_acceleration =
            AppInfo::getTableValue(info->getAccelerationTable(), saved->getSpeedLevel());
        m_deceleration =
            AppInfo::getTableValue(info->getDecelerationTable(), saved->getSpeedLevel());
        m_maxSpeedRate =
            AppInfo::getTableValue(info->getMaxSpeedRateTable(), saved->getSpeedLevel());
        m_figures.levels[0] = saved->getSpeedLevel();
        m_figures.levels[1] = saved->getStaminaLevel();
        m_figures.levels[2] = saved->getStaminaRecoveryLevel();
        m_figures.levels[3] = saved->getCoinLevel();
        m_figures.levels[4] = m_jumpMax;
        m_sawRun = true;
    }
    const GameManager* run = GameManager::getInstance();
    m_figures.stageId = run->getStageId();
    m_figures.subId = run->getStageSubId();
    m_figures.timeLeft = run->getTime();
    m_figures.girls = static_cast<int>(run->getSmallGirlCount());
    m_figures.score = run->getSmallGirlScore();
    if (const char* outcome = outcomeName(run->getStatus())) {
        finish(outcome);
        return;
    }
    if (answerDialogs(scene, frame) || run->getStatus() != GameManager::Status::Running) {
        return;
    }
    if (std::optional<RunSight> sight = RunView::look(scene, *runLayer)) {
        // The warning says he is too far ahead of her and held back: not stuck.
        const engine::Node* hud = RunView::findStatusLayer(scene);
        const engine::Node* warning =
            hud ? hud->getChildByName(GameStatusLayer::kWarningLayout) : nullptr;
        m_heldBack = warning && warning->isVisible();
        steer(*sight);
    }
}

bool AutoPlayer::answerDialogs(const engine::Scene& scene, uint64_t frame)
{
    const bool due = frame >= m_lastTapFrame + kTapEveryFrames;
    const engine::Node* hud = RunView::findStatusLayer(scene);
    // The dialogs of a run: the target girl's card, and the tutorial's message boxes (over the
    // tutorial's dim veil). Any other (the question whether to quit) is left to the person.
    const bool runDialog = GameManager::getInstance()->isGameTargeting() ||
                           (hud && hud->getChildByName(GameStatusLayer::kTutorialBgName) &&
                            !hud->getChildByName(GameStatusLayer::kTutorialName));
    if (const engine::Node* ok =
            dispatcher().getInputBindings().getButtonNode(ControlBindings::kOkButton);
        runDialog && ok && isOnScreen(*ok)) {
        liftAll();
        const auto* widget = dynamic_cast<const engine::Widget*>(ok);
        // The card's OK is greyed for a moment; a player waits for it.
        if (due && (!widget || widget->isEnabled())) {
            pressNode(m_tap, *ok, true);
            m_lastTapFrame = frame;
        }
        return true;
    }
    if (hud && hud->getChildByName(GameStatusLayer::kTutorialName)) {
        // A page that shows a button: the first asks for JUMP, the second for DASH. Tried in
        // turn, as a player who has not read the page would.
        liftAll();
        if (due) {
            const char* button = m_tutorialTaps % 2 == 0 ? GameStatusLayer::kJumpInputName
                                                         : GameStatusLayer::kDashInputName;
            press(m_tap, button, true);
            ++m_tutorialTaps;
            m_lastTapFrame = frame;
        }
        return true;
    }
    return false;
}

void AutoPlayer::steer(RunSight sight)
{
    switch (m_strategy) {
        case AutoplayStrategy::Idle:
            return;
        case AutoplayStrategy::DashOnly:
            if (!m_dash.down) {
                press(m_dash, GameStatusLayer::kDashInputName, false);
            }
            return;
        case AutoplayStrategy::Fair:
            break;
    }
    const bool dash = m_dashPolicy->wantsDash(sight.stamina, sight.tired, m_dash.down);
    sight.pace = paceFor(dash, sight.tired);
    const bool supported = JumpPlanner::isSupported(sight);
    if (supported) {
        m_jumpsUsed = 0;
    }
    // Standing on something and not getting on, he is stuck against something: he jumps.
    m_stuckFrames = supported && !m_heldBack && sight.boy.getMinX() - m_lastX < kStuckProgress
                        ? m_stuckFrames + 1
                        : 0;
    m_lastX = sight.boy.getMinX();
    const int jumpsLeft = std::max(0, m_jumpMax - m_jumpsUsed);
    const bool stuck = m_stuckFrames >= kStuckFrames && jumpsLeft > 0;
    if (!m_jump.down && (stuck || JumpPlanner::shouldJump(sight, jumpsLeft)) &&
        press(m_jump, GameStatusLayer::kJumpInputName, true)) {
        ++m_jumpsUsed;
    }
    if (dash && !m_dash.down) {
        press(m_dash, GameStatusLayer::kDashInputName, false);
    } else if (!dash && m_dash.down) {
        lift(m_dash);
    }
}

RunnerPace AutoPlayer::paceFor(bool dash, bool tired) const
{
    // His pace at rate 1 grows with the crowd behind him (a point a girl and a bit more, before
    // a clash takes some back), four points of the stage a second for each point of pace.
    const int girls = static_cast<int>(GameManager::getInstance()->getSmallGirlCount());
    RunnerPace pace;
    pace.unitSpeed =
        kPacePointsPerRate *
        (kRunPace + static_cast<float>(static_cast<int>(static_cast<float>(girls) * kGirlPace)));
    pace.targetRate = tired ? kTiredRate : dash ? m_maxSpeedRate : 1.0f;
    pace.rateUp = dash ? 3.0f * m_acceleration : m_acceleration;
    pace.rateDown = m_deceleration;
    return pace;
}

void AutoPlayer::finish(const char* outcome)
{
    liftAll();
    m_report = reportWith(outcome);
    std::fputs((*m_report + "\n").c_str(), stdout);
    std::fflush(stdout);
    if (m_quitAtEnd) {
        engine::Director::getInstance()->end();
    }
}

std::string AutoPlayer::unfinishedReport() const
{
    return reportWith("Unfinished");
}

std::string AutoPlayer::reportWith(const char* outcome) const
{
    const RunFigures& f = m_figures;
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"stage\":\"%d-%d\",\"strategy\":\"%s\",\"outcome\":\"%s\","
                  "\"time_left\":%.3f,\"girls\":%d,\"score\":%.2f,"
                  "\"levels\":{\"speed\":%d,\"stamina\":%d,\"recovery\":%d,\"coin\":%d,"
                  "\"jump\":%d}}",
                  f.stageId, f.subId, autoplay_options::strategyName(m_strategy), outcome,
                  f.timeLeft, f.girls, f.score, f.levels[0], f.levels[1], f.levels[2], f.levels[3],
                  f.levels[4]);
    return line;
}

bool AutoPlayer::press(Finger& finger, const char* button, bool tap)
{
    const engine::Node* node = dispatcher().getInputBindings().getButtonNode(button);
    if (!node || !isOnScreen(*node)) {
        return false;
    }
    return pressNode(finger, *node, tap);
}

bool AutoPlayer::pressNode(Finger& finger, const engine::Node& node, bool tap)
{
    lift(finger);
    finger.at = worldCentreOf(node);
    finger.down = true;
    finger.tap = tap;
    dispatcher().touchesBegan(finger.id, finger.at);
    return true;
}

void AutoPlayer::lift(Finger& finger)
{
    if (finger.down) {
        finger.down = false;
        dispatcher().touchesEnded(finger.id, finger.at);
    }
}

void AutoPlayer::liftTaps()
{
    for (Finger* finger : {&m_dash, &m_jump, &m_tap}) {
        if (finger->tap) {
            lift(*finger);
        }
    }
}

void AutoPlayer::liftAll()
{
    for (Finger* finger : {&m_dash, &m_jump, &m_tap}) {
        lift(*finger);
    }
}
