/*
 * Checks that a session's input is written as a script that InputScript can load again. Commands
 * reach the recorder from a running script by way of the Application, or straight through record;
 * finish then closes the recording with a quit. The last test covers the other end, where SdlInput
 * turns window events into the commands that would be recorded. The fixture gives each test a
 * Director with a running scene and a temporary folder for the file.
 */
#include "engine/app/input_recorder.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/app/sdl_input.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/text_files.hpp"

namespace {

using engine::InputRecorder;
using engine::InputScript;

class InputRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director is shared by the whole process, so it is reset both before and after a test
        // to keep one test's scene and listeners out of the next.
        engine::ServiceRegistry::resetForTests<engine::Director>();
        engine::Director* director = engine::Director::getInstance();
        // Design and frame size are equal, so a window pixel is one design point and the expected
        // coordinates differ from the window's in the direction of y alone.
        director->setDesignResolutionSize(1136, 640);
        director->setFrameSize(1136, 640);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->drawScene(nullptr, 1.0f / 60.0f);
    }
    void TearDown() override
    {
        // The fixture's own reference to the scene is dropped before the Director is reset, so it
        // does not outlive it.
        scene = nullptr;
        engine::ServiceRegistry::resetForTests<engine::Director>();
    }

    // The recording without its first line, the comment.
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> lines = test_support::readLines(dir / "input.txt");
        EXPECT_FALSE(lines.empty());
        EXPECT_EQ(lines.empty() ? "" : lines[0].substr(0, 2), "# ");
        // An empty file has already failed the check above; the guards here and there just keep it
        // from reading a line that does not exist.
        return {lines.begin() + (lines.empty() ? 0 : 1), lines.end()};
    }

    test_support::TempDir dir{"recorder"};
    engine::RefPtr<engine::Scene> scene;
};

// A scripted session is written as the commands that ran, on the frames they ran: a wait is
// gone and the commands it held carry its delay; the end adds the quit.
TEST_F(InputRecorderTest, WritesTheCommandsAScriptRanOnTheirFrames)
{
    engine::Application application(engine::CommandLine{}, engine::AppConfig{});
    InputRecorder recorder;
    ASSERT_TRUE(recorder.open(dir / "input.txt"));
    // The script hands its commands to the application, which passes them on to the recorder set
    // here.
    application.setInputRecorder(&recorder);
    auto r = InputScript::parse(
        "2 key-down Space\n"
        "3 wait-for ready\n"
        "3 tap 100.5 200 2\n"
        "5 event game_run_layer_jump_start\n"
        "5 event look 7\n"
        "6 key-up Space\n");
    ASSERT_TRUE(r.script) << r.error;
    // The wait stands at frame 3 and is met on frame 6, so what follows it moves by 3: the tap
    // from 3 to 6, the events from 5 to 8, the key-up from 6 to 9. The key-down before the wait
    // stays on frame 2.
    for (uint64_t frame = 1; frame <= 12; ++frame) {
        if (frame == 6) {
            r.script->noteTrace("ready");  // met on frame 6: three frames late
        }
        r.script->runDue(frame, &application);
    }
    // Frame 12 is the last one that ran, and finish puts the quit there.
    ASSERT_TRUE(recorder.finish(12));
    EXPECT_EQ(recorded(), (std::vector<std::string>{
                              "2 key-down Space",
                              "6 tap 100.5 200 2",
                              "8 event game_run_layer_jump_start",
                              "8 event look 7",
                              "9 key-up Space",
                              "12 quit",
                          }));
    // And reads back as a script of the same commands.
    const auto back = InputScript::load(dir / "input.txt");
    ASSERT_TRUE(back.script) << back.error;
    // The wait is not recorded, so the five commands that ran and the added quit make six.
    EXPECT_EQ(back.script->getCommands().size(), 6u);
    EXPECT_EQ(back.script->getCommands()[1].touchId, 2);
}

TEST_F(InputRecorderTest, EndsWithOneQuitAndNoneForARunThatNeverRan)
{
    // A recorded quit is not doubled, and a run whose last frame is 0 with no commands gets no
    // quit. Script frames start at 1, so a command from frame 0 is written as frame 1; otherwise
    // the script could not be read back.
    const struct {
        std::vector<std::pair<uint64_t, InputScript::Kind>> commands;
        uint64_t lastFrame;
        std::vector<std::string> lines;
    } cases[] = {
        {{{4, InputScript::Kind::Quit}}, 4, {"4 quit"}},
        {{{1, InputScript::Kind::Background}}, 30, {"1 background", "30 quit"}},
        {{}, 0, {}},
        // The launch's frame 0 counts as the first.
        {{{0, InputScript::Kind::Foreground}}, 2, {"1 foreground", "2 quit"}},
    };
    for (const auto& c : cases) {
        InputRecorder recorder;
        // Each case opens the same path again, so the comparison also requires open to start the
        // file over rather than append to it.
        ASSERT_TRUE(recorder.open(dir / "input.txt"));
        for (const auto& [frame, kind] : c.commands) {
            InputScript::Command command;
            command.kind = kind;
            recorder.record(frame, command);
        }
        ASSERT_TRUE(recorder.finish(c.lastFrame));
        EXPECT_EQ(recorded(), c.lines) << c.lastFrame;
    }
}

TEST_F(InputRecorderTest, AFileThatCannotBeWrittenIsRefused)
{
    InputRecorder recorder;
    // The folders in between do not exist, and open reports that instead of creating them.
    EXPECT_FALSE(recorder.open(dir / "missing/folder/input.txt"));
    EXPECT_FALSE(recorder.isOpen());
}

// The window's input, as SDL delivers it, is reported as the commands that play it back, and
// still reaches the game.
TEST_F(InputRecorderTest, TheWindowsKeysButtonsAndTouchesAreReported)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events already waiting in SDL's queue would be polled first and show up ahead of the ones
    // pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The vector zeroes the events, so fields not set below, such as the pointer's position in the
    // wheel event, read as 0.
    std::vector<SDL_Event> given(8);
    given[0].type = SDL_KEYDOWN;
    given[0].key.keysym.sym = SDLK_SPACE;
    given[1].type = SDL_KEYUP;
    given[1].key.keysym.sym = SDLK_ESCAPE;
    given[2].type = SDL_MOUSEBUTTONDOWN;
    given[2].button.button = SDL_BUTTON_LEFT;
    given[2].button.x = 100;
    given[2].button.y = 40;
    given[3].type = SDL_MOUSEMOTION;
    given[3].motion.x = 110;
    given[3].motion.y = 40;
    given[4].type = SDL_MOUSEBUTTONUP;
    given[4].button.button = SDL_BUTTON_LEFT;
    given[4].button.x = 120;
    given[4].button.y = 640;
    given[5].type = SDL_FINGERDOWN;
    given[5].tfinger.fingerId = 2;
    // SDL gives finger positions as fractions of the window: 0.5 of 1136 by 640 is the point 568,
    // 320. Finger 2 is reported as touch 3, which leaves id 0 to the mouse.
    given[5].tfinger.x = 0.5f;
    given[5].tfinger.y = 0.5f;
    given[6].type = SDL_CONTROLLERBUTTONDOWN;
    given[6].cbutton.button = SDL_CONTROLLER_BUTTON_A;
    given[7].type = SDL_MOUSEWHEEL;
    given[7].wheel.preciseY = -1.5f;
    // A flipped wheel reports its travel with the opposite sign, so -1.5 has to come out as 1.5.
    given[7].wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    for (SDL_Event& e : given) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::vector<std::string> keysSeen;
    auto keys = engine::EventListenerKeyboard::create();
    // Only presses are listened for, which is why the Escape release is reported as a command but
    // is missing from keysSeen.
    keys->onKeyPressed = [&](engine::KeyCode key, engine::Event*) {
        keysSeen.emplace_back(engine::keyCodeName(key));
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, scene);

    std::vector<std::string> reported;
    engine::SdlInput::Callbacks callbacks;
    // The commands are compared as script text, the same form a recording has, so a mismatch is
    // easy to read.
    callbacks.input = [&](const InputScript::Command& c) {
        reported.push_back(InputScript::formatCommand(c));
    };
    engine::SdlInput input;
    input.poll(nullptr, callbacks);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    // Window pixels from the top-left; points from the bottom-left; fingers from id 1.
    EXPECT_EQ(reported,
              (std::vector<std::string>{
                  "key-down Space", "key-up Back", "touch-down 100 600", "touch-move 110 600",
                  "touch-up 120 0", "touch-down 568 320 3", "key-down GamepadA",
                  "wheel 0 640 1.5",  // at the pointer: none here, the top-left
              }));
    // Pad buttons arrive through the same keyboard listener as keys.
    EXPECT_EQ(keysSeen, (std::vector<std::string>{"Space", "GamepadA"}));
}

}  // namespace
