#include "engine/app/application.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/app/frame_clock.hpp"
#include "engine/app/input_recorder.hpp"
#include "engine/app/quit_signals.hpp"
#include "engine/app/sdl_input.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/network/pending_transfers.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {
namespace {

Application* g_application = nullptr;

// The longest frame a window run simulates; a longer stall is simulated as this.
constexpr float kMaxFrameSeconds = 0.1f;
// How often a window in the background looks for events (and quit signals).
constexpr uint32_t kBackgroundPollMilliseconds = 50;

bool displayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

struct Application::Platform {
    SDL_Window* window = nullptr;  // owned: the window of a windowed run
    bool sdlStarted = false;
    SdlInput input;
};

Application* Application::getInstance()
{
    return g_application;
}

Application::Application(const CommandLine& options, AppConfig config)
    : m_options(options), m_config(std::move(config)), m_platform(std::make_unique<Platform>())
{}

WindowSize Application::getWindowSize() const
{
    return m_options.window.value_or(WindowSize{m_config.windowWidth, m_config.windowHeight});
}

Application::~Application()
{
    closeWindow();
}

bool Application::openWindow()
{
    const int width = getWindowSize().width;
    const int height = getWindowSize().height;
    const char* name = m_config.programName.c_str();

    if (m_options.noRender) {
        m_renderer = Renderer::createNull(width, height);
        // Nothing is drawn: pictures need their sizes, not their pixels.
        Texture::setDecodesPixels(false);
        return true;
    }

    if (m_options.headless) {
        // Off-screen drawing through OpenGL (llvmpipe without a GPU); the renderer makes its
        // own hidden window and falls back to SDL's software renderer by itself.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "%s: cannot start the off-screen video driver: %s\n", name,
                         SDL_GetError());
            return false;
        }
        m_platform->sdlStarted = true;
        RendererOptions ro;
        ro.widthPixels = width;
        ro.heightPixels = height;
        ro.windowTitle = m_config.programName;
        m_renderer = Renderer::create(ro);
        if (!m_renderer) {
            std::fprintf(stderr, "%s: cannot draw off-screen: %s\n", name, SDL_GetError());
            return false;
        }
        return true;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        return false;
    }
    m_platform->sdlStarted = true;
    m_platform->window = SDL_CreateWindow(
        m_config.windowTitle.empty() ? name : m_config.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
        SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_platform->window) {
        return false;
    }
    RendererOptions ro;
    ro.widthPixels = width;
    ro.heightPixels = height;
    ro.window = m_platform->window;
    ro.vsync = true;
    m_renderer = Renderer::create(ro);
    if (!m_renderer) {
        std::fprintf(stderr, "%s: cannot draw into the window: %s\n", name, SDL_GetError());
        return false;
    }
    m_platform->input.openControllers();
    return true;
}

void Application::closeWindow()
{
    m_platform->input.closeControllers();
    m_renderer.reset();
    Texture::setDecodesPixels(true);
    if (m_platform->window) {
        SDL_DestroyWindow(m_platform->window);
        m_platform->window = nullptr;
    }
    if (m_platform->sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        m_platform->sdlStarted = false;
    }
}

void Application::enterBackground()
{
    if (m_inBackground) {
        return;
    }
    m_inBackground = true;
    m_platform->input.releaseGamepads();
    const Director* director = Director::peekInstance();
    if (EventDispatcher* events = director ? director->getEventDispatcher() : nullptr) {
        events->cancelAllTouches();
    }
    if (m_delegate) {
        m_delegate->applicationDidEnterBackground();
    }
}

void Application::enterForeground()
{
    if (!m_inBackground) {
        return;
    }
    m_inBackground = false;
    if (m_delegate) {
        m_delegate->applicationWillEnterForeground();
    }
}

namespace {

InputScript::Command commandOf(InputScript::Kind kind)
{
    InputScript::Command command;
    command.kind = kind;
    return command;
}

}  // namespace

void Application::recordInput(uint64_t frame, const InputScript::Command& command)
{
    if (m_recorder) {
        m_recorder->record(frame, command);
    }
}

void Application::setFullscreen(bool fullscreen)
{
    SDL_Window* window = m_platform->window;
    if (!window || fullscreen == isFullscreen()) {
        return;
    }
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "%s: cannot change to %s: %s\n", m_config.programName.c_str(),
                     fullscreen ? "fullscreen" : "a window", SDL_GetError());
    }
    // SDL reports the new size as a window event; the frame size follows it there.
}

bool Application::isFullscreen() const
{
    SDL_Window* window = m_platform->window;
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Application::pollEvents()
{
    if (!m_platform->sdlStarted) {
        return;
    }
    // What the window gives now reaches the game before the updates of the next frame.
    const uint64_t nextFrame = m_frameNumber + 1;
    SdlInput::Callbacks callbacks;
    callbacks.quit = [] { Director::getInstance()->end(); };
    callbacks.background = [this, nextFrame] {
        recordInput(nextFrame, commandOf(InputScript::Kind::Background));
        enterBackground();
    };
    callbacks.foreground = [this, nextFrame] {
        recordInput(nextFrame, commandOf(InputScript::Kind::Foreground));
        enterForeground();
    };
    callbacks.input = [this, nextFrame](const InputScript::Command& command) {
        recordInput(nextFrame, command);
    };
    callbacks.resized = [this] {
        if (m_renderer) {
            Director::getInstance()->setFrameSize(
                static_cast<float>(m_renderer->getOutputWidth()),
                static_cast<float>(m_renderer->getOutputHeight()));
        }
    };
    callbacks.toggleFullscreen = [this] { toggleFullscreen(); };
    m_platform->input.poll(m_platform->window, callbacks);
}

void Application::drawFrame(float dt, bool lastFrame)
{
    Director* director = Director::getInstance();
    if (m_options.noRender || !m_renderer || m_renderer->isNull()) {
        director->drawScene(nullptr, dt);
        AudioEngine::update(dt);
        return;
    }
    m_renderer->setViewFromDirector();
    m_renderer->beginFrame();
    director->drawScene(m_renderer.get(), dt);
    AudioEngine::update(dt);
    // Read back before the present: afterwards the back buffer's contents are undefined.
    if (m_options.screenshot && (lastFrame || director->isEnded())) {
        if (!m_renderer->saveScreenshot(*m_options.screenshot)) {
            std::fprintf(stderr, "%s: could not write the screenshot %s\n",
                         m_config.programName.c_str(), m_options.screenshot->c_str());
        }
        m_screenshotSaved = true;
    }
    m_renderer->endFrame();
}

// What run() starts, torn down once on every way out of it.
class Application::Lifetime {
public:
    Lifetime(Application& app, ApplicationDelegate& delegate) : m_app(app)
    {
        g_application = &app;
        app.m_delegate = &delegate;
        applyAppConfig(app.m_config);
        if (app.m_options.seed) {
            Random::getInstance().seed(*app.m_options.seed);
        }
        // Headless runs keep the sound's time but never open a device, so they repeat exactly.
        AudioEngine::setDeviceEnabled(!app.m_options.headless);
        // One way to quit on a signal in every mode, SDL started or not: ours.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        QuitSignals::install();
    }

    // The scenes exit first (they may still write), then the saved state is committed, then
    // every other service goes, newest first (the font cache closes its fonts before SDL_ttf
    // stops, the textures go while the renderer exists), then sound, window and SDL go.
    ~Lifetime()
    {
        Director::destroyInstance();
        if (SettingsStore::hasPendingWrites()) {
            // A failed flush is reported by the store itself; at exit nothing more can be done.
            [[maybe_unused]] const bool flushed = SettingsStore::getInstance()->flush();
        }
        ServiceRegistry::destroyAll();
        AudioEngine::end();
        m_app.closeWindow();
        QuitSignals::restore();
        m_app.m_delegate = nullptr;
        g_application = nullptr;
    }

    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

private:
    Application& m_app;
};

int Application::run(ApplicationDelegate& delegate)
{
    const char* name = m_config.programName.c_str();
    if (!m_options.headless && !displayAvailable()) {
        std::fprintf(stderr,
                     "%s: no display to open a window on (DISPLAY is not set); "
                     "run '%s --headless' to play without one\n",
                     name, name);
        return kExitNoDisplay;
    }
    Lifetime lifetime(*this, delegate);

    if (!openWindow()) {
        if (m_options.headless) {
            return kExitFailure;
        }
        std::fprintf(stderr,
                     "%s: cannot open a window (%s); run '%s --headless' to play without one\n",
                     name, SDL_GetError(), name);
        return kExitNoDisplay;
    }

    Director* director = Director::getInstance();
    if (m_renderer && !m_renderer->isNull()) {
        director->setFrameSize(static_cast<float>(m_renderer->getOutputWidth()),
                               static_cast<float>(m_renderer->getOutputHeight()));
    } else {
        director->setFrameSize(static_cast<float>(getWindowSize().width),
                               static_cast<float>(getWindowSize().height));
    }

    if (!delegate.applicationDidFinishLaunching()) {
        return kExitFailure;
    }
    runLoop();
    return kExitOk;
}

bool Application::quitRequested()
{
    if (QuitSignals::requested()) {
        Director::getInstance()->end();
    }
    return Director::getInstance()->isEnded();
}

void Application::waitForTransfers()
{
    // Headless, a frame does not end while a request is on its way: its result is delivered at
    // the start of the next frame in every run, however long the network takes.
    PendingTransfers::waitUntilNone([] { return QuitSignals::requested(); });
}

void Application::runLoop()
{
    Director* director = Director::getInstance();
    const bool headless = m_options.headless;
    FrameClock clock = headless ? FrameClock::fixed() : FrameClock::real(kMaxFrameSeconds, [] {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    });
    uint64_t frames = 0;
    while (!quitRequested()) {
        pollEvents();
        if (quitRequested()) {
            break;
        }
        const double interval = director->getAnimationInterval();
        const float dt = clock.beginFrame(interval);
        m_frameNumber = frames + 1;
        if (m_frameHook) {
            m_frameHook(m_frameNumber);
            if (quitRequested()) {
                break;
            }
        }
        if (!director->isAnimating() && !headless) {
            // A window in the background draws nothing and waits for the next event.
            SDL_Delay(kBackgroundPollMilliseconds);
            continue;
        }
        if (headless) {
            waitForTransfers();
            if (quitRequested()) {
                break;
            }
        }
        ++frames;
        const bool lastFrame = m_options.frames && frames >= *m_options.frames;
        if (director->isAnimating()) {
            drawFrame(dt, lastFrame);
        } else {
            // A headless run in the background draws nothing but counts the frame, so a
            // scripted trip to the background still ends, and results are still delivered.
            MainThreadQueue::getInstance().runPending();
        }
        if (lastFrame) {
            break;
        }
        if (const double rest = clock.remainingInFrame(interval); rest > 0.0) {
            SDL_Delay(static_cast<uint32_t>(rest * 1000.0));
        }
    }
}

}  // namespace engine
