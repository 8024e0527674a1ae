#pragma once

#include "engine/math/color.hpp"
#include "engine/scene/layer.hpp"

namespace engine {

// A layer filled with one colour. The colour's alpha is the layer's opacity; both cascade as
// for any node and are drawn as the displayed colour and opacity.
//
// Made without a size it covers the whole window: it keeps the win size as its content size but
// fills the visible rectangle (Director::getVisibleOrigin(), getVisibleSize()) of its own space,
// so at the origin, unscaled, it covers the window whatever the aspect ratio. Setting a content
// size makes it fill just its content box.
class LayerColor : public Layer {
public:
    [[nodiscard]] static RefPtr<LayerColor> create();  // transparent black
    [[nodiscard]] static RefPtr<LayerColor> create(Color4B color);
    [[nodiscard]] static RefPtr<LayerColor> create(Color4B color, float width, float height);

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithColor(Color4B color);
    [[nodiscard]] bool initWithColor(Color4B color, float width, float height);

    void setContentSize(Size size) override;
    // The rectangle filled, in this node's space.
    Rect getFillRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    LayerColor() = default;

private:
    bool m_fillsWindow = false;
};

}  // namespace engine
