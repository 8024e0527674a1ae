#include "engine/core/director.hpp"

#include <cmath>
#include <utility>

#include "engine/action/action_manager.hpp"
#include "engine/base/assert.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/scene/scene.hpp"

namespace engine {

namespace {

// Slack when comparing the fade's accumulated time with its duration (seconds).
constexpr double kFadeEpsilon = 1e-5;

void pauseListenersOfSubtree(EventDispatcher& dispatcher, Node& node)
{
    dispatcher.pauseEventListenersForTarget(&node);
    for (const auto& child : node.getChildren()) {
        pauseListenersOfSubtree(dispatcher, *child);
    }
}

}  // namespace

struct Director::Services {
    std::unique_ptr<Scheduler> scheduler = std::make_unique<Scheduler>();
    std::unique_ptr<ActionManager> actionManager = std::make_unique<ActionManager>();
    std::unique_ptr<EventDispatcher> eventDispatcher = std::make_unique<EventDispatcher>();
};

Director* Director::getInstance()
{
    return &ServiceRegistry::get<Director>();
}

Director* Director::peekInstance()
{
    return ServiceRegistry::peek<Director>();
}

void Director::destroyInstance()
{
    ServiceRegistry::destroy<Director>();
}

// The scheduler, the action manager and the event dispatcher must not reach the director while
// they are made: it is not known to the registry until its constructor is done.
Director::Director() : m_services(std::make_unique<Services>())
{
    updateScreenMapping();
}

// The registry still hands this director out while it goes, so the nodes released here find it,
// with null services once those are gone.
Director::~Director()
{
    m_pendingScene = nullptr;
    m_hasPendingScene = false;
    for (RefPtr<Scene>* slot : {&m_outgoingScene, &m_runningScene}) {
        RefPtr<Scene> scene = std::move(*slot);
        *slot = nullptr;
        if (scene) {
            if (scene->isRunning()) {
                scene->onExit();
            }
            scene->cleanup();
        }
    }
    // Each service is detached before it is destroyed: what it releases may reach the director
    // from a destructor and must find null rather than a half-destroyed service. Actions go
    // first, as they hold nodes whose destructors unschedule and remove listeners.
    auto actions = std::move(m_services->actionManager);
    actions.reset();
    auto scheduler = std::move(m_services->scheduler);
    scheduler.reset();
    auto dispatcher = std::move(m_services->eventDispatcher);
    dispatcher.reset();
}

Scheduler* Director::getScheduler() const
{
    return m_services ? m_services->scheduler.get() : nullptr;
}

ActionManager* Director::getActionManager() const
{
    return m_services ? m_services->actionManager.get() : nullptr;
}

EventDispatcher* Director::getEventDispatcher() const
{
    return m_services ? m_services->eventDispatcher.get() : nullptr;
}

// --- scenes

void Director::runWithScene(RefPtr<Scene> scene)
{
    ENGINE_ASSERT(scene, "runWithScene of null");
    ENGINE_ASSERT(!m_runningScene, "runWithScene while a scene runs; use replaceScene");
    startScene(scene, 0.0f);
}

void Director::replaceScene(RefPtr<Scene> scene, float crossFadeSeconds)
{
    ENGINE_ASSERT(scene, "replaceScene with null");
    if (!m_runningScene) {
        startScene(scene, 0.0f);
        return;
    }
    m_pendingScene = std::move(scene);
    m_pendingFade = crossFadeSeconds;
    m_hasPendingScene = true;
}

Scene* Director::getRunningScene() const
{
    return m_runningScene.get();
}

Scene* Director::getOutgoingScene() const
{
    return m_outgoingScene.get();
}

bool Director::isInTransition() const
{
    return static_cast<bool>(m_outgoingScene);
}

void Director::applyPendingScene()
{
    if (!m_hasPendingScene) {
        return;
    }
    RefPtr<Scene> incoming = std::move(m_pendingScene);
    m_pendingScene = nullptr;
    m_hasPendingScene = false;
    if (incoming && incoming != m_runningScene) {
        startScene(incoming, m_pendingFade);
    }
}

void Director::startScene(Scene* incomingScene, float crossFadeSeconds)
{
    RefPtr<Scene> incoming(incomingScene);
    if (m_outgoingScene) {
        finishFade();  // a new change cuts the running fade short
    }
    RefPtr<Scene> outgoing = std::move(m_runningScene);
    m_runningScene = incoming;
    if (!outgoing || crossFadeSeconds <= 0.0f) {
        if (outgoing) {
            outgoing->onExit();
            outgoing->cleanup();
            outgoing = nullptr;
        }
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
        return;
    }
    m_outgoingScene = outgoing;
    m_fadeDuration = crossFadeSeconds;
    m_fadeElapsed = 0.0;
    outgoing->setFadeOpacity(255);
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        pauseListenersOfSubtree(*dispatcher, *outgoing);
    }
    incoming->onEnter();
}

void Director::finishFade()
{
    RefPtr<Scene> outgoing = std::move(m_outgoingScene);
    m_outgoingScene = nullptr;
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->setFadeOpacity(255);
    }
    outgoing = nullptr;
    if (m_runningScene) {
        m_runningScene->onEnterTransitionDidFinish();
    }
}

// --- screen mapping

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    ENGINE_ASSERT(width > 0.0f && height > 0.0f, "design resolution must be positive");
    m_designSize = {width, height};
    m_policy = policy;
    updateScreenMapping();
}

void Director::setFrameSize(float pixelsWide, float pixelsHigh)
{
    ENGINE_ASSERT(pixelsWide > 0.0f && pixelsHigh > 0.0f, "frame size must be positive");
    m_frameSize = {pixelsWide, pixelsHigh};
    updateScreenMapping();
}

void Director::updateScreenMapping()
{
    // Compared as products, so that a frame of exactly the design's shape keeps the fixed height.
    const bool narrower =
        m_frameSize.width * m_designSize.height < m_designSize.width * m_frameSize.height;
    if (m_policy == ResolutionPolicy::FixedHeightOrFitWidth && narrower) {
        m_contentScaleFactor = m_frameSize.width / m_designSize.width;
        m_visibleSize = m_designSize;
        m_visibleOrigin = {0.0f, 0.0f};
        const float height = m_designSize.height * m_contentScaleFactor;
        // The top bar takes whole pixels, so the picture's edge never falls inside a pixel row.
        const float bar = std::floor((m_frameSize.height - height) * 0.5f);
        m_viewport = {0.0f, bar, m_frameSize.width, height};
        return;
    }
    m_contentScaleFactor = m_frameSize.height / m_designSize.height;
    const float visibleWidth = m_designSize.height * m_frameSize.width / m_frameSize.height;
    m_visibleSize = {visibleWidth, m_designSize.height};
    m_visibleOrigin = {(m_designSize.width - visibleWidth) * 0.5f, 0.0f};
    m_viewport = {0.0f, 0.0f, m_frameSize.width, m_frameSize.height};
}

// --- frames

void Director::drawScene(Renderer* renderer, float dt)
{
    m_deltaTime = dt;
    ++m_totalFrames;
    Scheduler* scheduler = getScheduler();
    // From here on, new schedules wait for the next frame.
    scheduler->beginFrame();
    MainThreadQueue::getInstance().runPending();
    getActionManager()->update(dt);
    scheduler->update(dt);

    applyPendingScene();
    if (m_outgoingScene) {
        m_fadeElapsed += dt;
        if (m_fadeElapsed + kFadeEpsilon >= m_fadeDuration) {
            finishFade();
        } else {
            // Floored with a little slack, so that float sums of frame times land on the
            // intended step: frame k of a 30-frame fade shows 255 * (30 - k) / 30.
            const double shown = 255.0 * (1.0 - m_fadeElapsed / m_fadeDuration);
            m_outgoingScene->setFadeOpacity(static_cast<uint8_t>(std::floor(shown + 1e-3)));
        }
    }

    // Retained: a draw may replace the scene.
    const RefPtr<Scene> running = m_runningScene;
    const RefPtr<Scene> outgoing = m_outgoingScene;
    if (running) {
        running->visit(renderer, AffineTransform::identity());
    }
    if (outgoing) {
        outgoing->visit(renderer, AffineTransform::identity());
    }
}

}  // namespace engine
