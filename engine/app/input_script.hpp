#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event/key_code.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

class Application;
struct InputScriptParseResult;

// A scripted player for headless runs: commands at given frames, fed to the program through
// Application::setFrameHook. The commands of frame n run at the start of frame n, before its
// updates, through the same paths as the window's input (so a key bound to an on-screen button
// presses that button, and a touch goes through the touch dispatch).
//
// One command per line, "<frame> <command> [arguments]", frames from 1 in the numbering of
// --frames (frames spent in the background count). Blank lines and lines whose first
// non-blank character is '#' are skipped. Commands of one frame run in the order written.
//
//   key-down NAME        a key goes down; NAME as keyCodeName() writes it ("Back", "Space",
//   key-up NAME          "Enter", "A", "Digit1", "GamepadA", ...; "Escape" is "Back")
//   key NAME             down and up in the same frame
//   touch-down X Y [ID]  a touch at a point in world design points (origin bottom-left, y up;
//   touch-move X Y [ID]  the program's design box at its default window); ID is the touch's
//   touch-up X Y [ID]    id: 0, the mouse, when not given; fingers are 1 to 10
//   tap X Y [ID]         down and up at the point in the same frame
//   wheel X Y N          the mouse wheel turned N notches (positive: up, away from the user;
//                        fractions as a touchpad gives them) with the pointer at X Y
//   background           what minimising the window does (the application's background hook)
//   foreground           what restoring it does
//   event NAME [N]       dispatches the custom event NAME, with the integer N as its data if
//                        given (for looking at a screen no flow reaches yet)
//   quit                 ends the main loop after this frame, which is still drawn (and is the
//                        one --screenshot saves); at once while in the background
//   wait-for TEXT...     holds the commands after it until the run's trace (trace.hpp) has had
//                        a line starting with TEXT (the rest of the line, spaces included; a
//                        line written before the wait counts, and each line meets one wait
//                        only, so a second wait for the same text waits for the next such
//                        line: a second run's result after the first); every later command is
//                        delayed by as many frames as the wait held. So a script can act on a
//                        screen whose arrival depends on the network: "1 wait-for game scene:
//                        ready", then "1 key Back" presses the key on the frame after the game
//                        scene is ready. A wait never met holds the rest of the script for good.
class InputScript {
public:
    enum class Kind {
        KeyDown,
        KeyUp,
        Key,
        TouchDown,
        TouchMove,
        TouchUp,
        Tap,
        Background,
        Foreground,
        Event,
        Quit,
        WaitFor,
        Wheel
    };

    struct Command {
        uint64_t frame = 0;
        Kind kind = Kind::Quit;
        KeyCode key = KeyCode::None;  // key commands
        Vec2 point;                   // touch and wheel commands
        int touchId = 0;              // touch commands: 0 the mouse, 1 to kMaxTouchId fingers
        float notches = 0.0f;         // wheel
        std::string eventName;        // event
        std::optional<int> eventValue;
        std::string traceText;  // wait-for
        int line = 0;           // in the script text, from 1
    };

    // The highest touch id a script may name (fingers; keys' touches have ids of their own).
    static constexpr int kMaxTouchId = 10;

    // The whole text must be understood; otherwise nothing is run.
    [[nodiscard]] static InputScriptParseResult parse(const std::string& text);
    // Reads a file (by its path as given, not through the search paths) and parses it.
    [[nodiscard]] static InputScriptParseResult load(const std::string& path);

    // A command as a script writes it, without its frame ("touch-down 568 320.5", "key Space");
    // numbers are written so that they read back exactly. parse() of "<frame> " + the text
    // gives the command back.
    static std::string formatCommand(const Command& command);

    // Sorted by frame; commands of one frame keep their order in the text.
    const std::vector<Command>& getCommands() const { return m_commands; }

    // Runs, in order, every command due by `frame` (its frame, plus the delay of the waits
    // before it, <= `frame`) that has not run yet.
    // `application` takes the background and foreground commands' effect on the program;
    // without one they do nothing.
    void runDue(uint64_t frame, Application* application);
    // Commands not yet run.
    size_t getPendingCount() const { return m_commands.size() - m_next; }
    // Frames the waits have held the script so far.
    uint64_t getDelay() const { return m_delay; }

    // A line of the run's trace, for the waits.
    void noteTrace(const std::string& text);
    // Hears the run's trace from now on (Trace::setObserver), for as long as the program runs.
    void observeTrace();

private:
    void run(const Command& command, uint64_t frame, Application* application);
    // Whether a line starting with `prefix` came that no earlier wait took; the first such line
    // is taken.
    bool takeTraceLine(const std::string& prefix);

    std::vector<Command> m_commands;
    size_t m_next = 0;
    uint64_t m_delay = 0;
    // Lines no wait has taken yet, in order. Shared with the trace's observer, which may outlive
    // a moved-from script.
    std::shared_ptr<std::vector<std::string>> m_traceSeen =
        std::make_shared<std::vector<std::string>>();
};

struct InputScriptParseResult {
    std::optional<InputScript> script;  // empty when the text has an error
    std::string error;                  // "line N: what is wrong"
};

}  // namespace engine
