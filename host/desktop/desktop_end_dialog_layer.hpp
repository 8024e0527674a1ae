#pragma once

#include <functional>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/layer.hpp"

namespace engine {
class Button;
}

namespace host {

// The desktop's closing dialog, standing in for the phone's system dialog: a dimmed screen, a
// panel asking "ゲームを終了しますか？" and two buttons, "キャンセル" (left) and "終了する"
// (right), drawn with the engine's widgets over whatever the game shows (the phone's rectangle ad
// has no desktop counterpart).
//
// Modal: every touch anywhere is taken by the dialog, and the back key released while it shows
// cancels it without reaching the game. Either answer removes the dialog first, then calls its
// callback once.
class DesktopEndDialogLayer : public engine::Layer {
public:
    static constexpr const char* kMessage = "ゲームを終了しますか？";
    static constexpr const char* kFinishTitle = "終了する";
    static constexpr const char* kCancelTitle = "キャンセル";
    // The node's name in the scene, and its z-order there: above every screen of the game.
    static constexpr const char* kNodeName = "desktop_end_dialog";
    static constexpr int kZOrder = 10000;
    // Design points.
    static constexpr float kPanelWidth = 640.0f;
    static constexpr float kPanelHeight = 300.0f;
    static constexpr float kButtonWidth = 250.0f;
    static constexpr float kButtonHeight = 76.0f;

    [[nodiscard]] static engine::RefPtr<DesktopEndDialogLayer> create(
        std::function<void()> onFinish, std::function<void()> onCancel);
    [[nodiscard]] bool init(std::function<void()> onFinish, std::function<void()> onCancel);

    engine::Button* getFinishButton() const { return m_finish; }
    engine::Button* getCancelButton() const { return m_cancel; }

    // What the two buttons do; also reachable directly.
    void finish();
    void cancel();

    DesktopEndDialogLayer() = default;

private:
    // The panel's picture (the game's stretchable dialog panel, else a bordered box), under the
    // panel's children.
    static bool addPanelFace(engine::Node& panel);
    static engine::RefPtr<engine::Button> makeButton(const char* title, bool primary, float x,
                                                     float y);
    void answer(const std::function<void()>& callback);

    std::function<void()> m_onFinish;
    std::function<void()> m_onCancel;
    engine::Button* m_finish = nullptr;  // children of the panel
    engine::Button* m_cancel = nullptr;
    bool m_answered = false;
};

}  // namespace host
