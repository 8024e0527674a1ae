/*
 * Draws a string through a TextAtlas child, which setProperty() replaces as a whole whenever the
 * strip changes. The child is null until setProperty() succeeds, so the other methods check for
 * it, while the text is stored here and can be read back either way. Changes to strip or text end
 * in relayout(), which sizes the widget to the child.
 */
#include "engine/ui/text_atlas_widget.hpp"

#include <SDL2/SDL.h>

namespace engine {

RefPtr<TextAtlasWidget> TextAtlasWidget::create()
{
    return makeRef<TextAtlasWidget>([](TextAtlasWidget& w) { return w.init(); });
}

RefPtr<TextAtlasWidget> TextAtlasWidget::create(const std::string& text,
                                                const std::string& charMapFile, int itemWidth,
                                                int itemHeight, int startChar)
{
    return makeRef<TextAtlasWidget>([&](TextAtlasWidget& w) {
        if (!w.init()) {
            return false;
        }
        w.setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
        return true;
    });
}

bool TextAtlasWidget::init()
{
    return Widget::init();
}

void TextAtlasWidget::setProperty(const std::string& text, const std::string& charMapFile,
                                  int itemWidth, int itemHeight, int startChar)
{
    // The old child has to leave the tree first, or both strips would be drawn.
    if (m_atlas) {
        m_atlas->removeFromParent();
        m_atlas = nullptr;
    }
    m_text = text;
    m_charMapFile = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    // A zero or negative cell size skips creation and ends in the log branch below, with m_atlas
    // null.
    if (itemWidth > 0 && itemHeight > 0) {
        m_atlas = TextAtlas::create(text, charMapFile, itemWidth, itemHeight, startChar);
    }
    if (m_atlas) {
        addChild(m_atlas);
    } else {
        SDL_Log("ui: cannot make a text atlas from %s (%d x %d)", charMapFile.c_str(), itemWidth,
                itemHeight);
    }
    relayout();
}

void TextAtlasWidget::setString(const std::string& text)
{
    m_text = text;
    if (m_atlas) {
        m_atlas->setString(text);
    }
    relayout();
}

void TextAtlasWidget::relayout()
{
    // Without an atlas the widget shrinks to an empty size.
    const Size size = m_atlas ? m_atlas->getContentSize() : Size();
    setContentSizeInternal(size);
    if (m_atlas) {
        m_atlas->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

}  // namespace engine
