#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/run_observer.hpp"

class GameRunLayer;
class PlayerBase;

// The run log (the desktop program's --run-log FILE): one JSON object per line, written as the
// run goes, so that two runs can be compared byte for byte and a test can follow a run.
//
//   {"run":1,"stage":"1-2","map":"stage_1_2.tmx"}           when a run layer is watched
//   {"frame":1,"time":30.0000,"status":"Targeting",         after the run layer's step of
//    "player":{RUNNER},"girl":{RUNNER},                     every frame
//    "small_girls":0,"score":0.0000}
//   {"frame":1,"event":"girl","runner":"player",            for each event of the run
//    "category":4,"x":1024.000,"y":192.000,"detail":"12"}
//   {"frame":9,"event":"button","runner":"","category":0,   for each of the run's button
//    "x":0.000,"y":0.000,"detail":"jump_start"}              events, after the run answered it
//
// RUNNER is {"x","y" (the sprite's position), "vx","vy" (its body's velocity; 0 without a
// body), "status" (Run, Jump, Fall, Clash, Flying, Recovering), "stamina", "rate" and
// "arrival_rate" (the current and arrival accel speed rates), "dash", "tired", "jumps" (the
// jump count)}, or null when the run has no such runner. Frames count the run layer's frames
// from 1; an event carries the number of the last frame logged before it (0 before the first).
// Positions and velocities (points, points per second) have 3 decimals, every other number 4:
// fixed, so the same run writes the same bytes.
//
// Main thread only. It must outlive every layer it watches (the layer does not retain it).
class RunLog : public RunObserver {
public:
    struct RunnerState {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        int status = 0;  // PlayerBase::Status
        float stamina = 0.0f;
        float currentAccelSpeedRate = 0.0f;
        float arrivalAccelSpeedRate = 0.0f;
        bool dash = false;
        bool tired = false;
        int jumpCount = 0;
    };
    struct FrameState {
        float time = 0.0f;  // seconds left
        GameManager::Status status = GameManager::Status::Prepare;
        std::optional<RunnerState> player;
        std::optional<RunnerState> girl;
        int smallGirlCount = 0;
        double smallGirlScore = 0.0;
    };

    RunLog() = default;
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
    ~RunLog() override;

    // Starts the log at `path`, replacing the file. False when it cannot be written.
    [[nodiscard]] bool open(const std::string& path);
    // Closes the file; false when a write failed.
    [[nodiscard]] bool close();

    // Watches `layer` from now on (its observer becomes this log) in place of the one before,
    // which the caller has let go; writes the run's line and starts the frames again from 1.
    // Call it once the layer is made: a new run layer takes the button events over, and the
    // log's listeners for them must come after its own.
    void watch(GameRunLayer& layer);
    int getRunCount() const { return m_runCount; }
    uint64_t getFrame() const { return m_frame; }

    void onRunFrame() override;
    void onRunEvent(const RunEvent& event) override;

    // What a frame's line shows, read from the run layer, its runners and the run state.
    static FrameState captureFrame(const GameRunLayer& layer);
    static std::optional<RunnerState> captureRunner(const PlayerBase* runner);

    // The lines, without their line break.
    static std::string formatRun(int run, const GameRunLayer& layer);
    static std::string formatFrame(uint64_t frame, const FrameState& state);
    static std::string formatEvent(uint64_t frame, const RunEvent& event);
    // Names in the log.
    static const char* runnerStatusName(int status);

private:
    void writeLine(const std::string& line);
    void listenToButtons();
    void stopListening();

    std::ofstream m_file;
    bool m_failed = false;
    GameRunLayer* m_layer = nullptr;  // the layer watched; only read while it calls
    int m_runCount = 0;
    uint64_t m_frame = 0;
    // Retained, so that a listener a later run layer has removed is still safe to remove.
    std::vector<engine::RefPtr<engine::EventListenerCustom>> m_buttonListeners;
};
