/*
 * Writes a run as text, one JSON object a line: a header for the run, then a line for each frame
 * and each event. Watching a layer registers the log as its observer, subscribes it to the button
 * events and writes the header, so the file has to be open before that or the header is lost.
 * Frames are first captured into a plain state and then formatted, while events, button presses
 * included, are formatted directly; all lines leave through one writer. Events carry the number of
 * the last frame counted, which ties the two kinds of line together.
 */
#include "game/stage/run_log.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/physics/physics_body.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

constexpr int kPointDecimals = 3;  // positions and velocities
// Cut off by length alone, so every event name listened to has to begin with it.
constexpr const char* kButtonEventPrefix = "game_run_layer_";
constexpr int kValueDecimals = 4;  // everything else

// A number with a fixed count of decimals; "-0.000" is written as "0.000" and a number that is
// not finite as null (JSON has no NaN).
std::string number(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Only a text without any digit from 1 to 9 loses its sign: at three decimals -0.0004 prints
    // as "-0.000" and becomes "0.000", while "-0.001" stays.
    if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) {
        out.erase(0, 1);
    }
    return out;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text,
                // would be negative there and be taken for control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

const char* boolean(bool value)
{
    return value ? "true" : "false";
}

// A missing runner becomes a bare null, so the key stays in the line. The status name goes in
// unescaped, which works because it comes from a fixed table of plain words.
std::string runnerObject(const std::optional<RunLog::RunnerState>& runner)
{
    if (!runner) {
        return "null";
    }
    const RunLog::RunnerState& r = *runner;
    return std::string("{\"x\":") + number(r.x, kPointDecimals) +
           ",\"y\":" + number(r.y, kPointDecimals) + ",\"vx\":" + number(r.vx, kPointDecimals) +
           ",\"vy\":" + number(r.vy, kPointDecimals) + ",\"status\":\"" +
           RunLog::runnerStatusName(r.status) +
           "\",\"stamina\":" + number(r.stamina, kValueDecimals) +
           ",\"rate\":" + number(r.currentAccelSpeedRate, kValueDecimals) +
           ",\"arrival_rate\":" + number(r.arrivalAccelSpeedRate, kValueDecimals) +
           ",\"dash\":" + boolean(r.dash) + ",\"tired\":" + boolean(r.tired) +
           ",\"jumps\":" + std::to_string(r.jumpCount) + "}";
}

}  // namespace

RunLog::~RunLog()
{
    // The button callbacks hold this object's address, so they have to leave the dispatcher before
    // it dies.
    stopListening();
}

void RunLog::listenToButtons()
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {GameRunLayer::kDashStartEvent, GameRunLayer::kDashEndEvent,
                             GameRunLayer::kJumpStartEvent, GameRunLayer::kGameResumeEvent}) {
        // The log names a button by its event's name after the run layer's prefix.
        const std::string button = std::string(name).substr(std::strlen(kButtonEventPrefix));
        // The name is captured by value, since the loop's string is gone by the time a button is
        // pressed. The press then takes the same path as the layer's own events.
        engine::EventListenerCustom* listener =
            events->addCustomEventListener(name, [this, button](engine::EventCustom*) {
                RunEvent event;
                event.kind = "button";
                event.detail = button;
                onRunEvent(event);
            });
        m_buttonListeners.emplace_back(listener);
    }
}

void RunLog::stopListening()
{
    const engine::Director* director = engine::Director::peekInstance();
    // Without a director or dispatcher there is nothing to unregister from, and only the list is
    // emptied. Calling this again is harmless, as the list is then empty.
    if (engine::EventDispatcher* events = director ? director->getEventDispatcher() : nullptr) {
        for (const auto& listener : m_buttonListeners) {
            events->removeEventListener(listener.get());
        }
    }
    m_buttonListeners.clear();
}

bool RunLog::open(const std::string& path)
{
    // Binary mode keeps each line end a single byte on every platform, and an existing file is
    // emptied. Opening while a file is still open fails, so close it first.
    m_file.open(path, std::ios::binary | std::ios::trunc);
    m_failed = !m_file;
    return !m_failed;
}

bool RunLog::close()
{
    if (m_file.is_open()) {
        // Closing writes out what is still buffered, so a full disk may show only here; hence the
        // check after it. An earlier failure is kept, and a second call gives the same answer.
        m_file.close();
        m_failed = m_failed || m_file.fail();
    }
    return !m_failed;
}

void RunLog::writeLine(const std::string& line)
{
    // With no file open, lines are dropped without counting as a failure, so a log can watch a run
    // and write nothing.
    if (!m_file.is_open()) {
        return;
    }
    m_file << line << '\n';
    m_failed = m_failed || !m_file;
}

void RunLog::watch(GameRunLayer& layer)
{
    // Kept as a plain pointer and read again on each frame, so the layer has to outlive the frames
    // reported to this log.
    m_layer = &layer;
    layer.setRunObserver(this);
    // Old listeners go first; otherwise watching a second layer would log each press twice.
    stopListening();
    listenToButtons();
    // Frame numbers start over for each run while the run number keeps rising, so several runs can
    // share one file.
    m_frame = 0;
    ++m_runCount;
    writeLine(formatRun(m_runCount, layer));
}

void RunLog::onRunFrame()
{
    if (!m_layer) {
        return;
    }
    // Counted before writing, so the first frame is 1. An event before it carries 0, and one
    // between the lines of frames 7 and 8 carries 7.
    ++m_frame;
    writeLine(formatFrame(m_frame, captureFrame(*m_layer)));
}

void RunLog::onRunEvent(const RunEvent& event)
{
    writeLine(formatEvent(m_frame, event));
    // A run's end is worth having on disk at once, whatever happens next.
    if (event.kind == "result" && m_file.is_open()) {
        m_file.flush();
    }
}

// Without a sprite the position and velocity keep the state's defaults, and without a physics body
// the velocity does; the other values come from the runner itself.
std::optional<RunLog::RunnerState> RunLog::captureRunner(const PlayerBase* runner)
{
    if (!runner) {
        return std::nullopt;
    }
    RunnerState state;
    if (const engine::AnimationPlayer* sprite = runner->getPlayerSprite()) {
        state.x = sprite->getPosition().x;
        state.y = sprite->getPosition().y;
        if (const engine::PhysicsBody* body = engine::getPhysicsBody(*sprite)) {
            state.vx = body->getVelocity().x;
            state.vy = body->getVelocity().y;
        }
    }
    state.status = static_cast<int>(runner->getStatus());
    state.stamina = runner->getStamina();
    state.currentAccelSpeedRate = runner->getCurrentAccelSpeedRate();
    state.arrivalAccelSpeedRate = runner->getArrivalAccelSpeedRate();
    state.dash = runner->getDash();
    state.tired = runner->getTired();
    state.jumpCount = runner->getJumpCount();
    return state;
}

RunLog::FrameState RunLog::captureFrame(const GameRunLayer& layer)
{
    // Time, status and small girl figures come from the shared manager; the layer supplies only
    // the two runners.
    const GameManager* run = GameManager::getInstance();
    FrameState state;
    state.time = run->getTime();
    state.status = run->getStatus();
    state.player = captureRunner(layer.getPlayer());
    state.girl = captureRunner(layer.getGirlPlayer());
    state.smallGirlCount = static_cast<int>(run->getSmallGirlCount());
    state.smallGirlScore = run->getSmallGirlScore();
    return state;
}

std::string RunLog::formatRun(int run, const GameRunLayer& layer)
{
    // The stage id comes from the layer but the sub-stage from the manager, so both have to be set
    // before watching starts. Stage 3 with sub-stage 2 gives "3-2".
    const std::string stage = std::to_string(layer.getStageId()) + "-" +
                              std::to_string(GameManager::getInstance()->getStageSubId());
    return "{\"run\":" + std::to_string(run) + ",\"stage\":" + quoted(stage) +
           ",\"map\":" + quoted(layer.getMapFileName()) + "}";
}

std::string RunLog::formatFrame(uint64_t frame, const FrameState& state)
{
    return "{\"frame\":" + std::to_string(frame) +
           ",\"time\":" + number(state.time, kValueDecimals) + ",\"status\":\"" +
           GameManager::statusName(state.status) + "\",\"player\":" + runnerObject(state.player) +
           ",\"girl\":" + runnerObject(state.girl) +
           ",\"small_girls\":" + std::to_string(state.smallGirlCount) +
           ",\"score\":" + number(state.smallGirlScore, kValueDecimals) + "}";
}

std::string RunLog::formatEvent(uint64_t frame, const RunEvent& event)
{
    return "{\"frame\":" + std::to_string(frame) + ",\"event\":" + quoted(event.kind) +
           ",\"runner\":" + quoted(event.runner) +
           ",\"category\":" + std::to_string(event.category) +
           ",\"x\":" + number(event.x, kPointDecimals) +
           ",\"y\":" + number(event.y, kPointDecimals) + ",\"detail\":" + quoted(event.detail) +
           "}";
}

const char* RunLog::runnerStatusName(int status)
{
    // Indexed by the runner's status as a number, so the order has to follow that enum: 0 gives
    // "Run", 5 "Recovering", and 6 or -1 gives "?".
    static const char* const names[] = {"Run", "Jump", "Fall", "Clash", "Flying", "Recovering"};
    return status >= 0 && status < static_cast<int>(std::size(names)) ? names[status] : "?";
}
