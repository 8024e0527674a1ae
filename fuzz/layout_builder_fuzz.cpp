// Layout files built into node trees and timelines, shown for a few frames in a running
// scene: whatever a file that passed the parser names (missing pictures, fonts, frames, long or
// odd names), building, animating and visiting it must hold.
#include <filesystem>

#include "engine/core/director.hpp"
#include "engine/layout/layout_builder.hpp"
#include "engine/layout/layout_parser.hpp"
#include "engine/layout/timeline.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/label.hpp"
#include "engine/scene/scene.hpp"
#include "fuzz/fuzz_target.hpp"

namespace {

// Names are looked up in a folder that does not exist (none is made, so none is left behind),
// so that only absolute names reach real files.
engine::Scene* scene()
{
    static engine::RefPtr<engine::Scene> running = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / "plimbo-fuzz-layout-no-such-folder";
        engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
        // The game's font, as its entry configures it (fonts-mplus).
        engine::Label::setDefaultFontFile("/usr/share/fonts/opentype/mplus/Mplus2-Bold.otf");
        engine::RefPtr<engine::Scene> s = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(s);
        return s;
    }();
    return running.get();
}

}  // namespace

PLIMBO_FUZZ_TARGET(layout_builder)
{
    engine::Scene* running = scene();
    const auto document = engine::LayoutParser::parse(plimbo_fuzz::text(data, size));
    if (!document) {
        return;
    }
    engine::RefPtr<engine::Node> root = engine::LayoutBuilder::build(document->root);
    PLIMBO_FUZZ_CHECK(root);
    running->addChild(root);
    std::vector<engine::RefPtr<engine::Timeline>> timelines;
    for (const auto& timelineData : document->timelines) {
        engine::RefPtr<engine::Timeline> timeline = engine::Timeline::create(timelineData);
        PLIMBO_FUZZ_CHECK(timeline);
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
        for (const auto& range : timelineData->ranges) {
            timeline->play(range.name, false);
        }
        timelines.push_back(timeline);
    }
    for (int frame = 0; frame < 3; ++frame) {
        engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    }
    root->removeFromParentAndCleanup(true);
    engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
}
