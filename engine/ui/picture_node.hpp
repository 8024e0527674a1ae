#pragma once

#include "engine/base/ref_ptr.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// One picture drawn over a box: plainly (scaled to the box) or cut in nine slices (corners
// kept, edges and centre stretched). The widgets that show pictures draw through one of these.
// Anchor (0.5, 0.5); content size = the box size, or the picture's own size when no box is set.
// With no frame it draws nothing. Colour and opacity cascade from its parent as usual.
class PictureNode : public Node {
public:
    [[nodiscard]] static RefPtr<PictureNode> create();
    [[nodiscard]] bool init() override;

    // Null clears the picture.
    void setFrame(RefPtr<SpriteFrame> frame);
    SpriteFrame* getFrame() const { return m_frame.get(); }
    void setNineSliceEnabled(bool enabled);
    bool isNineSliceEnabled() const { return m_nineSlice; }
    // The centre cell in picture pixels, origin bottom-left (see NineSliceSprite); empty = the
    // middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // (0, 0) = the picture's own size.
    void setBoxSize(Size box);
    Size getBoxSize() const { return m_box; }
    // The picture's own size: untrimmed, or the frame's rectangle when cut in nine slices.
    Size getPictureSize() const;

    // The node drawing the picture now (a Sprite, or a NineSliceSprite when cut in slices).
    Node* getRenderer() const;

    PictureNode() = default;

private:
    void relayout();

    RefPtr<SpriteFrame> m_frame;
    RefPtr<Sprite> m_sprite;
    RefPtr<NineSliceSprite> m_nine;  // made when first needed
    bool m_nineSlice = false;
    Rect m_capInsets;
    Size m_box;
};

}  // namespace engine
