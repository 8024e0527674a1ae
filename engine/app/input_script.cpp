/*
 * Turns script text into commands sorted by frame, and plays them into the event dispatcher as the
 * frames pass. parse looks each name up in commandForms, which gives the command's kind and the
 * shape of its arguments, and readArguments fills in the rest; formatCommand goes the other way.
 * During the run runDue walks the list once, with m_next as its place in it. A wait that finds no
 * matching line in m_traceSeen raises m_delay, which shifts the commands after it, and a due
 * command goes to run, which traces, records and dispatches it.
 */
#include "engine/app/input_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/app/application.hpp"
#include "engine/app/trace.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"

namespace engine {
namespace {

// What each command takes after its name.
enum class Arguments { None, KeyName, Point, PointAndNotches, EventName, Text };

// The kind decides what run does and the arguments decide which case of readArguments reads the
// tokens. They are separate because several kinds share one shape, as tap and the three touch
// commands do.
struct CommandForm {
    InputScript::Kind kind;
    Arguments arguments;
};

const std::map<std::string_view, CommandForm>& commandForms()
{
    using Kind = InputScript::Kind;
    // Built on the first call and kept for good. The keys are views of string literals, so they
    // stay valid. A name here has to match the one formatCommand writes, or a recorded script
    // would not parse again.
    static const std::map<std::string_view, CommandForm> forms = {
        {"key-down", {Kind::KeyDown, Arguments::KeyName}},
        {"key-up", {Kind::KeyUp, Arguments::KeyName}},
        {"key", {Kind::Key, Arguments::KeyName}},
        {"touch-down", {Kind::TouchDown, Arguments::Point}},
        {"touch-move", {Kind::TouchMove, Arguments::Point}},
        {"touch-up", {Kind::TouchUp, Arguments::Point}},
        {"tap", {Kind::Tap, Arguments::Point}},
        {"wheel", {Kind::Wheel, Arguments::PointAndNotches}},
        {"background", {Kind::Background, Arguments::None}},
        {"foreground", {Kind::Foreground, Arguments::None}},
        {"event", {Kind::Event, Arguments::EventName}},
        {"quit", {Kind::Quit, Arguments::None}},
        {"wait-for", {Kind::WaitFor, Arguments::Text}},
    };
    return forms;
}

// Succeeds only when the number takes up the whole text: for "12x" from_chars stops at the x, so
// ptr is not end and the result is false. A leading space or plus sign, a minus sign on an
// unsigned type and a value out of range fail as well. After a failure out may already hold the
// part that was read, as 12 here, so callers must not use it.
template <typename T>
[[nodiscard]] bool parseWhole(const std::string& text, T& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

[[nodiscard]] bool parseCoordinate(const std::string& text, float& out)
{
    // from_chars reads "inf" and "nan" as valid floats, so they have to be turned away here before
    // they reach the dispatcher as a position.
    return parseWhole(text, out) && std::isfinite(out);
}

// The shortest text that reads back as the same float.
std::string formatNumber(float value)
{
    // The shortest form of a float, with sign and exponent, is well under 32 characters. to_chars
    // adds no terminating zero, which is why the string is built from the two pointers.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

std::string InputScript::formatCommand(const Command& c)
{
    switch (c.kind) {
        case InputScript::Kind::KeyDown:
            return "key-down " + std::string(keyCodeName(c.key));
        case InputScript::Kind::KeyUp:
            return "key-up " + std::string(keyCodeName(c.key));
        case InputScript::Kind::Key:
            return "key " + std::string(keyCodeName(c.key));
        case InputScript::Kind::TouchDown:
        case InputScript::Kind::TouchMove:
        case InputScript::Kind::TouchUp:
        case InputScript::Kind::Tap: {
            static const char* names[] = {"touch-down", "touch-move", "touch-up", "tap"};
            // Relies on TouchDown, TouchMove, TouchUp and Tap standing next to each other in Kind,
            // in the order of names: Tap is three after TouchDown and so picks names[3]. A kind
            // inserted between them would shift the names.
            const int index =
                static_cast<int>(c.kind) - static_cast<int>(InputScript::Kind::TouchDown);
            std::string text = std::string(names[index]) + ' ' + formatNumber(c.point.x) + ' ' +
                               formatNumber(c.point.y);
            // The mouse's id is left out because a command parsed without an id keeps its default
            // of 0, which is the mouse.
            if (c.touchId != EventDispatcher::kMouseTouchId) {
                text += ' ' + std::to_string(c.touchId);
            }
            return text;
        }
        case InputScript::Kind::Wheel:
            return "wheel " + formatNumber(c.point.x) + ' ' + formatNumber(c.point.y) + ' ' +
                   formatNumber(c.notches);
        case InputScript::Kind::Background:
            return "background";
        case InputScript::Kind::Foreground:
            return "foreground";
        case InputScript::Kind::Event:
            // An absent value and a value of 0 are different commands: the first writes "event
            // NAME", the second "event NAME 0".
            return "event " + c.eventName +
                   (c.eventValue ? " " + std::to_string(*c.eventValue) : std::string());
        case InputScript::Kind::Quit:
            return "quit";
        case InputScript::Kind::WaitFor:
            return "wait-for " + c.traceText;
    }
    return "?";
}

namespace {

// Reads a command's arguments (tokens from the third on) into `command`; the error, if any.
std::optional<std::string> readArguments(Arguments form, const std::vector<std::string>& tokens,
                                         const std::string& lineText, InputScript::Command& command)
{
    // The caller has checked that there are at least two tokens, the frame and the name, so this
    // cannot wrap below zero.
    const size_t given = tokens.size() - 2;
    switch (form) {
        case Arguments::None:
            if (given != 0) {
                return tokens[1] + " takes no arguments";
            }
            break;
        case Arguments::KeyName: {
            if (given != 1) {
                return tokens[1] + " takes one key name";
            }
            const auto key = keyCodeFromName(tokens[2]);
            if (!key) {
                return "unknown key '" + tokens[2] + "'";
            }
            command.key = *key;
            break;
        }
        case Arguments::Point:
            // The count is tested first, so tokens[2] and tokens[3] are read only when they exist.
            // The same order guards tokens[4] below, which is there only when three arguments were
            // given.
            if ((given != 2 && given != 3) || !parseCoordinate(tokens[2], command.point.x) ||
                !parseCoordinate(tokens[3], command.point.y)) {
                return tokens[1] +
                       " takes two numbers, x and y in design points, and an optional touch id";
            }
            // Without a third argument touchId keeps its default. With one, "5 tap 10 20 10" is
            // accepted and "5 tap 10 20 11" is refused.
            if (given == 3 && (!parseWhole(tokens[4], command.touchId) || command.touchId < 0 ||
                               command.touchId > InputScript::kMaxTouchId)) {
                return "the touch id must be a whole number from 0 to " +
                       std::to_string(InputScript::kMaxTouchId) + ", not '" + tokens[4] + "'";
            }
            break;
        case Arguments::PointAndNotches:
            if (given != 3 || !parseCoordinate(tokens[2], command.point.x) ||
                !parseCoordinate(tokens[3], command.point.y) ||
                !parseCoordinate(tokens[4], command.notches)) {
                return tokens[1] + " takes three numbers: x and y in design points, and notches";
            }
            break;
        case Arguments::EventName:
            if (given < 1 || given > 2) {
                return std::string("event takes a name and an optional integer");
            }
            // The line was split at whitespace, so an event name cannot contain a space: a second
            // word is taken as the value and must be an integer.
            command.eventName = tokens[2];
            if (given == 2) {
                int value = 0;
                if (!parseWhole(tokens[3], value)) {
                    return "the event's value must be an integer, not '" + tokens[3] + "'";
                }
                command.eventValue = value;
            }
            break;
        case Arguments::Text: {
            // The rest of the line after the command's name, as written.
            const size_t name = lineText.find(tokens[1]);
            // Cut from the line and not joined from the tokens, because splitting loses the
            // original spacing. The frame before the name is digits only, so the first match of
            // the name is the name itself.
            std::string text = lineText.substr(name + tokens[1].size());
            const size_t first = text.find_first_not_of(" \t");
            // load reads in binary mode, so a line from a file with CRLF endings still has its
            // carriage return, which would keep the text from matching a trace line.
            const size_t last = text.find_last_not_of(" \t\r");
            if (first == std::string::npos) {
                return std::string("wait-for takes the start of a trace line");
            }
            // For "1 wait-for game scene: ready" the text starts with one space, first is 1 and
            // last is 17, which leaves the 17 characters of "game scene: ready".
            command.traceText = text.substr(first, last - first + 1);
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

// Stops at the first error and returns it without a script, so a caller never gets half of one.
// Text with no commands in it is valid and gives an empty script.
InputScriptParseResult InputScript::parse(const std::string& text)
{
    InputScript script;
    std::istringstream lines(text);
    std::string lineText;
    int lineNumber = 0;
    while (std::getline(lines, lineText)) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // line's place in the whole text.
        ++lineNumber;
        std::istringstream words(lineText);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(word);
        }
        if (tokens.empty() || tokens[0][0] == '#') {
            continue;
        }
        auto fail = [&](const std::string& what) {
            return InputScriptParseResult{std::nullopt,
                                          "line " + std::to_string(lineNumber) + ": " + what};
        };
        Command command;
        command.line = lineNumber;
        if (!parseWhole(tokens[0], command.frame) || command.frame == 0) {
            return fail("the frame must be a whole number from 1, not '" + tokens[0] + "'");
        }
        if (tokens.size() < 2) {
            return fail("a command must follow the frame");
        }
        const auto form = commandForms().find(tokens[1]);
        if (form == commandForms().end()) {
            return fail("unknown command '" + tokens[1] + "'");
        }
        command.kind = form->second.kind;
        if (auto error = readArguments(form->second.arguments, tokens, lineText, command)) {
            return fail(*error);
        }
        script.m_commands.push_back(std::move(command));
    }
    // Lines may be written in any order of frames, but runDue only looks at the next command and
    // needs them sorted. The sort is stable so that commands of one frame keep their written
    // order: "5 key A", "2 tap 1 1", "5 quit" become the tap, the key, the quit.
    std::stable_sort(script.m_commands.begin(), script.m_commands.end(),
                     [](const Command& a, const Command& b) { return a.frame < b.frame; });
    return {std::move(script), {}};
}

InputScriptParseResult InputScript::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, "cannot read the script " + path};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

void InputScript::noteTrace(const std::string& text)
{
    m_traceSeen->push_back(text);
}

void InputScript::observeTrace()
{
    // The observer holds its own reference to the list and not a pointer to this script, so it
    // stays valid when the script is moved, as happens on the way out of parse, or destroyed.
    Trace::setObserver([seen = m_traceSeen](const std::string& text) { seen->push_back(text); });
}

bool InputScript::takeTraceLine(const std::string& prefix)
{
    // rfind with position 0 can match only at the start of the line, so this is a test for a
    // prefix: "ready" does not match "game scene: ready". Lines are searched from the oldest on.
    const auto line =
        std::find_if(m_traceSeen->begin(), m_traceSeen->end(),
                     [&](const std::string& seen) { return seen.rfind(prefix, 0) == 0; });
    if (line == m_traceSeen->end()) {
        return false;
    }
    // Only the matched line goes. Lines before it stay for later waits, which may ask for them in
    // a different order.
    m_traceSeen->erase(line);
    return true;
}

void InputScript::runDue(uint64_t frame, Application* application)
{
    // The delay applies to waits as well as to the commands they hold. One call may run several
    // commands, and any whose frame has already passed are caught up here.
    while (m_next < m_commands.size() && m_commands[m_next].frame + m_delay <= frame) {
        const Command& next = m_commands[m_next];
        if (next.kind == Kind::WaitFor) {
            if (!takeTraceLine(next.traceText)) {
                // Held: look again next frame, and everything after moves along with it.
                m_delay = frame + 1 - next.frame;
                return;
            }
            Trace::line("script: " + formatCommand(next) + " (met)");
            ++m_next;
            continue;
        }
        // Copied: a command may end up destroying whatever owns this script.
        const Command command = m_commands[m_next++];
        run(command, frame, application);
    }
}

void InputScript::run(const Command& command, uint64_t frame, Application* application)
{
    // Traced and recorded before it is dispatched, so the command stands ahead of whatever its
    // handlers go on to trace or cause. Without an application it is traced but not recorded.
    Trace::line("script: " + formatCommand(command));
    if (application) {
        application->recordInput(frame, command);
    }
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    switch (command.kind) {
        case Kind::KeyDown:
            dispatcher->keyPressed(command.key);
            break;
        case Kind::KeyUp:
            dispatcher->keyReleased(command.key);
            break;
        case Kind::Key:
            dispatcher->keyPressed(command.key);
            dispatcher->keyReleased(command.key);
            break;
        case Kind::TouchDown:
            dispatcher->touchesBegan(command.touchId, command.point);
            break;
        case Kind::TouchMove:
            dispatcher->touchesMoved(command.touchId, command.point);
            break;
        case Kind::TouchUp:
            dispatcher->touchesEnded(command.touchId, command.point);
            break;
        case Kind::Tap:
            dispatcher->touchesBegan(command.touchId, command.point);
            dispatcher->touchesEnded(command.touchId, command.point);
            break;
        case Kind::Wheel:
            // The scroll has an x and a y part; a script gives only the vertical one.
            dispatcher->mouseScrolled(command.point, {0.0f, command.notches});
            break;
        case Kind::Background:
            if (application) {
                application->enterBackground();
            }
            break;
        case Kind::Foreground:
            if (application) {
                application->enterForeground();
            }
            break;
        case Kind::Event:
            if (command.eventValue) {
                dispatcher->dispatchCustomEvent(command.eventName, *command.eventValue);
            } else {
                dispatcher->dispatchCustomEvent(command.eventName);
            }
            break;
        case Kind::Quit:
            // In the background the director is ended right here and not through the queue. A run
            // without an application takes the other branch.
            if (application && application->isInBackground()) {
                director->end();
            } else {
                // Ends the loop from inside this frame, so the frame is still drawn (and is the
                // one --screenshot saves).
                MainThreadQueue::getInstance().post([] { Director::getInstance()->end(); });
            }
            break;
        case Kind::WaitFor:
            break;  // handled by runDue
    }
}

}  // namespace engine
