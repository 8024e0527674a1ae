/*
 * Hands the binding table to the engine and answers from that same table which keys pause.
 */
#include "game/app/control_bindings.hpp"

#include <string_view>

#include "engine/event/input_bindings.hpp"

void ControlBindings::install(engine::InputBindings& bindings)
{
    bindings.clearBindings();
    for (const Binding& b : kBindings) {
        bindings.addBinding(b.key, b.button);
    }
}

bool ControlBindings::isPauseKey(engine::KeyCode key)
{
    for (const Binding& b : kBindings) {
        // Through string_view the texts are compared, not the pointers.
        if (b.key == key && std::string_view(b.button) == kPauseButton) {
            return true;
        }
    }
    return false;
}
