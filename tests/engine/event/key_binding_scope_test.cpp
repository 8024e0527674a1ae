/*
 * Checks that a KeyBindingScope lends keys to other buttons for a while and gives each key its
 * earlier buttons back, either on release() or at the end of its block. The tests compare the
 * binding table before, during and after the loan.
 */
#include "engine/event/key_binding_scope.hpp"

#include <gtest/gtest.h>

#include "engine/event/input_bindings.hpp"

namespace engine {
namespace {

TEST(KeyBindingScope, GivesEveryKeyBackWhatItDroveBefore)
{
    InputBindings bindings;
    bindings.bind(KeyCode::Right, "DASH");
    bindings.bind(KeyCode::Space, "JUMP");
    {
        KeyBindingScope menu;
        menu.bind(bindings, KeyCode::Right, "PAGE_RIGHT");
        menu.bind(bindings, KeyCode::Enter, "START");
        // The scope must keep what Enter drove before its first bind, which was nothing; saving
        // START here would leave Enter bound after the block.
        menu.bind(bindings, KeyCode::Enter, "START_AGAIN");  // bound twice: still restored
        EXPECT_TRUE(menu.isHolding());
        EXPECT_EQ(bindings.getButtonForKey(KeyCode::Right), "PAGE_RIGHT");
        EXPECT_EQ(bindings.getButtonForKey(KeyCode::Enter), "START_AGAIN");
        EXPECT_EQ(bindings.getButtonForKey(KeyCode::Space), "JUMP") << "not the scope's key";
    }
    // The scope's destructor has run by now, without a call to release().
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Right), "DASH");
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Enter), std::nullopt);
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Space), "JUMP");

    // A key of several buttons gets all of them back, in their order.
    bindings.bind(KeyCode::Space, "OK");
    bindings.addBinding(KeyCode::Space, "JUMP");
    {
        KeyBindingScope menu;
        menu.bind(bindings, KeyCode::Space, "START");
        EXPECT_EQ(bindings.getButtonsForKey(KeyCode::Space), std::vector<std::string>{"START"});
    }
    EXPECT_EQ(bindings.getButtonsForKey(KeyCode::Space), (std::vector<std::string>{"OK", "JUMP"}));
}

TEST(KeyBindingScope, ReleasesOnceAndCanBindAgain)
{
    InputBindings bindings;
    // Declared after bindings and so destroyed before it, since a scope that still holds keys
    // writes to the table when it ends.
    KeyBindingScope scope;
    scope.bind(bindings, KeyCode::Left, "PAGE_LEFT");
    scope.release();
    EXPECT_FALSE(scope.isHolding());
    // What others bind after the release is theirs; a second release leaves it.
    bindings.bind(KeyCode::Left, "TURN");
    scope.release();
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Left), "TURN");
    // Binding again after a release saves the key's state afresh, so TURN comes back and not the
    // unbound state saved the first time.
    scope.bind(bindings, KeyCode::Left, "PAGE_LEFT");
    scope.release();
    EXPECT_EQ(bindings.getButtonForKey(KeyCode::Left), "TURN");
}

}  // namespace
}  // namespace engine
