#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/app_config.hpp"
#include "engine/app/command_line.hpp"
#include "engine/app/input_script.hpp"

namespace engine {

class InputRecorder;
class Renderer;

// The game's side of the three application hooks. All are called on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Once, after the window (or the off-screen surface) and the director exist. Returning false
    // ends the program with a failure status.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised or lost the focus.
    virtual void applicationDidEnterBackground() {}
    // The window came back.
    virtual void applicationWillEnterForeground() {}
};

// The program frame: opens the window (or the headless surface), runs the main loop, turns SDL's
// input into the engine's touches, keys and button presses, and tells the delegate when the
// program goes to the background and comes back.
//
// Frame time: headless runs advance exactly the director's animation interval (1/60 s) per frame
// and never sleep; a window uses the real time between frames, clamped to 0.1 s so a stall does
// not tunnel a runner through the ground.
class Application {
public:
    // Exit statuses of run().
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitNoDisplay = 3;

    // The application while run() is on the stack, else null.
    static Application* getInstance();

    Application(const CommandLine& options, AppConfig config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs until the director ends or the frame limit is reached; returns an exit status.
    int run(ApplicationDelegate& delegate);

    const CommandLine& getOptions() const { return m_options; }
    const AppConfig& getConfig() const { return m_config; }
    // --window, else the configuration's size.
    WindowSize getWindowSize() const;
    bool isHeadless() const { return m_options.headless; }
    // Null before run(), and while running --no-render.
    Renderer* getRenderer() const { return m_renderer.get(); }

    // What the window does when minimised or left (focus lost) and restored; tests and
    // scripted headless runs call these to send the program to the background and back.
    // Repeated calls in the same direction do nothing. Going to the background first cancels
    // every touch and lets go of the gamepads' keys, as a phone cancels the touches of an app
    // it sends away, so no button stays held while the program is away.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }

    // The window covering its whole display (SDL's desktop fullscreen) or back to a window.
    // F11 and Alt+Enter toggle it. Nothing happens without a window (headless).
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    // Called at the start of every iteration of the main loop with the number of the frame about
    // to run (from 1), also while the animation is stopped in the background. Scripted headless
    // runs feed their input here.
    void setFrameHook(std::function<void(uint64_t frame)> hook) { m_frameHook = std::move(hook); }
    // The number of the main loop's frame running now (the numbering of --frames and of the
    // frame hook, which counts frames spent in the background too); 0 during the launch.
    uint64_t getFrameNumber() const { return m_frameNumber; }

    // Where the input given to the program goes as it arrives, window and script alike (not
    // owned; null for none). It must outlive run().
    void setInputRecorder(InputRecorder* recorder) { m_recorder = recorder; }
    // A command reached the game at the start of `frame`: the recorder, if any, writes it.
    void recordInput(uint64_t frame, const InputScript::Command& command);

private:
    class Lifetime;

    [[nodiscard]] bool openWindow();
    // The frames, until the director ends, the frame limit is reached or a quit signal came.
    void runLoop();
    // Ends the director when a quit signal came; true once it has ended.
    static bool quitRequested();
    static void waitForTransfers();
    void pollEvents();
    void drawFrame(float dt, bool lastFrame);
    void closeWindow();

    CommandLine m_options;
    AppConfig m_config;
    ApplicationDelegate* m_delegate = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    struct Platform;
    std::unique_ptr<Platform> m_platform;
    bool m_inBackground = false;
    bool m_screenshotSaved = false;
    std::function<void(uint64_t)> m_frameHook;
    uint64_t m_frameNumber = 0;
    InputRecorder* m_recorder = nullptr;
};

}  // namespace engine
