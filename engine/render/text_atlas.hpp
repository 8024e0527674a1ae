#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A line of text drawn from a picture of glyphs: a strip of equal cells, item width x item
// height points each, read left to right and then row by row from the top. Character c shows
// cell (c - startChar); characters without a cell are skipped and take no room. Anchor
// (0.5, 0.5); content size = (drawn characters x item width, item height). Colour and opacity
// come from getDisplayedColor() and getDisplayedOpacity().
class TextAtlas : public Node {
public:
    [[nodiscard]] static RefPtr<TextAtlas> create(const std::string& text,
                                                  const std::string& charMapFile, int itemWidth,
                                                  int itemHeight, int startChar);
    [[nodiscard]] static RefPtr<TextAtlas> createWithTexture(const std::string& text,
                                                             Texture* charMap, int itemWidth,
                                                             int itemHeight, int startChar);

    [[nodiscard]] bool initWithTexture(const std::string& text, Texture* charMap, int itemWidth,
                                       int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    Texture* getTexture() const { return m_texture.get(); }
    int getGlyphCount() const;

    // Cell index of `c` in a strip of `glyphCount` cells starting at `startChar`, or -1.
    static int glyphIndex(unsigned char c, int startChar, int glyphCount);

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    TextAtlas() = default;

private:
    void updateContentSize();

    std::string m_text;
    RefPtr<Texture> m_texture;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
    BlendMode m_blend = BlendMode::Normal;
};

}  // namespace engine
