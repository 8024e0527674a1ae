#pragma once

#include <functional>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/scene/layer.hpp"

class CustomDialog;

// The pause of a run, laid over the run and its HUD by the game scene: the window dimmed and a
// message box saying the run is paused, whose one button resumes it. That button is the PAUSE
// input button (ControlBindings), so P and the gamepad's Start resume as a touch on it would.
// While it is up it swallows every touch and so every key that stands in for a button below it
// (DASH and JUMP press nothing).
//
// Resuming (the button, or resume()) removes the layer with clean-up first, then calls the
// callback once.
class PauseLayer : public engine::Layer {
public:
    static constexpr const char* kMessage = "ポーズ中\n\nつづける：P・STARTボタン\nゲーム終了：Esc";
    static constexpr const char* kResumeTitle = "つづける";
    static constexpr engine::Color4B kDimColor{0, 0, 0, 130};

    [[nodiscard]] static engine::RefPtr<PauseLayer> create(std::function<void()> onResume);
    [[nodiscard]] bool init(std::function<void()> onResume);

    CustomDialog* getDialog() const { return m_dialog; }
    void resume();

    PauseLayer() = default;

private:
    std::function<void()> m_onResume;
    CustomDialog* m_dialog = nullptr;  // a child while the layer is up
    bool m_resumed = false;
};
