#pragma once

// Every action of the engine, for code that builds action sequences.
#include "engine/action/action.hpp"
#include "engine/action/action_manager.hpp"
#include "engine/action/animate.hpp"
#include "engine/action/animation.hpp"
#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/ease_actions.hpp"
#include "engine/action/follow.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
