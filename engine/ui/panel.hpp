#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/ui/picture_loader.hpp"
#include "engine/ui/picture_node.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

// A widget that holds others: a box (content size chosen from outside) with an optional
// background colour and an optional background picture stretched over it (nine slices by
// default), which can clip what it and its children draw to its box. Touch off until enabled.
// Anchor (0, 0).
//
// Drawing order: background colour, background picture, then the children in z order (negative
// z included). With clipping on, children (and touches on child widgets) outside the box are cut
// off; the clip is the box's axis-aligned bounds on screen.
class Panel : public Widget {
public:
    [[nodiscard]] static RefPtr<Panel> create();
    [[nodiscard]] static RefPtr<Panel> create(Size size);
    [[nodiscard]] bool init() override;

    // Alpha 0 (the default) draws no colour.
    void setBackgroundColor(Color4B color) { m_backgroundColor = color; }
    Color4B getBackgroundColor() const { return m_backgroundColor; }
    // An empty name removes the picture.
    void setBackgroundPicture(const std::string& name, PictureKind kind = PictureKind::File,
                              bool nineSlice = true, const Rect& capInsets = {});
    // Null until a picture is set.
    PictureNode* getBackgroundPicture() const { return m_background.get(); }

    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }
    bool clipsChildren() const override { return m_clipping; }

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

    Panel() = default;

protected:
    void onSizeChanged() override;
    // Draws the background colour; called by visit before anything of the subtree.
    void drawBackground(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Drawn after the subtree, still inside the clip (a scroll bar).
    virtual void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld);

private:
    Color4B m_backgroundColor{0, 0, 0, 0};
    RefPtr<PictureNode> m_background;
    bool m_clipping = false;
};

}  // namespace engine
