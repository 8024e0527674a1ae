#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/render/label.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

// A line or block of TrueType text as a widget, in the M+ font unless told otherwise. The
// content size is the text's size, or the text area when one is set (width wraps, height 0 =
// as tall as the text); the alignments place the text inside the area. Setting the content size
// from outside sets the text area. Touch is off until enabled.
class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 24.0f;

    [[nodiscard]] static RefPtr<Text> create();
    [[nodiscard]] static RefPtr<Text> create(const std::string& text,
                                             const std::string& fontFile = {},
                                             float fontSize = kDefaultFontSize);
    [[nodiscard]] bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_label->getString(); }
    // Empty = the default M+ font.
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return m_label->getFontFile(); }
    void setFontSize(float points);
    float getFontSize() const { return m_label->getFontSize(); }
    // The text's own colour (white by default); the node colour still multiplies it.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_label->getTextColor(); }
    void setTextAreaSize(Size area);
    Size getTextAreaSize() const { return m_label->getDimensions(); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_label->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return m_label->getVerticalAlignment(); }
    void enableOutline(Color4B color, float width);

    Label* getLabel() const { return m_label.get(); }

    void setContentSize(Size size) override { setTextAreaSize(size); }

    Text() = default;

private:
    void relayout();

    RefPtr<Label> m_label;
};

}  // namespace engine
