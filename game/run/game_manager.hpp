#pragma once

#include <vector>

#include "engine/math/geometry.hpp"

// The process-wide record of the current run: which sub-stage is played, the run's phase, the
// time left, the small girls collected, where the player is and how far the run layer is zoomed.
// The run layer drives the phase and the timer, the runners publish their position and speed,
// the HUD and the result screen read the counters. It holds no files and draws nothing.
//
// Main thread only.
class GameManager {
public:
    // The phase of a run. 4 and 6 are not used.
    enum class Status {
        Prepare = 0,    // map built, nothing moves
        Targeting = 1,  // the HUD presents the target girl; the runners are held in place
        Starting = 2,   // the start zoom and start animation play
        Running = 3,    // live: timer, contacts, camera
        Pause = 5,      // frozen
        GirlsLost = 7,  // time ran out while the player was far ahead of the girl runner
        TimeUp = 8,     // time ran out
        Clear = 9,      // the girl runner reached the player
    };

    // Seconds a run lasts.
    static constexpr float kRunSeconds = 30.0f;
    // The run layer's zoom before the start zoom.
    static constexpr float kStartScale = 0.35f;

    // The single instance, a service made on first use (engine::ServiceRegistry).
    static GameManager* getInstance();

    // The virtual accessors. Their order is the class's binary interface: keep it.
    virtual float getSpeedMater() const { return m_speedMater; }
    virtual void setSpeedMater(float speed) { m_speedMater = speed; }
    virtual bool getGirlPlayerLost() const { return m_girlPlayerLost; }
    virtual void setGirlPlayerLost(bool lost) { m_girlPlayerLost = lost; }
    virtual ~GameManager();
    virtual int getGirlsMax() const { return m_girlsMax; }
    virtual void setGirlsMax(int count) { m_girlsMax = count; }
    virtual int getStageId() const { return m_stageId; }
    virtual void setStageId(int stageId) { m_stageId = stageId; }
    virtual int getStageSubId() const { return m_stageSubId; }
    virtual void setStageSubId(int subId) { m_stageSubId = subId; }
    virtual float getTragetScale() const { return m_tragetScale; }

    // Resets the run's fields; the stage ids, the player's position and the stage size are kept.
    void init();

    void setStatus(Status status) { m_status = status; }
    // The status's name as logs and run events write it ("Running", "Clear", ...); "?" for a
    // value outside the enumeration.
    static const char* statusName(Status status);
    Status getStatus() const { return m_status; }
    bool isGameTargeting() const { return m_status == Status::Targeting; }
    bool isGameStarting() const { return m_status == Status::Starting; }
    // Running (the unused value 4 would count too).
    bool isGameStart() const;

    // Seconds off the clock; the time never goes below 0.
    void takeTime(float seconds);
    float getTime() const { return m_time; }
    bool isTimeUp() const { return m_time <= 0.0f; }

    void addSmallGirlCount(int count) { m_smallGirlCount += count; }
    double getSmallGirlCount() const { return m_smallGirlCount; }
    void addSmallGirlScore(double score) { m_smallGirlScore += score; }
    double getSmallGirlScore() const { return m_smallGirlScore; }
    void incrementJumpTotalCount() { ++m_jumpTotalCount; }
    int getJumpTotalCount() const { return m_jumpTotalCount; }

    void setPlayerPosition(engine::Vec2 position) { m_playerPosition = position; }
    engine::Vec2 getPlayerPosition() const { return m_playerPosition; }
    void setStageSize(engine::Size size) { m_stageSize = size; }
    engine::Size getStageSize() const { return m_stageSize; }

    // The girl ids of the small girls collected, in order of collection.
    void addGirl(int girlId) { m_girls.push_back(girlId); }
    int getGirlSize() const { return static_cast<int>(m_girls.size()); }
    // Throws std::out_of_range for an index outside 0 .. getGirlSize() - 1: callers iterate over
    // the collected girls, so another index is an error of the caller.
    int getGirl(int index) const;

    // The character id of the player's boy on the current stage.
    int getCharaId() const;
    // The zoom the run layer works towards (it animates its own scale).
    void changeScale(float scale) { m_tragetScale = scale; }

    // How far the visible area reaches around the player, in stage points, with the window's
    // size, the target zoom and the player's position. The girl runner uses them to know when
    // she is out of view.
    float getScreenOutWidthLeftFromPlayer() const;
    float getScreenOutWidthRightFromPlayer() const;
    // Computed on whole points: max(truncate(player y) - 410, 0).
    float getScreenOutHeightBottomFromPlayer() const;
    float getScreenOutHeightTopFromPlayer() const;

    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

private:
    std::vector<int> m_girls;
    float m_speedMater = 0.0f;  // the player's x speed, points per second
    bool m_girlPlayerLost = false;
    float m_time = kRunSeconds;  // seconds left
    int m_smallGirlCount = 0;
    double m_smallGirlScore = 0.0;  // heart points
    int m_jumpTotalCount = 0;
    engine::Vec2 m_playerPosition;
    engine::Size m_stageSize;
    Status m_status = Status::Prepare;
    int m_girlsMax = 0;
    int m_stageId = 0;
    int m_stageSubId = 0;
    float m_tragetScale = kStartScale;
};
