/*
 * Gives each dialog test a freshly reset engine and lets it drive frames and touches by hand.
 * SetUp wipes the shared singletons, sets the search paths, runs a scene with one empty screen
 * node and registers an analytics host that writes into the fixture's list; TearDown drops the
 * scene and wipes again. The touch helpers talk straight to the director's dispatcher, while
 * drawFramesAndKeep runs the same director with a real renderer.
 */
#include "tests/game/app/dialog_test_support.hpp"

#include <optional>

#include "engine/base/service_registry.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/analytics.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/bridge/host_class.hpp"

namespace dialog_test {

engine::Image drawFramesAndKeep(engine::Renderer& renderer, int frames, const std::string& name)
{
    engine::Director* director = engine::Director::getInstance();
    std::optional<engine::Image> image;
    for (int i = 0; i < frames; ++i) {
        renderer.setViewFromDirector();
        renderer.beginFrame();
        director->drawScene(&renderer, 1.0f / 60.0f);
        if (i + 1 == frames) {
            // The picture must be taken after drawScene and before endFrame of the last frame:
            // with 3 frames that is i = 2. With 0 frames nothing is captured and the check after
            // the loop fails.
            EXPECT_TRUE(renderer.saveScreenshot(std::string(PLIMBO_BINARY_DIR) + "/test-output/" +
                                                name + ".png"));
            image = renderer.readPixels();
        }
        renderer.endFrame();
    }
    EXPECT_TRUE(image);
    return image.value_or(engine::Image{});
}

namespace {

class RecordingAnalytics : public host::HostClass {
public:
    explicit RecordingAnalytics(std::shared_ptr<std::vector<AnalyticsEvent>> events)
    {
        defineMethod("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                     [events](const host::ValueList& args) {
                         // The lambda holds its own share of the list, so the fixture and the host
                         // write to and read from the same events. The arguments arrive as
                         // category, action, label, value.
                         events->push_back({args[0].asString(), args[1].asString(),
                                            args[2].asString(), args[3].asInt()});
                         return host::Value();
                     });
    }
};

void resetEngine()
{
    engine::ServiceRegistry::resetForTests<engine::Director, engine::SpriteFrameCache,
                                           engine::TextureCache, engine::FileUtils>();
    engine::LayoutReader::purgeCache();
    engine::ServiceRegistry::resetForTests<AppInfo>();
    host::HostBridge::unregisterHostClass(Analytics::kHelperClassPath);
}

}  // namespace

std::string contentDir()
{
    return PLIMBO_CONTENT_DIR;
}

void DialogFixture::SetUp()
{
    resetEngine();
    // restart() runs SetUp again on the same fixture object, so events of the previous case would
    // otherwise still be in the list.
    m_analytics->clear();
    engine::FileUtils::getInstance()->setSearchPaths(
        {contentDir(), contentDir() + "/fonts", std::string(PLIMBO_SOURCE_DIR) + "/assets"});
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640);
    director->setFrameSize(1136, 640);
    m_scene = engine::Scene::create();
    auto screen = engine::Node::create();
    // A plain pointer is enough: the scene owns the node from addChild on, and TearDown clears the
    // pointer before it releases the scene.
    m_screen = screen.get();
    m_scene->addChild(screen);
    director->runWithScene(m_scene);
    host::HostBridge::registerHostClass(Analytics::kHelperClassPath,
                                        std::make_unique<RecordingAnalytics>(m_analytics));
    frame();
}

void DialogFixture::TearDown()
{
    m_screen = nullptr;
    m_scene = nullptr;
    resetEngine();
}

void DialogFixture::frame(int count)
{
    for (int i = 0; i < count; ++i) {
        engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    }
}

bool DialogFixture::down(engine::Vec2 p)
{
    return dispatcher().touchesBegan(engine::EventDispatcher::kMouseTouchId, p);
}

void DialogFixture::move(engine::Vec2 p)
{
    dispatcher().touchesMoved(engine::EventDispatcher::kMouseTouchId, p);
}

void DialogFixture::up(engine::Vec2 p)
{
    dispatcher().touchesEnded(engine::EventDispatcher::kMouseTouchId, p);
}

void DialogFixture::tap(engine::Vec2 p)
{
    down(p);
    up(p);
    frame();
}

engine::Vec2 DialogFixture::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

engine::Rect DialogFixture::worldBox(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace({0, 0});
    const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    // Built from two opposite corners, so scale and offsets of the parents are included, but the
    // box only fits a node that is not rotated.
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace dialog_test
