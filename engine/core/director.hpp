#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

class ActionManager;    // engine/action/action_manager.hpp
class EventDispatcher;  // engine/event/event_dispatcher.hpp
class Renderer;         // engine/render/renderer.hpp
class Scene;            // engine/scene/scene.hpp
class Scheduler;        // engine/core/scheduler.hpp

// The process-wide owner of the running scene, the scheduler, the action manager and the event
// dispatcher, and of the mapping between the design resolution and the window.
//
// Screen mapping (ResolutionPolicy below). Fixed height: the design height fills the frame;
// the visible width follows the frame's aspect ratio, visibleWidth = designHeight * frameW /
// frameH, and the design width is centred in it: visible origin = ((designWidth -
// visibleWidth) / 2, 0). The win size is the visible size. One design point is
// getContentScaleFactor() pixels. The viewport is the part of the frame the visible area is
// drawn into: the whole frame, except for a frame narrower than the design under
// FixedHeightOrFitWidth, where it is a band across the middle with bars above and below.
//
// Scene changes: runWithScene() starts the first scene at once. replaceScene() takes effect in
// the next drawScene(), after the updates (so a scene may replace itself from its callbacks);
// with a cross-fade the incoming scene enters at once and is drawn beneath the outgoing one,
// whose opacity falls from 255 to 0 over the fade; the outgoing scene's listeners are paused
// during the fade, and it exits and is released when the fade ends, which is also when the
// incoming scene gets onEnterTransitionDidFinish().
// How the design resolution meets a frame of another aspect ratio.
enum class ResolutionPolicy {
    // The design height always fills the frame: a wider frame shows more on the sides, a
    // narrower one cuts the sides of the design width off.
    FixedHeight,
    // Fixed height while the frame is at least as wide as the design (in aspect ratio); a
    // narrower frame shows the whole design width and nothing more, scaled to the frame's
    // width, centred vertically between two bars of the clear colour.
    FixedHeightOrFitWidth,
};

class Director {
public:
    // Points, until the program sets its design resolution.
    static constexpr float kDefaultDesignWidth = 960.0f;
    static constexpr float kDefaultDesignHeight = 540.0f;

    // A service of the registry (engine/base/service_registry.hpp), made on first use.
    static Director* getInstance();
    // The instance if one exists, without making one (for destructors at teardown).
    static Director* peekInstance();
    // Tears down the scenes (exit and cleanup), actions, schedules and listeners and forgets the
    // instance; the next getInstance() makes a fresh one. The program calls it when its main loop
    // ends, before the other services go, so that the scene's nodes still find them as they go.
    static void destroyInstance();

    // Null only while the director is being torn down.
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // --- scenes (the director retains the scenes it runs)
    void runWithScene(RefPtr<Scene> scene);
    // crossFadeSeconds 0 = immediate. With no running scene it acts as runWithScene. A second
    // call before the change happens wins; a change during a fade ends that fade first.
    void replaceScene(RefPtr<Scene> scene, float crossFadeSeconds = 0.5f);
    // The scene shown (the incoming one during a cross-fade); null before runWithScene.
    Scene* getRunningScene() const;
    // The scene fading out, or null.
    Scene* getOutgoingScene() const;
    bool isInTransition() const;

    // --- screen mapping
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::FixedHeight);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // Window size in pixels.
    void setFrameSize(float pixelsWide, float pixelsHigh);
    Size getFrameSize() const { return m_frameSize; }
    // (visible width, design height).
    Size getWinSize() const { return m_visibleSize; }
    Size getVisibleSize() const { return m_visibleSize; }
    Vec2 getVisibleOrigin() const { return m_visibleOrigin; }
    // Pixels per design point.
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    // Where the visible area lands in the frame: pixels, origin at the frame's top-left, y
    // down (as windows count). The whole frame unless the policy adds bars.
    Rect getViewport() const { return m_viewport; }

    // --- frames
    // Seconds per frame the main loop aims at; 1/60 by default.
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    // One frame of dt seconds: runs the main-thread queue, the actions, the scheduler, a pending
    // scene change, the cross-fade, and visits the scenes. renderer may be null (no drawing;
    // transforms and draw order are still computed).
    void drawScene(Renderer* renderer, float dt);
    // The dt of the last drawScene.
    float getDeltaTime() const { return m_deltaTime; }
    uint64_t getTotalFrames() const { return m_totalFrames; }
    // The main loop stops calling drawScene while the animation is stopped (in the background).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Asks the main loop to finish.
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    friend class ServiceRegistry;
    Director();
    ~Director();

    void updateScreenMapping();
    void applyPendingScene();
    void startScene(Scene* incoming, float crossFadeSeconds);
    void finishFade();

    struct Services;
    std::unique_ptr<Services> m_services;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_outgoingScene;
    RefPtr<Scene> m_pendingScene;
    float m_pendingFade = 0.0f;
    bool m_hasPendingScene = false;
    double m_fadeDuration = 0.0;
    double m_fadeElapsed = 0.0;

    Size m_designSize{kDefaultDesignWidth, kDefaultDesignHeight};
    Size m_frameSize{kDefaultDesignWidth, kDefaultDesignHeight};
    Size m_visibleSize{kDefaultDesignWidth, kDefaultDesignHeight};
    Vec2 m_visibleOrigin;
    float m_contentScaleFactor = 1.0f;
    ResolutionPolicy m_policy = ResolutionPolicy::FixedHeight;
    Rect m_viewport{0.0f, 0.0f, kDefaultDesignWidth, kDefaultDesignHeight};

    double m_animationInterval = 1.0 / 60.0;
    float m_deltaTime = 0.0f;
    uint64_t m_totalFrames = 0;
    bool m_animating = true;
    bool m_ended = false;
};

}  // namespace engine
