/*
 * Feeds a small fixed talk script to the HUD and checks which line each speech bubble shows, and
 * when. The fixture parses the script into the CharacterWord singleton before a test makes the
 * HUD, so the layer's very first frame already works from it. Time then moves in steps of 1/60 s,
 * either by frame() alone or by run(), which moves the run clock as well. Results are read from
 * the layer's bubbles and from the `shown` flags of the parsed lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/run/game_manager.hpp"
#include "game/talk/character_word.hpp"
#include "tests/game/hud/hud_test_support.hpp"

namespace {

using Status = GameManager::Status;

// A greeting for each bubble, and an exchange the rival opens 3 s into the run.
constexpr const char* kTalk = R"({"messages": [
  {"id": 1, "chara_type": "main", "message": "いくぞ！", "text_size": 30,
   "text_color": "200,40,90", "terms": []},
  {"id": 2, "chara_type": "mob1", "message": "待ってよ〜", "image": "shout", "terms": []},
  {"id": 3, "chara_type": "mob1", "message": "ついてこれる？",
   "terms": [{"terms_type": "talk_start", "value": 0}, {"terms_type": "start_timer", "value": 3}]},
  {"id": 4, "chara_type": "main", "message": "もちろん！", "terms": [{"terms_type": "talk", "value": 3}]},
  {"id": 5, "chara_type": "mob1", "message": "じゃあね！", "terms": [{"terms_type": "talk_end", "value": 4}]},
  {"id": 6, "chara_type": "mob2", "message": "……", "terms": []}
]})";

class GameStatusLayerTalkTest : public hud_test::HudTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the shared services and initialises the run, so the script is
        // parsed after it.
        HudTest::SetUp();
        ASSERT_TRUE(CharacterWord::getInstance()->parseJson(kTalk));
    }

    // Runs the clock as the run loop does, frame by frame, for `seconds`.
    static void run(float seconds)
    {
        // Rounded to whole frames: 1.95 s makes 117 of them, 0.1 s makes 6.
        for (long i = 0; i < std::lround(seconds * 60.0f); ++i) {
            // The clock moves first, so the frame that follows already sees the new time.
            GameManager::getInstance()->takeTime(1.0f / 60.0f);
            frame();
        }
    }

    static const CharacterWord::Word& line(int id)
    {
        for (const auto& word : CharacterWord::getInstance()->getWords()) {
            if (word->id == id) {
                return *word;
            }
        }
        // A reference can't be null, so an unknown id ends the test with an exception.
        throw std::out_of_range("no line " + std::to_string(id));
    }
};

TEST_F(GameStatusLayerTalkTest, BubblesWaitForTheRunToGoLive)
{
    setRun(Status::Starting, 30.0f);
    GameStatusLayer* layer = makeHud();
    frame(30);
    EXPECT_FALSE(layer->getPlayerBubble()->isVisible());
    EXPECT_FALSE(layer->getRivalBubble()->isVisible());
    GameManager::getInstance()->setStatus(Status::Running);
    frame();
    EXPECT_TRUE(layer->getPlayerBubble()->isVisible());
    EXPECT_TRUE(layer->getRivalBubble()->isVisible());
}

TEST_F(GameStatusLayerTalkTest, EachLineShowsInItsBubbleForTwoSecondsOnce)
{
    setRun(Status::Running, 30.0f);
    GameStatusLayer* layer = makeHud();
    // makeHud() has drawn one frame of a running run, which is enough to bring up both greetings.
    EXPECT_EQ(layer->getPlayerMessage()->getString(), "いくぞ！");
    EXPECT_FLOAT_EQ(layer->getPlayerMessage()->getFontSize(), 30.0f);
    EXPECT_EQ(layer->getPlayerMessage()->getTextColor(), (engine::Color4B{200, 40, 90, 255}));
    EXPECT_EQ(layer->getRivalMessage()->getString(), "待ってよ〜");
    EXPECT_FLOAT_EQ(layer->getRivalMessage()->getFontSize(), 25.0f);

    run(1.95f);
    EXPECT_TRUE(layer->getPlayerBubble()->isVisible());
    // A line counts as shown only once its bubble has gone, not while it is up.
    EXPECT_FALSE(line(1).shown);
    run(0.1f);
    EXPECT_FALSE(layer->getPlayerBubble()->isVisible());
    EXPECT_FALSE(layer->getRivalBubble()->isVisible());
    EXPECT_TRUE(line(1).shown);
    EXPECT_TRUE(line(2).shown);
    // Nothing else holds before 3 s into the run; the greetings never come back.
    run(0.8f);
    EXPECT_FALSE(layer->getPlayerBubble()->isVisible());
    EXPECT_FALSE(layer->getRivalBubble()->isVisible());
}

TEST_F(GameStatusLayerTalkTest, AnExchangeGoesLineByLineAndEnds)
{
    setRun(Status::Running, 30.0f);
    GameStatusLayer* layer = makeHud();
    run(3.1f);
    // The rival opens, the boy answers once her bubble has gone, she closes after his.
    EXPECT_EQ(layer->getRivalMessage()->getString(), "ついてこれる？");
    EXPECT_TRUE(layer->getRivalBubble()->isVisible());
    EXPECT_FALSE(layer->getPlayerBubble()->isVisible());
    EXPECT_TRUE(CharacterWord::getInstance()->getTalking());
    run(2.0f);
    EXPECT_EQ(layer->getPlayerMessage()->getString(), "もちろん！");
    EXPECT_TRUE(layer->getPlayerBubble()->isVisible());
    run(2.0f);
    EXPECT_EQ(layer->getRivalMessage()->getString(), "じゃあね！");
    EXPECT_TRUE(CharacterWord::getInstance()->getTalking());
    run(2.0f);
    EXPECT_FALSE(layer->getRivalBubble()->isVisible());
    EXPECT_FALSE(CharacterWord::getInstance()->getTalking());
    EXPECT_FALSE(line(6).shown);
}

TEST_F(GameStatusLayerTalkTest, AShownBubbleTakesNoOtherLine)
{
    setRun(Status::Running, 30.0f);
    GameStatusLayer* layer = makeHud();
    // A copy, because line() hands out a const reference and showMessage() is given a pointer to a
    // non-const word.
    CharacterWord::Word other = line(4);
    layer->showMessage(&other);
    EXPECT_EQ(layer->getPlayerMessage()->getString(), "いくぞ！");
}

}  // namespace
