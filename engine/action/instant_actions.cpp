/*
 * Actions whose whole effect happens in a single update call, whatever progress value is passed.
 * Each works on the target set when it was started, except CallFunc, which ignores it. Clones are
 * built from the creation arguments alone.
 */
#include "engine/action/instant_actions.hpp"

#include "engine/scene/node.hpp"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function)
{
    return RefPtr<CallFunc>::adopt(new CallFunc(std::move(function)));
}

RefPtr<Action> CallFunc::clone() const
{
    // The copy gets its own std::function: values captured by copy are duplicated, while captured
    // references and pointers still lead to the same objects.
    return create(m_function);
}

void CallFunc::update(float)
{
    // Calling an empty std::function would throw, so an action without one does nothing.
    if (m_function) {
        m_function();
    }
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function)
{
    return RefPtr<CallFuncN>::adopt(new CallFuncN(std::move(function)));
}

RefPtr<Action> CallFuncN::clone() const
{
    return create(m_function);
}

void CallFuncN::update(float)
{
    if (m_function) {
        m_function(getTarget());
    }
}

RefPtr<Show> Show::create()
{
    return RefPtr<Show>::adopt(new Show());
}

RefPtr<Action> Show::clone() const
{
    return create();
}

void Show::update(float)
{
    getTarget()->setVisible(true);
}

RefPtr<Hide> Hide::create()
{
    return RefPtr<Hide>::adopt(new Hide());
}

RefPtr<Action> Hide::clone() const
{
    return create();
}

void Hide::update(float)
{
    getTarget()->setVisible(false);
}

RefPtr<ToggleVisibility> ToggleVisibility::create()
{
    return RefPtr<ToggleVisibility>::adopt(new ToggleVisibility());
}

RefPtr<Action> ToggleVisibility::clone() const
{
    return create();
}

void ToggleVisibility::update(float)
{
    // Reads the state when it runs, so two runs in a row leave the visibility unchanged.
    getTarget()->setVisible(!getTarget()->isVisible());
}

RefPtr<Place> Place::create(Vec2 position)
{
    return RefPtr<Place>::adopt(new Place(position));
}

RefPtr<Action> Place::clone() const
{
    return create(m_position);
}

void Place::update(float)
{
    getTarget()->setPosition(m_position);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup)
{
    return RefPtr<RemoveSelf>::adopt(new RemoveSelf(cleanup));
}

RefPtr<Action> RemoveSelf::clone() const
{
    return create(m_cleanup);
}

void RemoveSelf::update(float)
{
    // Cleanup stops the target's actions, possibly including the one running this, so nothing here
    // uses the target afterwards.
    getTarget()->removeFromParentAndCleanup(m_cleanup);
}

}  // namespace engine
