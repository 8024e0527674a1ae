/*
 * Draws a button from up to three pictures and an optional title, all held by one inner node that
 * takes the press scale. A change of picture, slicing or size goes through relayout(), which
 * settles the size and centres the parts, then ends in onPressStateChanged(), which picks the
 * picture and the scale. The zoom settings enter at that second step, since they move nothing.
 * init() has to come before any picture is loaded, because relayout() uses the nodes it makes
 * without checking them.
 */
#include "engine/ui/button.hpp"

namespace engine {

namespace {

// getTitleText() returns a reference, so the text for an absent title has to outlive the call; a
// temporary string would dangle.
const std::string kNoText;

}  // namespace

RefPtr<Button> Button::create()
{
    return makeRef<Button>([](Button& b) { return b.init(); });
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, PictureKind kind)
{
    return makeRef<Button>([&](Button& b) {
        if (!b.init()) {
            return false;
        }
        b.loadTextures(normal, pressed, disabled, kind);
        return true;
    });
}

bool Button::init()
{
    if (!Widget::init()) {
        return false;
    }
    m_faceRoot = Node::create();
    m_face = PictureNode::create();
    if (!m_faceRoot || !m_face) {
        return false;
    }
    // The centre anchor makes the press scale grow evenly to all sides and lets relayout() place
    // the node by the button's centre.
    m_faceRoot->setAnchorPoint({0.5f, 0.5f});
    m_faceRoot->addChild(m_face);
    addChild(m_faceRoot);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, PictureKind kind)
{
    m_frames[0] = loadPictureFrame(normal, kind);
    m_frames[1] = loadPictureFrame(pressed, kind);
    m_frames[2] = loadPictureFrame(disabled, kind);
    relayout();
}

// index must be 0 for normal, 1 for pressed or 2 for disabled, as the three setters below pass it.
void Button::loadFrame(int index, const std::string& name, PictureKind kind)
{
    m_frames[index] = loadPictureFrame(name, kind);
    relayout();
}

void Button::loadTextureNormal(const std::string& name, PictureKind kind)
{
    loadFrame(0, name, kind);
}

void Button::loadTexturePressed(const std::string& name, PictureKind kind)
{
    loadFrame(1, name, kind);
}

void Button::loadTextureDisabled(const std::string& name, PictureKind kind)
{
    loadFrame(2, name, kind);
}

void Button::setNineSliceEnabled(bool enabled)
{
    m_face->setNineSliceEnabled(enabled);
    // Slicing decides which size of the normal picture is measured, so the layout has to be worked
    // out again.
    relayout();
}

void Button::setPressZoomEnabled(bool enabled)
{
    m_zoomEnabled = enabled;
    onPressStateChanged();
}

// extra is added to 1: with 0.1 a face 200 wide is drawn 220 wide while pressed, and a negative
// value shrinks it.
void Button::setZoomScale(float extra)
{
    m_zoomScale = extra;
    onPressStateChanged();
}

void Button::onSizeChanged()
{
    relayout();
}

void Button::relayout()
{
    // Without a normal picture the last content size stays, even if a pressed or disabled picture
    // is present.
    if (!hasCustomSize() && m_frames[0]) {
        // The normal picture gives the size, as the face would measure it.
        const bool nine = m_face->isNineSliceEnabled();
        setContentSizeInternal(nine ? m_frames[0]->getRect().size : m_frames[0]->getOriginalSize());
    }
    const Size size = getContentSize();
    const Vec2 centre{size.width * 0.5f, size.height * 0.5f};
    m_faceRoot->setContentSize(size);
    m_faceRoot->setPosition(centre);
    // The root has the button's size, so the same centre is right in both coordinate systems: a
    // 200 by 80 button gives (100, 40) for each.
    m_face->setPosition(centre);
    if (m_title) {
        m_title->setPosition(centre);
    }
    onPressStateChanged();
}

void Button::onPressStateChanged()
{
    if (!m_face) {
        return;  // during init
    }
    const Look look = getLook();
    RefPtr<SpriteFrame> shown = m_frames[0];
    if (look == Look::Pressed && m_frames[1]) {
        shown = m_frames[1];
    } else if (look == Look::Disabled && m_frames[2]) {
        shown = m_frames[2];
    }
    m_face->setFrame(std::move(shown));
    // Every picture is drawn over the button's box, whatever its own size.
    m_face->setBoxSize(getContentSize());
    const bool zoomed = m_zoomEnabled && isHighlighted() && isEnabled();
    // The scale is set on every call, not only when zoomed, so the next call after a release puts
    // it back to 1.
    m_faceRoot->setScale(zoomed ? 1.0f + m_zoomScale : 1.0f);
}

// --- title

void Button::setTitleText(const std::string& text)
{
    // The label is made on the first call only. If that fails, m_title stays null and a later call
    // tries again.
    if (!m_title) {
        m_title = Label::createWithTTF(text, Label::getDefaultFontFile(), kDefaultTitleFontSize, {},
                                       TextHAlignment::Center, TextVAlignment::Center);
        if (!m_title) {
            return;
        }
        // Order 1 keeps the title above the picture, which was added without an order.
        m_faceRoot->addChild(m_title, 1);
        relayout();
        return;
    }
    m_title->setString(text);
}

const std::string& Button::getTitleText() const
{
    return m_title ? m_title->getString() : kNoText;
}

void Button::setTitleFontName(const std::string& fontFile)
{
    if (!m_title) {
        // An empty title gives the setting a label to live on; a text set later goes to that same
        // label and keeps the font.
        setTitleText("");
    }
    if (m_title) {
        m_title->setFontFile(fontFile);
    }
}

const std::string& Button::getTitleFontName() const
{
    return m_title ? m_title->getFontFile() : Label::getDefaultFontFile();
}

void Button::setTitleFontSize(float points)
{
    if (!m_title) {
        setTitleText("");
    }
    // Checked again because making the label can fail; the size is then dropped.
    if (m_title) {
        m_title->setFontSize(points);
    }
}

float Button::getTitleFontSize() const
{
    return m_title ? m_title->getFontSize() : kDefaultTitleFontSize;
}

void Button::setTitleColor(Color3B color)
{
    if (!m_title) {
        setTitleText("");
    }
    if (m_title) {
        m_title->setTextColor(Color4B(color, 255));
    }
}

Color3B Button::getTitleColor() const
{
    if (!m_title) {
        return Color3B::white();
    }
    const Color4B c = m_title->getTextColor();
    return {c.r, c.g, c.b};
}

}  // namespace engine
