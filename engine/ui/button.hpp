#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/ui/picture_loader.hpp"
#include "engine/ui/picture_node.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

// A pressable picture with an optional title.
//
// Pictures: normal, pressed and disabled, each from a file or a sprite frame; a missing pressed
// or disabled picture falls back to the normal one, and a missing normal picture draws nothing
// (the button still works). The look follows Widget::getLook(). The content size is the normal
// picture's size until a size is set from outside; then the pictures stretch to it, plainly or,
// with nine slices on, keeping their corners.
//
// Press zoom: while a touch holds the button down inside it, the face (pictures and title)
// grows by the zoom scale (0.1 = 10 % larger) around the button's centre and returns to its
// size when the touch leaves or ends. The content box, and so the hit test, does not grow.
//
// Touch is enabled on a new button; a click needs a touch that goes down and comes up inside.
class Button : public Widget {
public:
    static constexpr float kDefaultZoomScale = 0.1f;
    static constexpr float kDefaultTitleFontSize = 24.0f;

    [[nodiscard]] static RefPtr<Button> create();
    [[nodiscard]] static RefPtr<Button> create(const std::string& normal,
                                               const std::string& pressed = {},
                                               const std::string& disabled = {},
                                               PictureKind kind = PictureKind::File);
    [[nodiscard]] bool init() override;

    // Empty names clear that picture.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, PictureKind kind = PictureKind::File);
    void loadTextureNormal(const std::string& name, PictureKind kind = PictureKind::File);
    void loadTexturePressed(const std::string& name, PictureKind kind = PictureKind::File);
    void loadTextureDisabled(const std::string& name, PictureKind kind = PictureKind::File);
    SpriteFrame* getNormalFrame() const { return m_frames[0].get(); }
    SpriteFrame* getPressedFrame() const { return m_frames[1].get(); }
    SpriteFrame* getDisabledFrame() const { return m_frames[2].get(); }
    // The picture drawn now.
    SpriteFrame* getShownFrame() const { return m_face->getFrame(); }

    void setNineSliceEnabled(bool enabled);
    bool isNineSliceEnabled() const { return m_face->isNineSliceEnabled(); }
    void setCapInsets(const Rect& insets) { m_face->setCapInsets(insets); }
    const Rect& getCapInsets() const { return m_face->getCapInsets(); }

    void setPressZoomEnabled(bool enabled);
    bool isPressZoomEnabled() const { return m_zoomEnabled; }
    void setZoomScale(float extra);
    float getZoomScale() const { return m_zoomScale; }

    // --- title (in the M+ font unless told otherwise, white, centred on the button)
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    const std::string& getTitleFontName() const;
    void setTitleFontSize(float points);
    float getTitleFontSize() const;
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const;
    Label* getTitleLabel() const { return m_title.get(); }

    // The node that zooms: the pictures and the title.
    Node* getFaceNode() const { return m_faceRoot.get(); }

    Button() = default;

protected:
    void onPressStateChanged() override;
    void onSizeChanged() override;

private:
    void loadFrame(int index, const std::string& name, PictureKind kind);
    void relayout();

    RefPtr<SpriteFrame> m_frames[3];  // normal, pressed, disabled
    RefPtr<Node> m_faceRoot;          // zooms; holds the picture and the title
    RefPtr<PictureNode> m_face;
    RefPtr<Label> m_title;
    bool m_zoomEnabled = false;
    float m_zoomScale = kDefaultZoomScale;
};

}  // namespace engine
