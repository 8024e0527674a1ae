#include "game/app/app_delegate.hpp"

#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/app/first_scene.hpp"
#include "game/app/resource_paths.hpp"

namespace {

constexpr float kDesignWidth = 1136.0f;
constexpr float kDesignHeight = 640.0f;
constexpr double kFrameInterval = 1.0 / 60.0;

}  // namespace

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director->setAnimationInterval(kFrameInterval);

    const ResourcePaths paths = ResourcePaths::locate(m_options.dataDir);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths(paths.roots);
    files->setWritablePath(paths.dataDir);

    auto scene = FirstScene::create();
    if (!scene) {
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}
