#pragma once

#include <optional>

#include "game/bot/run_sight.hpp"

namespace engine {
class Node;
class Scene;
}  // namespace engine

// Reads what the window shows of a run, as a player sees it: the boy (where he is, how he moves,
// his stamina gauge and his tired picture) and the stage objects drawn inside the window. It
// reads the scene graph only (nodes, their physics bodies' boxes and categories, the gauge's
// bars); it never asks the run layer or the runners anything, and sees nothing off screen.
class RunView {
public:
    // The run layer of the running scene's game scene, or null when there is none.
    static engine::Node* findRunLayer(const engine::Scene& scene);
    // The HUD over it, or null.
    static engine::Node* findStatusLayer(const engine::Scene& scene);

    // What `runLayer` shows this frame; none when the boy is not in it. `live` is left false:
    // the caller knows the run's phase.
    [[nodiscard]] static std::optional<RunSight> look(const engine::Scene& scene,
                                                      const engine::Node& runLayer);
};
