#include "game/app/dialog_support.hpp"

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "game/chara/sound_manager.hpp"

void playDialogClickSound()
{
    SoundManager::getInstance()->playSE(SoundManager::kSeBtnClick, kDialogClickVolume);
}

void swallowTouchesBelow(engine::Node& dialog)
{
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, &dialog);
}

engine::Vec2 visibleCentre()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    return {origin.x + visible.width / 2, origin.y + visible.height / 2};
}
