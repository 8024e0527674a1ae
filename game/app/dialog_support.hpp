#pragma once

#include "engine/math/geometry.hpp"
#include "engine/scene/node.hpp"

// What every modal dialog does the same way.

// The click of a dialog button ("se_btn_click.mp3" at half volume), played when a touch goes down
// on it; silent while the saved sound switch is off.
constexpr float kDialogClickVolume = 0.5f;
void playDialogClickSound();

// Registers on `dialog` a one-by-one touch listener with scene-graph priority that claims and
// swallows every touch offered to it, so that while the dialog is up nothing drawn below it
// hears a touch (nor the mouse wheel); the dialog's own buttons, drawn above it, are offered
// touches first.
void swallowTouchesBelow(engine::Node& dialog);

// The middle of the visible area in world points: where dialogs centre themselves. The design
// space stays centred in windows of any width, so this is (568, 320) at every window size.
engine::Vec2 visibleCentre();
