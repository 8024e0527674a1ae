/*
 * Keeps the state of one run and derives the visible area around the player from it. The phase,
 * timer and counters start over in init, while the view edges are computed afresh on each call
 * from the window size, the target zoom and the last published player position.
 */
#include "game/run/game_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "game/data/app_info.hpp"

namespace {

// How far below the player the visible area reaches, in points.
constexpr int kScreenOutBottomMargin = 410;

engine::Size windowSize()
{
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace

GameManager* GameManager::getInstance()
{
    return &engine::ServiceRegistry::get<GameManager>();
}

GameManager::~GameManager() = default;

void GameManager::init()
{
    m_girls.clear();
    m_speedMater = 0.0f;
    m_girlPlayerLost = false;
    m_time = kRunSeconds;
    m_smallGirlCount = 0;
    m_smallGirlScore = 0.0;
    m_jumpTotalCount = 0;
    m_status = Status::Prepare;
    m_girlsMax = 0;
    m_tragetScale = kStartScale;
}

bool GameManager::isGameStart() const
{
    const int value = static_cast<int>(m_status);
    return value >= static_cast<int>(Status::Running) && value < static_cast<int>(Status::Pause);
}

void GameManager::takeTime(float seconds)
{
    // Clamping makes the last step land exactly on zero: 0.01 left minus 0.016 gives 0, not
    // -0.006.
    m_time = std::max(m_time - seconds, 0.0f);
}

int GameManager::getGirl(int index) const
{
    // A negative index becomes a huge size_t, so at() throws for it as well.
    return m_girls.at(static_cast<size_t>(index));
}

int GameManager::getCharaId() const
{
    return AppInfo::getInstance()->getStageInfo(m_stageId).charaId;
}

float GameManager::getScreenOutWidthLeftFromPlayer() const
{
    const float w = windowSize().width;
    // Dividing by the zoom turns window points into stage points. With w = 640, zoom 0.5 and
    // player x = 100: 640 - 100 - 256 = 284.
    return w * 0.5f * (1.0f / m_tragetScale) - m_playerPosition.x - w / 2.5f;
}

float GameManager::getScreenOutWidthRightFromPlayer() const
{
    const float w = windowSize().width;
    // One full visible width less than the left value: 284 - 1280 = -996 for the same numbers.
    return getScreenOutWidthLeftFromPlayer() - w * (1.0f / m_tragetScale);
}

float GameManager::getScreenOutHeightBottomFromPlayer() const
{
    const int y = static_cast<int>(m_playerPosition.y);
    // Player y 500.9 gives 500 - 410 = 90; y 300 gives 0, so the edge never drops below the
    // stage's bottom.
    return static_cast<float>(std::max(y - kScreenOutBottomMargin, 0));
}

float GameManager::getScreenOutHeightTopFromPlayer() const
{
    const float h = windowSize().height;
    return getScreenOutHeightBottomFromPlayer() + h * (1.0f / m_tragetScale);
}

const char* GameManager::statusName(Status status)
{
    switch (status) {
        case Status::Prepare:
            return "Prepare";
        case Status::Targeting:
            return "Targeting";
        case Status::Starting:
            return "Starting";
        case Status::Running:
            return "Running";
        case Status::Pause:
            return "Pause";
        case Status::GirlsLost:
            return "GirlsLost";
        case Status::TimeUp:
            return "TimeUp";
        case Status::Clear:
            return "Clear";
    }
    return "?";
}
