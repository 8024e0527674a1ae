/*
 * Builds a dimmed overlay with a one-button dialog and, through resume(), takes it down again
 * before telling the owner.
 */
#include "game/app/pause_layer.hpp"

#include "engine/core/director.hpp"
#include "engine/scene/layer_color.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/custom_dialog.hpp"

engine::RefPtr<PauseLayer> PauseLayer::create(std::function<void()> onResume)
{
    return engine::makeRef<PauseLayer>(
        [&onResume](PauseLayer& layer) { return layer.init(std::move(onResume)); });
}

bool PauseLayer::init(std::function<void()> onResume)
{
    if (!Layer::init()) {
        return false;
    }
    m_onResume = std::move(onResume);

    // The dim covers the visible area whatever the window's shape.
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    auto dim = engine::LayerColor::create(kDimColor, visible.width, visible.height);
    dim->setPosition(director->getVisibleOrigin());
    addChild(dim);

    CustomDialog::Builder builder;
    builder.type = CustomDialog::kTypeOk;
    builder.okText = kResumeTitle;
    builder.callback = [this](CustomDialog::Result) { resume(); };
    auto dialog = builder.create();
    // Without the dialog there would be no button to resume with, so the whole layer fails to
    // initialise.
    if (!dialog) {
        return false;
    }
    dialog->show(this, kMessage);
    m_dialog = dialog.get();
    if (engine::Button* button = dialog->getOkButton()) {
        button->setInputButtonName(ControlBindings::kPauseButton);
    }
    return true;
}

void PauseLayer::resume()
{
    // A second press, or a direct call after the button, ends here.
    if (m_resumed) {
        return;
    }
    m_resumed = true;
    // Removal may drop the last other reference to the layer; this one keeps m_onResume alive
    // until the callback has returned.
    engine::RefPtr<PauseLayer> self(this);
    m_dialog = nullptr;  // goes with the layer
    removeFromParent();
    if (m_onResume) {
        m_onResume();
    }
}
