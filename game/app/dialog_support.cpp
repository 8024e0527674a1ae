/*
 * Gives modal dialogs their shared pieces: the button click sound, a barrier of touch and wheel
 * listeners tied to the dialog's node, and a centre point worked out from the director's visible
 * area.
 */
#include "game/app/dialog_support.hpp"

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_mouse.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/event/event_mouse.hpp"
#include "game/chara/sound_manager.hpp"

void playDialogClickSound()
{
    SoundManager::getInstance()->playSE(SoundManager::kSeBtnClick, kDialogClickVolume);
}

void swallowTouchesBelow(engine::Node& dialog)
{
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and only a claimed touch is swallowed; returning false
    // would let it go on to the listeners below.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(listener, &dialog);
    // The wheel too, so that no list or page below scrolls while the dialog is up.
    auto wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [](engine::EventMouse* event) { event->stopPropagation(); };
    events->addEventListenerWithSceneGraphPriority(wheel, &dialog);
}

engine::Vec2 visibleCentre()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // The origin counts because the visible area need not start at zero: an origin of (-100, 0)
    // with a size of 1336 x 640 gives (568, 320).
    return {origin.x + visible.width / 2, origin.y + visible.height / 2};
}
