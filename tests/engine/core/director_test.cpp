#include "engine/core/director.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/action_manager.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/scene/scene.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene that writes its lifecycle calls into a shared log.
class LoggedScene : public Scene {
public:
    static RefPtr<LoggedScene> create(const std::string& name, std::vector<std::string>* log)
    {
        return makeRef<LoggedScene>([&](LoggedScene& s) {
            s.setName(name);
            s.m_log = log;
            return s.init();
        });
    }
    void onEnter() override
    {
        Scene::onEnter();
        m_log->push_back(getName() + " enter");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        m_log->push_back(getName() + " finish");
    }
    void onExit() override
    {
        Scene::onExit();
        m_log->push_back(getName() + " exit");
    }

protected:
    ~LoggedScene() override { m_log->push_back(getName() + " released"); }

private:
    std::vector<std::string>* m_log = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ServiceRegistry::resetForTests<Director>(); }
    void TearDown() override { engine::ServiceRegistry::resetForTests<Director>(); }

    Director& director() { return *Director::getInstance(); }
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            director().drawScene(nullptr, kFrame);
        }
    }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, FixedHeightPolicyFillsTheHeightAndCentresTheDesignWidth)
{
    const struct {
        float frameW, frameH;
        float scale;
        float visibleW;
        float originX;
    } cases[] = {
        {1136, 640, 1.0f, 1136.0f, 0.0f},         {1920, 1080, 1.6875f, 1137.7778f, -0.8889f},
        {960, 720, 1.125f, 853.3333f, 141.3333f}, {2400, 1080, 1.6875f, 1422.2222f, -143.1111f},
        {568, 320, 0.5f, 1136.0f, 0.0f},
    };
    for (const auto& c : cases) {
        director().setDesignResolutionSize(1136, 640);
        director().setFrameSize(c.frameW, c.frameH);
        const std::string what =
            std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH));
        EXPECT_NEAR(director().getContentScaleFactor(), c.scale, 1e-4f) << what;
        EXPECT_NEAR(director().getVisibleSize().width, c.visibleW, 1e-3f) << what;
        EXPECT_FLOAT_EQ(director().getVisibleSize().height, 640.0f) << what;
        EXPECT_NEAR(director().getVisibleOrigin().x, c.originX, 1e-3f) << what;
        EXPECT_FLOAT_EQ(director().getVisibleOrigin().y, 0.0f) << what;
        EXPECT_EQ(director().getWinSize(), director().getVisibleSize()) << what;
        EXPECT_EQ(director().getFrameSize(), Size(c.frameW, c.frameH)) << what;
        // The visible rectangle spans the whole frame in pixels.
        EXPECT_NEAR(director().getVisibleSize().width * c.scale, c.frameW, 1e-2f) << what;
    }
}

TEST_F(DirectorTest, FitWidthPolicyBarsANarrowerFrameAndKeepsTheFixedHeightOtherwise)
{
    const struct {
        float frameW, frameH;
        float scale;
        Size visible;
        float originX;
        Rect viewport;  // frame pixels, origin top-left
    } cases[] = {
        // As wide as the design or wider: the fixed height, no bars.
        {1136, 640, 1.0f, {1136, 640}, 0.0f, {0, 0, 1136, 640}},
        {1920, 1080, 1.6875f, {1137.7778f, 640}, -0.8889f, {0, 0, 1920, 1080}},
        {2400, 1080, 1.6875f, {1422.2222f, 640}, -143.1111f, {0, 0, 2400, 1080}},
        // Narrower: the whole design width, bars above and below (the top one whole pixels).
        {800, 800, 0.7042254f, {1136, 640}, 0.0f, {0, 174, 800, 450.7042f}},
        {1024, 768, 0.9014084f, {1136, 640}, 0.0f, {0, 95, 1024, 576.9014f}},
        {1136, 641, 1.0f, {1136, 640}, 0.0f, {0, 0, 1136, 640}},
        {720, 1280, 0.6338028f, {1136, 640}, 0.0f, {0, 437, 720, 405.6338f}},
    };
    for (const auto& c : cases) {
        director().setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeightOrFitWidth);
        director().setFrameSize(c.frameW, c.frameH);
        const std::string what =
            std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH));
        EXPECT_NEAR(director().getContentScaleFactor(), c.scale, 1e-5f) << what;
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 1e-3f) << what;
        EXPECT_FLOAT_EQ(director().getVisibleSize().height, c.visible.height) << what;
        EXPECT_NEAR(director().getVisibleOrigin().x, c.originX, 1e-3f) << what;
        EXPECT_FLOAT_EQ(director().getVisibleOrigin().y, 0.0f) << what;
        const Rect v = director().getViewport();
        EXPECT_FLOAT_EQ(v.getMinX(), c.viewport.getMinX()) << what;
        EXPECT_FLOAT_EQ(v.getMinY(), c.viewport.getMinY()) << what;
        EXPECT_FLOAT_EQ(v.size.width, c.viewport.size.width) << what;
        EXPECT_NEAR(v.size.height, c.viewport.size.height, 1e-3f) << what;
        // The visible area fills the viewport exactly, and the viewport lies in the frame.
        EXPECT_NEAR(director().getVisibleSize().width * c.scale, v.size.width, 1e-2f) << what;
        EXPECT_NEAR(director().getVisibleSize().height * c.scale, v.size.height, 1e-2f) << what;
        EXPECT_LE(v.getMaxY(), c.frameH) << what;
    }
    // The engine's default policy never bars a frame.
    director().setDesignResolutionSize(1136, 640);
    director().setFrameSize(800, 800);
    EXPECT_EQ(director().getViewport(), Rect(0, 0, 800, 800));
    EXPECT_NEAR(director().getVisibleSize().width, 640.0f, 1e-3f);
}

TEST_F(DirectorTest, ScenesAreMadeAtTheWinSize)
{
    director().setDesignResolutionSize(1136, 640);
    director().setFrameSize(960, 720);
    RefPtr<Scene> s = Scene::create();
    EXPECT_NEAR(s->getContentSize().width, 853.3333f, 1e-3f);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 640.0f);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(DirectorTest, RunWithSceneEntersAtOnce)
{
    RefPtr<LoggedScene> a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a finish"}));
    EXPECT_EQ(director().getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, CrossFadeEntersTheNewSceneFirstAndReleasesTheOldAfterThirtyFrames)
{
    RefPtr<LoggedScene> a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    LoggedScene* oldScene = a.get();
    a = nullptr;  // the director owns it now
    RefPtr<LoggedScene> b = LoggedScene::create("b", &log);
    log.clear();

    director().replaceScene(b, 0.5f);
    EXPECT_TRUE(log.empty()) << "the change waits for the next frame";
    EXPECT_EQ(director().getRunningScene(), oldScene);

    std::vector<int> fade;
    for (int frame = 1; frame <= 29; ++frame) {
        runFrames(1);
        ASSERT_EQ(director().getOutgoingScene(), oldScene) << frame;
        fade.push_back(oldScene->getFadeOpacity());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b enter"}));
    EXPECT_EQ(director().getRunningScene(), b.get());
    EXPECT_TRUE(director().isInTransition());
    for (size_t i = 1; i < fade.size(); ++i) {
        EXPECT_LT(fade[i], fade[i - 1]) << "opacity falls every frame";
    }
    EXPECT_EQ(fade.front(), 246);  // 255 * 29/30 = 246.5, floored
    EXPECT_EQ(fade.back(), 8);     // 255 * 1/30 = 8.5

    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b enter", "a exit", "a released", "b finish"}));
    EXPECT_EQ(director().getOutgoingScene(), nullptr);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, ReplaceWithoutFadeSwapsInOneFrame)
{
    RefPtr<LoggedScene> a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    a = nullptr;
    log.clear();
    director().replaceScene(LoggedScene::create("b", &log), 0.0f);
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a released", "b enter", "b finish"}));
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, DuringTheFadeTheOutgoingSceneDrawsOnTopAndFaded)
{
    RefPtr<Scene> a = Scene::create();
    RefPtr<Node> oldChild = Node::create();
    a->addChild(oldChild);
    oldChild->setOpacity(128);
    director().runWithScene(a);
    RefPtr<Scene> b = Scene::create();
    RefPtr<Node> newChild = Node::create();
    b->addChild(newChild);
    director().replaceScene(b, 0.5f);
    runFrames(15);  // half way
    EXPECT_GT(oldChild->getDrawOrder(), newChild->getDrawOrder());
    EXPECT_EQ(a->getFadeOpacity(), 127);  // 255 * 15/30 = 127.5, floored
    EXPECT_EQ(oldChild->getDisplayedOpacity(), 128 * 127 / 255);
    EXPECT_EQ(newChild->getDisplayedOpacity(), 255);
}

TEST_F(DirectorTest, ANewChangeDuringAFadeFinishesThatFadeFirst)
{
    RefPtr<LoggedScene> a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    a = nullptr;
    director().replaceScene(LoggedScene::create("b", &log), 0.5f);
    runFrames(10);
    log.clear();
    director().replaceScene(LoggedScene::create("c", &log), 0.5f);
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a released", "b finish", "c enter"}));
    runFrames(29);
    EXPECT_EQ(log.back(), "c finish");
    EXPECT_EQ(director().getRunningScene()->getName(), "c");
}

TEST_F(DirectorTest, ASceneMayReplaceItselfFromItsOwnCallback)
{
    RefPtr<LoggedScene> a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    a->scheduleOnce([&](float) { director().replaceScene(LoggedScene::create("b", &log), 0.0f); },
                    0.1f, "leave");
    a = nullptr;
    log.clear();
    runFrames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a released", "b enter", "b finish"}));
}

TEST_F(DirectorTest, AFrameRunsQueuedWorkThenActionsThenSchedulesThenDraws)
{
    class DrawLogger : public Scene {
    public:
        void visit(Renderer* r, const AffineTransform& t) override
        {
            order->push_back("visit");
            Scene::visit(r, t);
        }
        std::vector<std::string>* order = nullptr;
    };
    std::vector<std::string> order;
    RefPtr<DrawLogger> s = makeRef<DrawLogger>([&](DrawLogger& d) {
        d.order = &order;
        return d.init();
    });
    director().runWithScene(s);
    s->schedule([&](float) { order.push_back("schedule"); }, "tick");
    s->runAction(CallFunc::create([&] { order.push_back("action"); }));
    MainThreadQueue::getInstance().post([&] { order.push_back("queue"); });
    runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "action", "schedule", "visit"}));
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

TEST_F(DirectorTest, WorkScheduledByQueuedTasksStartsWithTheNextFrame)
{
    RefPtr<Scene> s = Scene::create();
    director().runWithScene(s);
    int firedOnFrame = 0;
    MainThreadQueue::getInstance().post([&] {
        s->scheduleOnce([&](float) { firedOnFrame = int(director().getTotalFrames()); }, 0.5f,
                        "once");
    });
    runFrames(40);
    EXPECT_EQ(firedOnFrame, 31);
}

TEST_F(DirectorTest, ResetTearsDownTheRunningScene)
{
    RefPtr<LoggedScene> a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    RefPtr<Node> child = Node::create();
    a->addChild(child);
    child->schedule([](float) {}, "tick");
    a = nullptr;
    log.clear();
    engine::ServiceRegistry::resetForTests<Director>();
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a released"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(Director::peekInstance(), nullptr);
    EXPECT_EQ(director().getRunningScene(), nullptr);  // a fresh one
    EXPECT_FALSE(child->isScheduled("tick"));
}

}  // namespace
}  // namespace engine
