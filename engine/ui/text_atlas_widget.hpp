#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/text_atlas.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

// Digits (and the few other glyphs a strip holds) drawn from a picture of equal cells, as a
// widget: see TextAtlas for how characters map to cells. The content size is the drawn text's.
// A strip that cannot be loaded draws nothing but keeps the text. Touch is off until enabled.
class TextAtlasWidget : public Widget {
public:
    [[nodiscard]] static RefPtr<TextAtlasWidget> create();
    // itemWidth x itemHeight: one cell in points; startChar: the character of the first cell.
    [[nodiscard]] static RefPtr<TextAtlasWidget> create(const std::string& text,
                                                        const std::string& charMapFile,
                                                        int itemWidth, int itemHeight,
                                                        int startChar);
    [[nodiscard]] bool init() override;

    // Switches to another strip (the blue digits of a failed run), keeping nothing of the old.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                     int itemHeight, int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    const std::string& getCharMapFile() const { return m_charMapFile; }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    int getStartChar() const { return m_startChar; }

    // Null when the strip could not be loaded.
    TextAtlas* getAtlas() const { return m_atlas.get(); }

    TextAtlasWidget() = default;

private:
    void relayout();

    RefPtr<TextAtlas> m_atlas;
    std::string m_text;
    std::string m_charMapFile;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
};

}  // namespace engine
