/*
 * Drives the talk lines without a HUD, by way of a fixture and a frame loop. The fixture replaces
 * the shared services and the file search paths, so a talk file written to the test's folder is
 * the one loadJson finds. In the loop each frame first moves the GameManager state, then closes
 * bubbles that ran out, then lets the free ones ask; the lines therefore judge the state of the
 * current frame.
 */
#include "tests/game/talk/talk_test_support.hpp"

#include <cmath>
#include <cstdio>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

void resetServices()
{
    engine::ServiceRegistry::resetForTests<CharacterWord, GameManager, UDManager, QuarnUserDefault,
                                           engine::SettingsStore>();
}

}  // namespace

void TalkTest::SetUp()
{
    // The reset comes before the open, since it would drop a store opened earlier.
    resetServices();
    ASSERT_TRUE(engine::SettingsStore::open(m_dir / "settings.sqlite"));
    // FileUtils is not among the reset services, so its paths are saved here before they are
    // replaced.
    m_savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->setSearchPaths({m_dir.path()});
}

void TalkTest::TearDown()
{
    engine::FileUtils::getInstance()->setSearchPaths(m_savedSearchPaths);
    resetServices();
}

void TalkTest::loadText(const std::string& text)
{
    writeTalkFile(9, 9, text);
    ASSERT_TRUE(talk().loadJson(9, 9));
}

void TalkTest::writeTalkFile(int stageId, int subId, const std::string& text) const
{
    char name[64];
    // The name is built from the same pattern constant the game code exposes; anything beyond 63
    // characters would be cut.
    std::snprintf(name, sizeof name, CharacterWord::kTalkFile, stageId, subId);
    m_dir.write(name, text);
}

std::vector<ShownLine> simulateRun(CharacterWord& talk, const RunProfile& profile)
{
    GameManager* run = GameManager::getInstance();
    run->init();
    run->setPlayerPosition({0.0f, 0.0f});
    struct Bubble {
        CharacterWord::Word* word = nullptr;
        int framesLeft = 0;
    };
    Bubble rival;
    Bubble player;
    const int showFrames = static_cast<int>(std::lround(CharacterWord::kShowSeconds * 60.0f));
    std::vector<ShownLine> shown;
    auto ask = [&](Bubble& bubble, CharaType chara, float elapsed) {
        if (bubble.word) {
            return;
        }
        if (CharacterWord::Word* word = talk.checkShowMessage(chara)) {
            bubble = {word, showFrames};
            shown.push_back({elapsed, word, talk.getTalking()});
        }
    };
    auto tick = [&](Bubble& bubble) {
        // A bubble of 120 frames opened in frame 1 closes in frame 121 and may ask again in that
        // same frame.
        if (bubble.word && --bubble.framesLeft == 0) {
            talk.markShown(bubble.word);
            bubble.word = nullptr;
        }
    };
    const int frames = static_cast<int>(std::lround(GameManager::kRunSeconds * 60.0f));
    // Fractions carry over between frames: 0.6 girls a second adds 0.01 a frame, so a whole girl
    // comes about every 100 frames.
    float girls = 0.0f;
    float jumps = 0.0f;
    for (int frame = 1; frame <= frames; ++frame) {
        const float elapsed = static_cast<float>(frame) * kFrameSeconds;
        run->takeTime(kFrameSeconds);
        girls += profile.girlsPerSecond * kFrameSeconds;
        for (; girls >= 1.0f; girls -= 1.0f) {
            run->addSmallGirlCount(1);
        }
        jumps += profile.jumpsPerSecond * kFrameSeconds;
        for (; jumps >= 1.0f; jumps -= 1.0f) {
            run->incrementJumpTotalCount();
        }
        run->setPlayerPosition({elapsed * profile.pointsPerSecond, 0.0f});
        tick(rival);
        tick(player);
        ask(rival, CharaType::Mob1, elapsed);
        ask(player, CharaType::Main, elapsed);
    }
    // A line opened in the last two seconds is listed, but the loop ends before markShown is
    // called for it.
    return shown;
}

std::vector<int> shownIds(const std::vector<ShownLine>& shown)
{
    std::vector<int> ids;
    for (const ShownLine& line : shown) {
        ids.push_back(line.word->id);
    }
    return ids;
}
