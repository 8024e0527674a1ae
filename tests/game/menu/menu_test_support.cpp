/*
 * Puts menu screens into the app fixture's running scene and feeds them input through the
 * director's event dispatcher, the way the window does. Set-up comes first, because the screens
 * and helpers rely on its search paths, girls table, recorded analytics host and pinned date. Each
 * input helper runs a frame after its last event, so a test can check the outcome straight away.
 */
#include "tests/game/menu/menu_test_support.hpp"

#include <cstdlib>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/app/resource_paths.hpp"
#include "game/data/app_info.hpp"
#include "game/menu/main_layer.hpp"
#include "game/platform/analytics.hpp"
#include "game/save/local_date.hpp"
#include "game/save/ud_manager.hpp"

namespace menu_test {
namespace {

engine::EventDispatcher& events()
{
    return *engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

void MenuTest::SetUp()
{
    AppTest::SetUp();
    // Every folder the game searches, so the runner finds its part textures.
    ResourcePaths paths;
    paths.roots = {PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets"};
    engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
    // Needs the search paths set above. A failed ASSERT leaves SetUp here, so the host recording,
    // the date and the first release are then not set.
    ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    m_analytics = app_test::recordHostCalls(
        Analytics::kHelperClassPath,
        {{"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
         {"sendScreen", "(Ljava/lang/String;)V"}});
    setToday("2026-03-10");
    // As every start-up leaves it.
    UDManager::getInstance()->setReleaseStageFlag(1, 1, true);
}

void MenuTest::TearDown()
{
    // The environment belongs to the process, so a date left here would carry over into later
    // tests.
    unsetenv(LocalDate::kTodayVariable);
    AppTest::TearDown();
}

void MenuTest::setToday(const std::string& isoDate)
{
    // The 1 overwrites an existing value; without it a test could not move the date pinned by
    // SetUp.
    setenv(LocalDate::kTodayVariable, isoDate.c_str(), 1);
}

void MenuTest::release(int stageId, int lastSub)
{
    // Counts from 1, so a lastSub of 0 releases nothing.
    for (int sub = 1; sub <= lastSub; ++sub) {
        UDManager::getInstance()->setReleaseStageFlag(stageId, sub, true);
    }
}

MainLayer* MenuTest::openMainLayer()
{
    auto layer = MainLayer::create();
    EXPECT_TRUE(layer);
    // EXPECT_TRUE records the failure but does not return, so null needs its own exit.
    if (!layer) {
        return nullptr;
    }
    scene()->addChild(layer);
    runFrames(1);
    return layer.get();
}

void MenuTest::tap(engine::Vec2 p)
{
    events().touchesBegan(engine::EventDispatcher::kMouseTouchId, p);
    events().touchesEnded(engine::EventDispatcher::kMouseTouchId, p);
    runFrames(1);
}

void MenuTest::drag(engine::Vec2 from, engine::Vec2 to)
{
    constexpr int kSteps = 8;
    events().touchesBegan(engine::EventDispatcher::kMouseTouchId, from);
    for (int i = 1; i <= kSteps; ++i) {
        runFrames(1);
        // From (0,0) to (80,0) the moves land on 10, 20 and so on up to 80. Without the float
        // cast, i / kSteps would be 0 until the last step.
        events().touchesMoved(engine::EventDispatcher::kMouseTouchId,
                              from + (to - from) * (float(i) / kSteps));
    }
    events().touchesEnded(engine::EventDispatcher::kMouseTouchId, to);
    runFrames(1);
}

void MenuTest::key(engine::KeyCode code)
{
    events().keyPressed(code);
    events().keyReleased(code);
    runFrames(1);
}

void MenuTest::wheel(engine::Vec2 p, float notches)
{
    events().mouseScrolled(p, {0.0f, notches});
    runFrames(1);
}

engine::Vec2 MenuTest::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

std::vector<std::string> MenuTest::analyticsEvents() const
{
    std::vector<std::string> out;
    for (const auto& call : *m_analytics) {
        // The recorder also hears sendScreen, whose single argument would make args[1] to args[3]
        // out of range.
        if (call.method == "sendEvent") {
            out.push_back(call.args[0].asString() + "/" + call.args[1].asString() + "/" +
                          call.args[2].asString() + "/" + std::to_string(call.args[3].asInt()));
        }
    }
    return out;
}

}  // namespace menu_test
