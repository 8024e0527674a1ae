/*
 * Shows text through a single Label child and keeps the widget's content size equal to the
 * label's. Setters forward to the label, and those that can change its measured size finish with
 * relayout(). The label is made in init(), which therefore has to succeed before a setter or
 * getter is used.
 */
#include "engine/ui/text.hpp"

namespace engine {

RefPtr<Text> Text::create()
{
    return makeRef<Text>([](Text& t) { return t.init(); });
}

RefPtr<Text> Text::create(const std::string& text, const std::string& fontFile, float fontSize)
{
    return makeRef<Text>([&](Text& t) {
        if (!t.init()) {
            return false;
        }
        t.setFontName(fontFile);
        t.setFontSize(fontSize);
        t.setString(text);
        return true;
    });
}

bool Text::init()
{
    if (!Widget::init()) {
        return false;
    }
    m_label = Label::createWithTTF("", Label::getDefaultFontFile(), kDefaultFontSize);
    if (!m_label) {
        return false;
    }
    addChild(m_label);
    relayout();
    return true;
}

void Text::setString(const std::string& text)
{
    m_label->setString(text);
    relayout();
}

void Text::setFontName(const std::string& fontFile)
{
    m_label->setFontFile(fontFile.empty() ? Label::getDefaultFontFile() : fontFile);
    relayout();
}

void Text::setFontSize(float points)
{
    m_label->setFontSize(points);
    relayout();
}

void Text::setTextColor(Color4B color)
{
    m_label->setTextColor(color);
}

void Text::setTextAreaSize(Size area)
{
    m_label->setDimensions(area);
    relayout();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    // No relayout() here: alignment places the text inside the area and leaves the size alone.
    m_label->setHorizontalAlignment(alignment);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    m_label->setVerticalAlignment(alignment);
}

void Text::enableOutline(Color4B color, float width)
{
    m_label->enableOutline(color, width);
    relayout();
}

void Text::relayout()
{
    const Size size = m_label->getContentSize();
    // The overridden setContentSize() would turn the measured size into a text area and call
    // relayout() again without end.
    setContentSizeInternal(size);
    // A 120 x 30 label is placed at (60, 15).
    m_label->setPosition(size.width * 0.5f, size.height * 0.5f);
}

}  // namespace engine
