#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/ui/picture_loader.hpp"
#include "engine/ui/picture_node.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

// A picture as a widget: from a file or a sprite frame, drawn plainly or in nine slices. The
// content size is the picture's until a size is set from outside; then the picture stretches to
// it (keeping its corners with nine slices on). A missing picture draws nothing. Touch is off
// until enabled (then it reports touches like any widget).
class ImageView : public Widget {
public:
    [[nodiscard]] static RefPtr<ImageView> create();
    [[nodiscard]] static RefPtr<ImageView> create(const std::string& name,
                                                  PictureKind kind = PictureKind::File);
    [[nodiscard]] bool init() override;

    void loadTexture(const std::string& name, PictureKind kind = PictureKind::File);
    SpriteFrame* getSpriteFrame() const { return m_picture->getFrame(); }

    void setNineSliceEnabled(bool enabled);
    bool isNineSliceEnabled() const { return m_picture->isNineSliceEnabled(); }
    void setCapInsets(const Rect& insets) { m_picture->setCapInsets(insets); }
    const Rect& getCapInsets() const { return m_picture->getCapInsets(); }

    PictureNode* getPictureNode() const { return m_picture.get(); }

    ImageView() = default;

protected:
    void onSizeChanged() override;

private:
    void relayout();

    RefPtr<PictureNode> m_picture;
};

}  // namespace engine
