#pragma once

#include <string>
#include <vector>

#include "engine/math/geometry.hpp"
#include "game/menu/game_result_layer.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/app/app_test_support.hpp"

namespace engine {
class Node;
}

namespace result_test {

// How a run ended, as the result screen reads it from the run state.
struct RunEnd {
    GameManager::Status status = GameManager::Status::Clear;
    int stageId = 1;
    int subId = 1;
    double smallGirlScore = 0.0;
    std::vector<int> girls;
};

// The app fixture with what the result screen needs: the files found as the game finds them,
// the girls table, the small girls' sheet, and a game-scene stand-in to add the screen to.
class ResultTest : public app_test::AppTest {
protected:
    void SetUp() override;

    // Records the run's end in the run state and shows the result screen for it, entered and
    // one frame old. Null (with a failure) when it cannot be made.
    GameResultLayer* open(const RunEnd& end);
    GameResultLayer* layer() const { return m_layer; }

    // A tap (down and up) at a world point, or at the centre of a node.
    static void tapAt(engine::Vec2 point);
    static void tap(const engine::Node* node);
    static engine::Vec2 centreOf(const engine::Node* node);
    static engine::Rect worldBox(const engine::Node* node);

    // The dialog's OK, once it pops up.
    void pressOk();

    // The movie offer becomes due: 2-1 has been started and the movie counter is at the
    // configuration's threshold.
    static void makeMovieDue();

private:
    GameResultLayer* m_layer = nullptr;  // owned by the scene
};

}  // namespace result_test
