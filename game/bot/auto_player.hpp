#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/geometry.hpp"
#include "game/bot/autoplay_options.hpp"
#include "game/bot/dash_policy.hpp"

namespace engine {
class EventDispatcher;
class Node;
class Scene;
}  // namespace engine

struct RunSight;
struct RunnerPace;

// The bot (plimbo --autoplay): plays a run as a player would, with fingers on the window. It
// looks at what the window shows (RunView) and touches the HUD's own DASH and JUMP buttons, the
// target card's and the tutorial's OK buttons, and the tutorial pictures' buttons, through the
// event dispatcher's touch path, so every rule of a touch holds for it. It never calls the run
// layer or the runners.
//
// Fingers: one holds DASH, one taps JUMP, one taps the dialogs' buttons; a tap goes down on one
// frame and up on the next. It acts at the start of a frame, on what the frame before left, like
// input from the window. Deterministic: it reads nothing but the scene and the run state.
//
// When the run ends it makes its report (one JSON line) and, when asked to, ends the program.
class AutoPlayer {
public:
    // Touch ids of its three fingers (fingers of the window count from 1).
    static constexpr int kDashFinger = 1;
    static constexpr int kJumpFinger = 2;
    static constexpr int kTapFinger = 3;
    // Frames between two taps on a dialog's button or a tutorial picture.
    static constexpr int kTapEveryFrames = 10;
    // Frames after which a headless run that never started is given up (a window waits for the
    // person to start one from the menus).
    static constexpr uint64_t kGiveUpFrames = 1200;

    AutoPlayer(AutoplayStrategy strategy, bool quitAtEnd);

    // At the start of every frame, before the frame's work.
    void onFrame(uint64_t frame);

    // The report once the run has ended, else none.
    const std::optional<std::string>& getReport() const { return m_report; }
    // The report of a run that did not end (the program was stopped first).
    std::string unfinishedReport() const;

private:
    // What the report says of the run, as of the last frame seen.
    struct RunFigures {
        int stageId = 0;
        int subId = 0;
        float timeLeft = 0.0f;
        int girls = 0;
        double score = 0.0;
        int levels[5] = {};  // speed, stamina, stamina recovery, coin, jump
    };

    struct Finger {
        int id = 0;
        bool down = false;
        bool tap = false;  // let go at the next frame
        engine::Vec2 at;
    };

    void play(const engine::Scene& scene, uint64_t frame);
    // Taps whatever a dialog or a tutorial page asks for; true when one is up.
    bool answerDialogs(const engine::Scene& scene, uint64_t frame);
    void steer(RunSight sight);
    // Where his speed heads this frame, from his levels and DASH.
    RunnerPace paceFor(bool dash, bool tired) const;
    void finish(const char* outcome);
    std::string reportWith(const char* outcome) const;

    // Puts a finger down on the named button, when it is on screen; true when it went down.
    bool press(Finger& finger, const char* button, bool tap);
    bool pressNode(Finger& finger, const engine::Node& node, bool tap);
    void lift(Finger& finger);
    void liftTaps();
    void liftAll();

    AutoplayStrategy m_strategy;
    bool m_quitAtEnd;
    // From his power-up levels, read once the game has opened its saved state.
    std::optional<DashPolicy> m_dashPolicy;
    int m_jumpMax = 1;     // jumps before landing, from his jump level
    int m_jumpsUsed = 0;   // since he last stood on something
    float m_lastX = 0.0f;  // his box's left edge a frame ago
    int m_stuckFrames = 0;
    bool m_heldBack = false;      // the HUD warns that he is too far ahead of her
    float m_acceleration = 0.0f;  // speed rate a frame, from his speed level
    float m_deceleration = 0.0f;
    float m_maxSpeedRate = 1.0f;
    uint64_t m_lastTapFrame = 0;
    int m_tutorialTaps = 0;
    bool m_sawRun = false;
    Finger m_dash{kDashFinger};
    Finger m_jump{kJumpFinger};
    Finger m_tap{kTapFinger};
    RunFigures m_figures;
    std::optional<std::string> m_report;
};
