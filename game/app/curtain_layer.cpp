/*
 * Slides one picture across the window in answer to two custom events. init subscribes show and
 * hide; show makes the picture when there is none, and both find it again by its child name, so
 * the layer stores no pointer to it.
 */
#include "game/app/curtain_layer.hpp"

#include <cmath>

#include "engine/action/transform_actions.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/ui/image_view.hpp"

engine::RefPtr<CurtainLayer> CurtainLayer::create()
{
    return engine::makeRef<CurtainLayer>([](CurtainLayer& layer) { return layer.init(); });
}

bool CurtainLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    setPosition(director->getVisibleOrigin());
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    // Both listeners hold a plain `this`, which is why the destructor has to take them off.
    dispatcher->addCustomEventListener(kShowEvent, [this](engine::EventCustom* e) { show(e); });
    dispatcher->addCustomEventListener(kHideEvent, [this](engine::EventCustom* e) { hide(e); });
    return true;
}

CurtainLayer::~CurtainLayer()
{
    // With no director left there is no dispatcher to clear either.
    const engine::Director* director = engine::Director::peekInstance();
    if (engine::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr) {
        dispatcher->removeCustomEventListeners(kShowEvent);
        dispatcher->removeCustomEventListeners(kHideEvent);
    }
}

engine::Vec2 CurtainLayer::getClosedPosition()
{
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    return {std::trunc(visibleWidth), 0.0f};
}

engine::Node* CurtainLayer::getCurtain() const
{
    return getChildByName(kPictureName);
}

void CurtainLayer::show(engine::EventCustom* event)
{
    engine::Node* curtain = getCurtain();
    if (!curtain) {
        auto picture = engine::ImageView::create(kPictureFrame, engine::PictureKind::SpriteFrame);
        if (!picture) {
            // Nothing is kept from a failed try, so the next show tries again.
            return;
        }
        picture->setAnchorPoint({1.0f, 0.0f});
        picture->setPosition(getOpenPosition());
        addChild(picture, 0, kPictureName);
        curtain = picture.get();
    }
    curtain->stopAllActions();
    // Only the presence of user data counts; what it points to is not read.
    if (event && event->getUserData() != nullptr) {
        curtain->setPosition(getClosedPosition());
        return;
    }
    // The time is fixed whatever the distance: a close that starts halfway still takes 0.3 s, at
    // half the speed.
    curtain->runAction(engine::MoveTo::create(kCloseSeconds, getClosedPosition()));
}

void CurtainLayer::hide(engine::EventCustom* /*event*/)
{
    engine::Node* curtain = getCurtain();
    if (!curtain) {
        return;
    }
    curtain->stopAllActions();
    curtain->runAction(engine::MoveTo::create(kOpenSeconds, getOpenPosition()));
}
