#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/run/physics_object.hpp"
#include "tests/game/chara/player_base_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace runners_test {

// A stage object that counts the pick-up animations asked of it.
class CountingObject : public PhysicsObject {
public:
    void playAnimation(engine::Node* node) override
    {
        ++m_played;
        m_playedIn = node;
    }
    int getPlayed() const { return m_played; }
    engine::Node* getPlayedIn() const { return m_playedIn; }

private:
    int m_played = 0;
    engine::Node* m_playedIn = nullptr;
};

// The run's two runners on the movement model's test scene (RunnerTest): a settings store of the
// test's own behind the saved levels, a silent audio engine, stage 1-2 in the run state with
// one target girl (kGirlCharaId) in the girls table, and the fixture animation data under her
// data name too.
class RunnersTest : public runner_test::RunnerTest {
protected:
    static constexpr int kStageId = 1;
    static constexpr int kSubId = 2;
    static constexpr int kBoyCharaId = 1;
    static constexpr int kGirlCharaId = 3001;

    void SetUp() override;
    void TearDown() override;

    // The player in the scene (his per-frame step runs), his sprite's corner at (300, 400), his
    // body's gravity off so that only the model moves him.
    engine::RefPtr<Player> addPlayer();
    // A player that is not in the scene: his step never runs, tests place him by hand.
    engine::RefPtr<Player> makeIdlePlayer();
    // The girl runner in the scene, her sprite's corner at `at`, gravity off.
    engine::RefPtr<GirlPlayer> addGirl(Player* player, engine::Vec2 at = {300.0f, 400.0f});

    // A small girl's stage object with a sprite in the scene and a body attached.
    engine::RefPtr<CountingObject> addSmallGirl(int girlId, int kind);

    // Names of the custom events dispatched since SetUp, in order.
    const std::vector<std::string>& events() const { return m_events; }
    int countEvents(const std::string& name) const;

    std::unique_ptr<test_support::TempDir> m_dir;
    std::vector<std::string> m_events;
    std::vector<void*> m_eventObjects;  // user data of the small-girl events
};

}  // namespace runners_test
