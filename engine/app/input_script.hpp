#pragma once

#include <cstdint>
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
//   touch-down X Y       the mouse's touch (id 0) at a point in world design points (origin
//   touch-move X Y       bottom-left, y up; the 1136 x 640 design box at the default window)
//   touch-up X Y
//   tap X Y              down and up at the point in the same frame
//   background           what minimising the window does (the application's background hook)
//   foreground           what restoring it does
//   event NAME [N]       dispatches the custom event NAME, with the integer N as its data if
//                        given (for looking at a screen no flow reaches yet)
//   quit                 ends the main loop, as closing the window does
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
        Quit
    };

    struct Command {
        uint64_t frame = 0;
        Kind kind = Kind::Quit;
        KeyCode key = KeyCode::None;  // key commands
        Vec2 point;                   // touch commands
        std::string eventName;        // event
        std::optional<int> eventValue;
        int line = 0;  // in the script text, from 1
    };

    // The whole text must be understood; otherwise nothing is run.
    static InputScriptParseResult parse(const std::string& text);
    // Reads a file (by its path as given, not through the search paths) and parses it.
    static InputScriptParseResult load(const std::string& path);

    // Sorted by frame; commands of one frame keep their order in the text.
    const std::vector<Command>& getCommands() const { return m_commands; }

    // Runs, in order, every command due by `frame` (its frame <= `frame`) that has not run yet.
    // `application` takes the background, foreground and quit commands' effect on the
    // program; without one, background and foreground do nothing and quit ends the director.
    void runDue(uint64_t frame, Application* application);
    // Commands not yet run.
    size_t getPendingCount() const { return m_commands.size() - m_next; }

private:
    void run(const Command& command, Application* application);

    std::vector<Command> m_commands;
    size_t m_next = 0;
};

struct InputScriptParseResult {
    std::optional<InputScript> script;  // empty when the text has an error
    std::string error;                  // "line N: what is wrong"
};

}  // namespace engine
