/*
 * Builds a still loading screen from a plain backdrop, a splash picture and a bar with its frame
 * and text. A picture that cannot be created is left out, and init still succeeds; only a failure
 * of the base scene makes it fail.
 */
#include "game/app/first_scene.hpp"

#include "engine/core/director.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/layer_color.hpp"

namespace {

constexpr const char* kSplashPicture = "splash.png";
constexpr const char* kLoadingFrame = "frame_loading.png";
constexpr const char* kLoadingBar = "bar_loading.png";
constexpr const char* kLoadingText = "text_loading.png";

}  // namespace

engine::RefPtr<FirstScene> FirstScene::create()
{
    return engine::makeRef<FirstScene>([](FirstScene& s) { return s.init(); });
}

bool FirstScene::init()
{
    if (!Scene::init()) {
        return false;
    }
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Vec2 centre{origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f};

    if (auto backdrop = engine::LayerColor::create({255, 236, 244, 255})) {
        addChild(backdrop, -1);
    }
    if (auto splash = engine::Sprite::create(kSplashPicture)) {
        // The picture is drawn for the design height; wider windows show the backdrop beside it.
        splash->setPosition(centre);
        // One factor, taken from the height alone, keeps the proportions: a visible height of 640
        // and a picture 1280 high give 0.5.
        splash->setScale(visible.height / splash->getContentSize().height);
        addChild(splash);
    }
    // Frame and bar share this point, 70 above the visible bottom, so the bar lies centred on its
    // frame. The text sits 44 higher, at 114, and z-orders 1 to 3 fix the stacking.
    const engine::Vec2 barPosition{centre.x, origin.y + 70.0f};
    if (auto frame = engine::Sprite::create(kLoadingFrame)) {
        frame->setPosition(barPosition);
        addChild(frame, 1);
    }
    if (auto bar = engine::Sprite::create(kLoadingBar)) {
        bar->setPosition(barPosition);
        addChild(bar, 2);
    }
    if (auto text = engine::Sprite::create(kLoadingText)) {
        text->setPosition({barPosition.x, barPosition.y + 44.0f});
        addChild(text, 3);
    }
    return true;
}
