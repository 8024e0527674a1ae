/*
 * Covers input scripts from text to effect. Parsing turns each line into a command, sorted by
 * frame, or refuses the whole script with the first error; formatCommand is tested as its inverse.
 * The run tests then call runDue frame by frame and compare what listeners on a live scene heard,
 * kept in the fixture's log. noteTrace feeds the lines that wait-for commands hold out for, and
 * the delay this causes moves all later commands. Background, foreground and quit go through an
 * Application, so only the tests that use them create one.
 */
#include "engine/app/input_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/event/event_listener_mouse.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/event/event_mouse.hpp"
#include "engine/event/touch.hpp"
#include "engine/scene/scene.hpp"

namespace {

using engine::InputScript;
using engine::KeyCode;

// The text is deliberately untidy: leading spaces, a tab after the frame, an exponent, and a frame
// 3 placed after frame 12.
TEST(InputScript, ReadsEveryCommand)
{
    const auto r = InputScript::parse(
        "# a comment\n"
        "\n"
        "  12 key-down Space\n"
        "12 key-up Escape\n"
        "3 key Back\n"
        "40 touch-down 568 320.5\n"
        "41 touch-move -10 2e2\n"
        "42 touch-up 0 0\n"
        "43 tap 100 200\n"
        "44 touch-down 1 2 3\n"
        "50 background\n"
        "60\tforeground\n"
        "61 event curtain_layer_show_event_key\n"
        "62 event gamescene_special_story 1000\n"
        "90 quit\n"
        "95 wait-for  game scene: ready \n"
        "96 wheel 568 320 -1.5\n");
    ASSERT_TRUE(r.script) << r.error;
    const auto& commands = r.script->getCommands();
    // The text has 17 lines; the comment and the blank line give no command, which leaves 15.
    // Stopping here keeps the loop below inside the expected table.
    ASSERT_EQ(commands.size(), 15u);
    // Sorted by frame, the order of the text kept within a frame.
    const struct {
        uint64_t frame;
        InputScript::Kind kind;
        int line;
    } expected[] = {
        {3, InputScript::Kind::Key, 5},          {12, InputScript::Kind::KeyDown, 3},
        {12, InputScript::Kind::KeyUp, 4},       {40, InputScript::Kind::TouchDown, 6},
        {41, InputScript::Kind::TouchMove, 7},   {42, InputScript::Kind::TouchUp, 8},
        {43, InputScript::Kind::Tap, 9},         {44, InputScript::Kind::TouchDown, 10},
        {50, InputScript::Kind::Background, 11}, {60, InputScript::Kind::Foreground, 12},
        {61, InputScript::Kind::Event, 13},      {62, InputScript::Kind::Event, 14},
        {90, InputScript::Kind::Quit, 15},       {95, InputScript::Kind::WaitFor, 16},
        {96, InputScript::Kind::Wheel, 17},
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].frame, expected[i].frame);
        EXPECT_EQ(commands[i].kind, expected[i].kind);
        EXPECT_EQ(commands[i].line, expected[i].line);
    }
    EXPECT_EQ(commands[0].key, KeyCode::Back);
    EXPECT_EQ(commands[1].key, KeyCode::Space);
    // Escape and Back are two names for one key, so "key-up Escape" reads as Back.
    EXPECT_EQ(commands[2].key, KeyCode::Back);
    EXPECT_EQ(commands[3].point, engine::Vec2(568.0f, 320.5f));
    // "2e2" is read as 200, and points outside the design area, such as x = -10, are accepted.
    EXPECT_EQ(commands[4].point, engine::Vec2(-10.0f, 200.0f));
    EXPECT_EQ(commands[6].touchId, 0);  // the mouse when no id is given
    EXPECT_EQ(commands[7].touchId, 3);
    EXPECT_EQ(commands[10].eventName, "curtain_layer_show_event_key");
    // No value is different from a value of 0, so the field stays unset when the line gives none.
    EXPECT_FALSE(commands[10].eventValue);
    EXPECT_EQ(commands[11].eventValue, 1000);
    // Spaces around the awaited text are dropped, while those inside it are kept.
    EXPECT_EQ(commands[13].traceText, "game scene: ready");
    EXPECT_EQ(commands[14].point, engine::Vec2(568.0f, 320.0f));
    EXPECT_FLOAT_EQ(commands[14].notches, -1.5f);
}

TEST(InputScript, RefusesAScriptWithAnyBadLine)
{
    // The first group fails on the frame, the rest on the command or its arguments. Numbers must
    // be finite ("nan" fails), a touch id must be a whole number from 0 to 10 with no decimal
    // point, and an event value must be an integer. Surplus arguments are errors as well, so a
    // typing slip cannot pass unnoticed.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 quit", "line 1: the frame must be a whole number from 1, not '0'"},
        {"-4 quit", "line 1: the frame must be a whole number from 1, not '-4'"},
        {"x quit", "line 1: the frame must be a whole number from 1, not 'x'"},
        {"1 quit\n2", "line 2: a command must follow the frame"},
        {"1 jump", "line 1: unknown command 'jump'"},
        {"1 key", "line 1: key takes one key name"},
        {"1 key-down Space Enter", "line 1: key-down takes one key name"},
        {"1 key Hyper", "line 1: unknown key 'Hyper'"},
        {"1 tap 10",
         "line 1: tap takes two numbers, x and y in design points, and an optional touch id"},
        {"1 touch-down 10 y",
         "line 1: touch-down takes two numbers, x and y in design points, and an optional touch "
         "id"},
        {"1 touch-up 10 nan",
         "line 1: touch-up takes two numbers, x and y in design points, and an optional touch "
         "id"},
        {"1 tap 1 2 3 4",
         "line 1: tap takes two numbers, x and y in design points, and an optional touch id"},
        {"1 tap 1 2 11", "line 1: the touch id must be a whole number from 0 to 10, not '11'"},
        {"1 touch-move 1 2 -1",
         "line 1: the touch id must be a whole number from 0 to 10, not '-1'"},
        {"1 touch-up 1 2 1.0",
         "line 1: the touch id must be a whole number from 0 to 10, not '1.0'"},
        {"1 quit now", "line 1: quit takes no arguments"},
        {"1 event", "line 1: event takes a name and an optional integer"},
        {"1 event a 1 2", "line 1: event takes a name and an optional integer"},
        {"1 event a 1.5", "line 1: the event's value must be an integer, not '1.5'"},
        {"1 wait-for  ", "line 1: wait-for takes the start of a trace line"},
        {"1 wheel 10 20",
         "line 1: wheel takes three numbers: x and y in design points, and notches"},
    };
    for (const auto& c : cases) {
        const auto r = InputScript::parse(c.text);
        EXPECT_FALSE(r.script) << c.text;
        EXPECT_EQ(r.error, c.error);
    }
    // A file that cannot be read fails the same way, with no script.
    EXPECT_FALSE(InputScript::load("/nonexistent/script.txt").script);
}

// What formatCommand writes reads back as the same command, numbers to the last bit.
TEST(InputScript, AFormattedCommandReadsBackAsItself)
{
    // The comparison is on exact text, so these are written the way formatCommand writes them:
    // numbers without trailing zeros and no touch id when it is 0.
    const char* texts[] = {
        "key-down Space",
        "key-up GamepadA",
        "key Back",
        "touch-down 568 320.5",
        "touch-move -10.25 0.1",
        "touch-up 378.66666 213.33333 4",
        "tap 0 640 10",
        "background",
        "foreground",
        "event look",
        "event look -12",
        "quit",
        "wait-for game scene: ready",
        "wheel 568 320.5 -1.5",
    };
    for (const char* text : texts) {
        // formatCommand leaves out the frame, so one is put in front to make a full script line.
        const auto r = InputScript::parse(std::string("7 ") + text);
        ASSERT_TRUE(r.script) << text << ": " << r.error;
        EXPECT_EQ(InputScript::formatCommand(r.script->getCommands()[0]), text);
    }
    // Points that are no short decimal come back exact.
    for (const float v : {1136.0f / 3.0f, 0.1f + 0.2f, -1e-7f, 123456.78f}) {
        // The command is built by hand so that its float is not already rounded by parsing; 1136 /
        // 3, for one, has no exact decimal form. Both signs are tried through y.
        InputScript::Command touch;
        touch.kind = InputScript::Kind::TouchMove;
        touch.point = {v, -v};
        const auto r = InputScript::parse("1 " + InputScript::formatCommand(touch));
        ASSERT_TRUE(r.script) << r.error;
        // Equality is exact on purpose: a recording that drifted by a bit could play back
        // differently.
        EXPECT_EQ(r.script->getCommands()[0].point.x, v);
        EXPECT_EQ(r.script->getCommands()[0].point.y, -v);
    }
}

// Sets up a scene whose listeners write down each key, touch, wheel turn and "look" event they
// receive. Tests clear the log before a frame and compare it after, so they check what reaches the
// game rather than what the script intended.
class InputScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests end the Director, and all of them add listeners to its dispatcher, so each
        // starts and finishes with a reset.
        engine::ServiceRegistry::resetForTests<engine::Director>();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();

        auto keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode key, engine::Event*) {
            log.push_back("down " + std::string(engine::keyCodeName(key)));
        };
        keys->onKeyReleased = [this](KeyCode key, engine::Event*) {
            log.push_back("up " + std::string(engine::keyCodeName(key)));
        };
        events->addEventListenerWithSceneGraphPriority(keys, scene);

        auto touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            // Only the start of a touch shows its id, and only when it is not 0: "began 30,40 #2"
            // but "ended 30,40".
            log.push_back("began " + where(t) +
                          (t->getId() != 0 ? " #" + std::to_string(t->getId()) : std::string()));
            // Returning true claims the touch; a listener that turned it down would not be told of
            // its moves and end.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            log.push_back("moved " + where(t));
        };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            log.push_back("ended " + where(t));
        };
        events->addEventListenerWithSceneGraphPriority(touches, scene);

        auto wheel = engine::EventListenerMouse::create();
        wheel->onMouseScroll = [this](engine::EventMouse* e) {
            log.push_back("wheel " + std::to_string(static_cast<int>(e->getLocation().x)) + "," +
                          std::to_string(static_cast<int>(e->getLocation().y)) + " " +
                          std::to_string(static_cast<int>(e->getScroll().y)));
        };
        events->addEventListenerWithSceneGraphPriority(wheel, scene);

        events->addCustomEventListener("look", [this](engine::EventCustom* e) {
            // An event sent without a value is logged as the bare name, so a missing value cannot
            // pass for a 0.
            log.push_back(e->hasUserData() ? "look " + std::to_string(e->getIntData()) : "look");
        });
        // One frame is drawn before the test body, so commands do not run against a scene that has
        // just been handed over.
        engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    }
    void TearDown() override
    {
        scene = nullptr;
        engine::ServiceRegistry::resetForTests<engine::Director>();
    }

    static std::string where(const engine::Touch* t)
    {
        // Coordinates are cut to whole numbers, so the run tests use whole points.
        return std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y));
    }

    engine::RefPtr<engine::Scene> scene;
    std::vector<std::string> log;
};

// The commands are checked through the same dispatcher that real input uses, and run without an
// application because none of them goes to the background or quits.
TEST_F(InputScriptRunTest, RunsEachCommandOnItsFrameThroughTheInputPaths)
{
    auto r = InputScript::parse(
        "2 key A\n"
        "4 touch-down 100 200\n"
        "5 touch-move 110 210\n"
        "5 touch-up 120 220\n"
        "7 tap 5 6\n"
        "7 event look\n"
        "8 event look 12\n"
        "9 wheel 30 40 -2\n"
        "10 touch-down 30 40 2\n"
        "10 touch-up 30 40 2\n");
    ASSERT_TRUE(r.script) << r.error;
    InputScript& script = *r.script;
    // Indexed by frame from 0. A key or a tap is complete within its frame, giving both the press
    // and the release, and commands of one frame run in the order of the text.
    const std::vector<std::vector<std::string>> perFrame = {
        {},
        {},
        {"down A", "up A"},
        {},
        {"began 100,200"},
        {"moved 110,210", "ended 120,220"},
        {},
        {"began 5,6", "ended 5,6", "look"},
        {"look 12"},
        {"wheel 30,40 -2"},
        {"began 30,40 #2", "ended 30,40"},
        {},
    };
    for (uint64_t frame = 0; frame < perFrame.size(); ++frame) {
        // Clearing the log each time means a command that ran a frame early or late fails in that
        // frame.
        log.clear();
        script.runDue(frame, nullptr);
        EXPECT_EQ(log, perFrame[frame]) << "frame " << frame;
    }
    EXPECT_EQ(script.getPendingCount(), 0u);
}

TEST_F(InputScriptRunTest, AFrameSkippedOverRunsItsCommandsLateAndInOrder)
{
    auto r = InputScript::parse("3 key B\n5 key C\n9 key D\n");
    ASSERT_TRUE(r.script);
    // The first call comes at frame 6, so the commands of frames 3 and 5 are overdue and both run;
    // the one for frame 9 stays pending.
    r.script->runDue(6, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"down B", "up B", "down C", "up C"}));
    EXPECT_EQ(r.script->getPendingCount(), 1u);
    // Calling again with the same frame must not repeat them: the log still holds its four
    // entries.
    r.script->runDue(6, nullptr);
    EXPECT_EQ(log.size(), 4u);
}

// The wait blocks everything after it, including B, which is due on the same frame.
TEST_F(InputScriptRunTest, AWaitHoldsTheRestOfTheScriptUntilItsTraceLine)
{
    auto r = InputScript::parse(
        "1 key A\n"
        "2 wait-for game scene: ready\n"
        "2 key B\n"
        "6 key C\n");
    ASSERT_TRUE(r.script) << r.error;
    EXPECT_EQ(r.script->getCommands()[1].traceText, "game scene: ready");
    InputScript& script = *r.script;
    // The line turns up during frame 4: B goes on frame 5, and C keeps its 4 frames after B.
    const std::vector<std::vector<std::string>> perFrame = {
        {}, {"down A", "up A"}, {}, {}, {}, {"down B", "up B"}, {}, {}, {}, {"down C", "up C"},
    };
    for (uint64_t frame = 0; frame < perFrame.size(); ++frame) {
        log.clear();
        script.runDue(frame, nullptr);
        EXPECT_EQ(log, perFrame[frame]) << "frame " << frame;
        // Lines are noted after the frame's commands, as if the game had traced them while
        // running. The first one must not end the wait, since it does not begin with the awaited
        // text.
        if (frame == 4) {
            script.noteTrace("game scene: stage select");
            script.noteTrace("game scene: ready");
        }
    }
    // The wait was due on frame 2 and passed on frame 5, so the delay is 3: B moves from 2 to 5
    // and C from 6 to 9.
    EXPECT_EQ(script.getDelay(), 3u);
}

TEST_F(InputScriptRunTest, AWaitAlreadyMetHoldsNothing)
{
    auto r = InputScript::parse("3 wait-for splash: shown\n3 key A\n");
    ASSERT_TRUE(r.script);
    // The line is noted before the wait is reached and still counts, so a script need not race the
    // game to a line that comes early.
    r.script->noteTrace("splash: shown");
    r.script->runDue(3, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"down A", "up A"}));
    EXPECT_EQ(r.script->getDelay(), 0u);
}

// A script that plays two runs waits for each run's result in turn: a line meets one wait.
TEST_F(InputScriptRunTest, EachTraceLineMeetsOneWait)
{
    auto r = InputScript::parse(
        "1 wait-for result\n"
        "1 key A\n"
        "2 wait-for result\n"
        "2 key B\n");
    ASSERT_TRUE(r.script) << r.error;
    InputScript& script = *r.script;
    // This one line meets the first wait, which stands on frame 1, and is then used up.
    script.noteTrace("result shown");
    const struct {
        uint64_t frame;
        const char* line;  // noted after the frame's commands
        std::vector<std::string> log;
    } frames[] = {
        {1, nullptr, {"down A", "up A"}},
        {2, nullptr, {}},
        {3, "result shown", {}},
        {4, nullptr, {"down B", "up B"}},
    };
    // The second wait is reached on frame 2 and finds no line left. The next one is noted after
    // the commands of frame 3, so the wait ends on frame 4, and B runs there instead of on frame
    // 2.
    for (const auto& f : frames) {
        log.clear();
        script.runDue(f.frame, nullptr);
        EXPECT_EQ(log, f.log) << "frame " << f.frame;
        if (f.line) {
            script.noteTrace(f.line);
        }
    }
    EXPECT_EQ(script.getPendingCount(), 0u);
}

TEST_F(InputScriptRunTest, SendsTheProgramToTheBackgroundAndBackAndQuits)
{
    engine::Application application(engine::CommandLine{}, engine::AppConfig{});
    auto r = InputScript::parse("1 background\n2 foreground\n3 background\n4 foreground\n5 quit\n");
    ASSERT_TRUE(r.script);
    // The state expected after frames 1 to 4, hence the index frame - 1. Going to the background
    // twice shows that coming back restores the state fully.
    const bool expected[] = {true, false, true, false};
    for (uint64_t frame = 1; frame <= 4; ++frame) {
        r.script->runDue(frame, &application);
        EXPECT_EQ(application.isInBackground(), expected[frame - 1]) << frame;
    }
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    // Quitting lets the frame finish first.
    r.script->runDue(5, &application);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    // Quit in the foreground is a request: the Director counts as ended only once the current
    // frame has been drawn.
    engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// No frame is drawn after the commands here, so the end has to come within runDue itself. Both
// commands share frame 1, and their order in the text puts the program in the background before it
// quits.
TEST_F(InputScriptRunTest, QuittingInTheBackgroundEndsAtOnce)
{
    engine::Application application(engine::CommandLine{}, engine::AppConfig{});
    auto r = InputScript::parse("1 background\n1 quit\n");
    ASSERT_TRUE(r.script);
    r.script->runDue(1, &application);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

}  // namespace
