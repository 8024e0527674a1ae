#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Text in a TrueType (or OpenType) font, laid out in lines and drawn from a texture that is
// rasterised again only after something changed (or the renderer's pixels per point did).
// Sizes are in design points. Anchor (0.5, 0.5).
//
// Layout: lines break at '\n'; with a wrap width, also where a line would grow wider than it,
// between words of Latin text and between any two characters of Japanese text (closing
// punctuation such as "、。」" stays with the character before it). The content size is the
// dimensions where given (width, height: 0 = as large as the text), else the text's size;
// the alignments place the text block inside it. An outline adds its width on every side.
// The text colour multiplies with getDisplayedColor(); its alpha with getDisplayedOpacity().
//
// A font file is looked up through FileUtils' search paths, then by its file name in the font
// directories; when neither has it the default font is used (logged once). The engine names no
// font of its own: the program sets both at start-up (Application, from its AppConfig).
class Label : public Node {
public:
    // The font of labels and widgets that name none; "" until the program sets one.
    static const std::string& getDefaultFontFile();
    static void setDefaultFontFile(const std::string& fontFile);
    // Folders where a font missing from the search paths is looked for by its file name.
    static void setFontDirectories(const std::vector<std::string>& directories);

    [[nodiscard]] static RefPtr<Label> create();
    [[nodiscard]] static RefPtr<Label> createWithTTF(
        const std::string& text, const std::string& fontFile, float fontSize, Size dimensions = {},
        TextHAlignment hAlignment = TextHAlignment::Left,
        TextVAlignment vAlignment = TextVAlignment::Top);

    [[nodiscard]] bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_fontFile; }
    void setFontSize(float points);
    float getFontSize() const { return m_fontSize; }
    // Wrap width and box height; 0 = unbounded.
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_dimensions; }
    void setWidth(float wrapWidth) { setDimensions({wrapWidth, m_dimensions.height}); }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_textColor; }
    // Outline width in points; 0 disables it.
    void enableOutline(Color4B color, float width);
    void disableOutline() { enableOutline(m_outlineColor, 0.0f); }
    float getOutlineWidth() const { return m_outlineWidth; }
    // Extra points between lines (negative pulls them together).
    void setLineSpacing(float points);
    float getLineSpacing() const { return m_lineSpacing; }

    // The lines after wrapping.
    const std::vector<std::string>& getLines() const { return m_lines; }
    size_t getLineCount() const { return m_lines.size(); }
    // The rasterised text (null before the first draw or without a renderer).
    Texture* getTexture() const { return m_texture.get(); }
    // How many times the text was rasterised (to check that unchanged labels are not redone).
    int getRasteriseCount() const { return m_rasteriseCount; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Label() = default;

private:
    void relayout();
    void rasterise(float pixelsPerPoint);

    std::string m_text;
    std::string m_fontFile = getDefaultFontFile();
    std::string m_fontPath;  // resolved
    float m_fontSize = 24.0f;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Color4B m_textColor{255, 255, 255, 255};
    Color4B m_outlineColor{0, 0, 0, 255};
    float m_outlineWidth = 0.0f;
    float m_lineSpacing = 0.0f;

    std::vector<std::string> m_lines;
    std::vector<float> m_lineWidths;  // points, without the outline
    float m_lineAdvance = 0.0f;       // points from one line's top to the next
    float m_fontHeight = 0.0f;        // points

    RefPtr<Texture> m_texture;
    bool m_textureDirty = true;
    float m_rasterScale = 0.0f;
    int m_rasteriseCount = 0;
};

}  // namespace engine
