/*
 * Draws a line of text as one quad per character, taking the cells from a grid in a texture. Both
 * create functions lead to initWithTexture, which stores the grid description before setString
 * measures the text. Measuring and drawing both go through glyphIndex and skip the same
 * characters, so the content size matches what is drawn. The grid is not cached: the number of
 * columns and cells is worked out from the texture whenever it is needed.
 */
#include "engine/render/text_atlas.hpp"

#include "engine/render/texture_cache.hpp"

namespace engine {

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMapFile,
                                    int itemWidth, int itemHeight, int startChar)
{
    Texture* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        return nullptr;
    }
    return createWithTexture(text, texture, itemWidth, itemHeight, startChar);
}

RefPtr<TextAtlas> TextAtlas::createWithTexture(const std::string& text, Texture* charMap,
                                               int itemWidth, int itemHeight, int startChar)
{
    return makeRef<TextAtlas>([&](TextAtlas& atlas) {
        return atlas.initWithTexture(text, charMap, itemWidth, itemHeight, startChar);
    });
}

bool TextAtlas::initWithTexture(const std::string& text, Texture* charMap, int itemWidth,
                                int itemHeight, int startChar)
{
    // The cell sizes must be positive because getGlyphCount and draw divide by them. Node::init
    // runs only once the arguments have passed.
    if (!charMap || itemWidth <= 0 || itemHeight <= 0 || !Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_texture = RefPtr<Texture>(charMap);
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    // Must come last: measuring the text reads the texture, cell size and start character set
    // above.
    setString(text);
    return true;
}

int TextAtlas::getGlyphCount() const
{
    if (!m_texture) {
        return 0;
    }
    // Whole cells only: a texture 100 wide with cells of 16 has 6 columns, and the remaining 4
    // pixels are ignored.
    const int columns = m_texture->getPixelsWide() / m_itemWidth;
    const int rows = m_texture->getPixelsHigh() / m_itemHeight;
    return columns * rows;
}

int TextAtlas::glyphIndex(unsigned char c, int startChar, int glyphCount)
{
    // With startChar 48 and 10 cells, '7' (55) gives cell 7, while ':' (58) gives 10 and so -1.
    const int index = int(c) - startChar;
    return index >= 0 && index < glyphCount ? index : -1;
}

void TextAtlas::setString(const std::string& text)
{
    m_text = text;
    updateContentSize();
}

void TextAtlas::updateContentSize()
{
    const int count = getGlyphCount();
    int drawn = 0;
    // Works byte by byte, unsigned so that bytes above 127 stay positive; a multi-byte UTF-8
    // character is looked up as several separate bytes.
    for (unsigned char c : m_text) {
        drawn += glyphIndex(c, m_startChar, count) >= 0;
    }
    setContentSize(Size(float(drawn * m_itemWidth), float(m_itemHeight)));
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const uint8_t opacity = getDisplayedOpacity();
    if (!m_texture || opacity == 0) {
        return;
    }
    const Color4B color(getDisplayedColor(), opacity);
    const int count = getGlyphCount();
    const int columns = m_texture->getPixelsWide() / m_itemWidth;
    const float texW = float(m_texture->getPixelsWide());
    const float texH = float(m_texture->getPixelsHigh());
    const float w = float(m_itemWidth), h = float(m_itemHeight);
    float x = 0.0f;
    for (unsigned char c : m_text) {
        const int index = glyphIndex(c, m_startChar, count);
        if (index < 0) {
            continue;
        }
        // A texture narrower than a cell has no cells, so every character was skipped above and
        // columns is not zero here.
        const int column = index % columns, row = index / columns;
        // Index 13 in a 160x32 texture with 16x16 cells is column 3, row 1: u runs from 0.3 to 0.4
        // and v from 0.5 to 1.
        const float u0 = float(column) * w / texW;
        const float v0 = float(row) * h / texH;
        const float u1 = u0 + w / texW, v1 = v0 + h / texH;
        Quad quad;
        // Node y points up and texture v points down, so the bottom corners take the larger v1.
        quad.bottomLeft = {nodeToWorld.apply({x, 0.0f}), {u0, v1}, color};
        quad.bottomRight = {nodeToWorld.apply({x + w, 0.0f}), {u1, v1}, color};
        quad.topLeft = {nodeToWorld.apply({x, h}), {u0, v0}, color};
        quad.topRight = {nodeToWorld.apply({x + w, h}), {u1, v0}, color};
        renderer.drawQuad(m_texture.get(), quad, m_blend);
        x += w;
    }
}

}  // namespace engine
