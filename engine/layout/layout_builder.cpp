/*
 * Turns a tree of LayoutNodeDescription values into live nodes by recursion. For each description,
 * build() has makeNode() pick the maker for the type, lets applyCommon() lay the shared fields
 * over the result, then builds the children in order and attaches them. The functions keep no
 * state between calls: what they need is in the description passed to them. A null from a maker,
 * at whatever depth, makes each enclosing build() return null as well, so the caller gets a whole
 * tree or nothing.
 */
#include "engine/layout/layout_builder.hpp"

#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/loading_bar.hpp"
#include "engine/ui/page_view.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"

namespace engine {

namespace {

BlendMode blendOf(const LayoutNodeDescription& desc)
{
    return desc.additive ? BlendMode::Additive : BlendMode::Normal;
}

// The frame is set just when loading gives one, so a sprite whose picture is missing stays as
// Sprite::create() made it, yet still gets its flips and blend mode and counts as a success.
RefPtr<Node> makeSprite(const LayoutNodeDescription& desc)
{
    RefPtr<Sprite> sprite = Sprite::create();
    if (!sprite) {
        return nullptr;
    }
    if (RefPtr<SpriteFrame> frame = loadPictureFrame(desc.picture.name, desc.picture.kind)) {
        sprite->setSpriteFrame(frame);
    }
    sprite->setFlippedX(desc.flipX);
    sprite->setFlippedY(desc.flipY);
    sprite->setBlendMode(blendOf(desc));
    return sprite;
}

RefPtr<Node> makeNineSlice(const LayoutNodeDescription& desc)
{
    RefPtr<NineSliceSprite> nine =
        makeRef<NineSliceSprite>([](NineSliceSprite& s) { return s.init(); });
    if (!nine) {
        return nullptr;
    }
    nine->setSpriteFrame(loadPictureFrame(desc.picture.name, desc.picture.kind));
    nine->setCapInsets(desc.capInsets);
    nine->setBlendMode(blendOf(desc));
    return nine;
}

RefPtr<Node> makeImageView(const LayoutNodeDescription& desc)
{
    RefPtr<ImageView> image = ImageView::create();
    if (!image) {
        return nullptr;
    }
    // An unset nineSlice means off here and in makeButton(), whereas setUpPanel() takes it as on.
    image->setNineSliceEnabled(desc.nineSlice.value_or(false));
    image->setCapInsets(desc.capInsets);
    image->loadTexture(desc.picture.name, desc.picture.kind);
    return image;
}

RefPtr<Node> makeButton(const LayoutNodeDescription& desc)
{
    RefPtr<Button> button = Button::create();
    if (!button) {
        return nullptr;
    }
    button->setNineSliceEnabled(desc.nineSlice.value_or(false));
    button->setCapInsets(desc.capInsets);
    // Each picture may come from a file or a frame independently.
    button->loadTextureNormal(desc.picture.name, desc.picture.kind);
    button->loadTexturePressed(desc.pressedPicture.name, desc.pressedPicture.kind);
    button->loadTextureDisabled(desc.disabledPicture.name, desc.disabledPicture.kind);
    button->setPressZoomEnabled(desc.pressZoom);
    // Unset leaves the button's own zoom scale, so no default has to be repeated here.
    if (desc.zoomScale) {
        button->setZoomScale(*desc.zoomScale);
    }
    // The parser gives text a value whenever the file has a title object, even one without "text".
    // A title holding just a font therefore still comes through here, with an empty string.
    // Without a title the font, size and colour are not looked at.
    if (desc.text) {
        button->setTitleText(*desc.text);
        // An empty name means the file gave no font, so the button keeps its own title font.
        if (!desc.font.empty()) {
            button->setTitleFontName(desc.font);
        }
        if (desc.fontSize) {
            button->setTitleFontSize(*desc.fontSize);
        }
        if (desc.textColor) {
            // The title takes three components, so alpha is dropped. The parser widens this colour
            // from a Color3B, so no alpha from the file is lost.
            button->setTitleColor({desc.textColor->r, desc.textColor->g, desc.textColor->b});
        }
    }
    return button;
}

RefPtr<Node> makeText(const LayoutNodeDescription& desc)
{
    RefPtr<Text> text = Text::create();
    if (!text) {
        return nullptr;
    }
    // Passed on even when empty, unlike a button's title font.
    text->setFontName(desc.font);
    text->setFontSize(desc.fontSize.value_or(Text::kDefaultFontSize));
    text->setTextHorizontalAlignment(desc.hAlignment);
    text->setTextVerticalAlignment(desc.vAlignment);
    if (desc.textColor) {
        text->setTextColor(*desc.textColor);
    }
    if (desc.outline) {
        // The pair holds the colour first, then the width, in the order of the parser's Outline.
        text->enableOutline(desc.outline->first, desc.outline->second);
    }
    text->setTextAreaSize(desc.area);
    text->setString(desc.text.value_or(""));
    return text;
}

RefPtr<Node> makeTextAtlas(const LayoutNodeDescription& desc)
{
    RefPtr<TextAtlasWidget> atlas = TextAtlasWidget::create();
    if (!atlas) {
        return nullptr;
    }
    // For a parsed description the cell width and height are at least 1 and the start character is
    // in 0 to 255, since the parser refuses other values.
    atlas->setProperty(desc.text.value_or(""), desc.charMap, desc.itemWidth, desc.itemHeight,
                       desc.startChar);
    return atlas;
}

RefPtr<Node> makeLoadingBar(const LayoutNodeDescription& desc)
{
    RefPtr<LoadingBar> bar = LoadingBar::create();
    if (!bar) {
        return nullptr;
    }
    bar->loadTexture(desc.picture.name, desc.picture.kind);
    bar->setDirection(desc.barDirection);
    bar->setPercent(desc.percent);
    return bar;
}

// Takes a Panel reference so that Panel, ScrollView and PageView share one way of setting
// background and clipping. makeContainer() calls it before the fields of the concrete type.
void setUpPanel(Panel& panel, const LayoutNodeDescription& desc)
{
    if (desc.backgroundColor) {
        panel.setBackgroundColor(*desc.backgroundColor);
    }
    // Without a picture the nineSlice and capInsets fields have no effect on a panel.
    if (!desc.picture.empty()) {
        panel.setBackgroundPicture(desc.picture.name, desc.picture.kind,
                                   desc.nineSlice.value_or(true), desc.capInsets);
    }
    if (desc.clip) {
        panel.setClippingEnabled(*desc.clip);
    }
}

// makeNode() sends just the three container types here, so the default branch stands for a plain
// Panel.
RefPtr<Node> makeContainer(const LayoutNodeDescription& desc)
{
    switch (desc.type) {
        case LayoutNodeType::ScrollView: {
            RefPtr<ScrollView> view = ScrollView::create();
            if (!view) {
                return nullptr;
            }
            setUpPanel(*view, desc);
            view->setDirection(desc.scrollDirection);
            // An unset field writes back the view's current value, so these three lines leave the
            // view's defaults alone unless the file says otherwise.
            view->setBounceEnabled(desc.bounce.value_or(view->isBounceEnabled()));
            view->setInertiaScrollEnabled(desc.inertia.value_or(view->isInertiaScrollEnabled()));
            view->setScrollBarEnabled(desc.scrollBar.value_or(view->isScrollBarEnabled()));
            return view;
        }
        case LayoutNodeType::PageView: {
            RefPtr<PageView> view = PageView::create();
            if (!view) {
                return nullptr;
            }
            setUpPanel(*view, desc);
            // The value takes effect together with its switch, so both are set or neither is.
            if (desc.turnThreshold) {
                view->setUsingCustomScrollThreshold(true);
                view->setCustomScrollThreshold(*desc.turnThreshold);
            }
            return view;
        }
        default: {
            RefPtr<Panel> panel = Panel::create();
            if (!panel) {
                return nullptr;
            }
            setUpPanel(*panel, desc);
            return panel;
        }
    }
}

RefPtr<Node> makeNode(const LayoutNodeDescription& desc)
{
    switch (desc.type) {
        case LayoutNodeType::Node:
            return Node::create();
        case LayoutNodeType::Sprite:
            return makeSprite(desc);
        case LayoutNodeType::NineSlice:
            return makeNineSlice(desc);
        case LayoutNodeType::ImageView:
            return makeImageView(desc);
        case LayoutNodeType::Button:
            return makeButton(desc);
        case LayoutNodeType::Text:
            return makeText(desc);
        case LayoutNodeType::TextAtlas:
            return makeTextAtlas(desc);
        case LayoutNodeType::LoadingBar:
            return makeLoadingBar(desc);
        case LayoutNodeType::Panel:
        case LayoutNodeType::ScrollView:
        case LayoutNodeType::PageView:
            return makeContainer(desc);
    }
    // Reached when the type matches no case; build() treats it like a maker that failed.
    return nullptr;
}

void applyCommon(Node& node, const LayoutNodeDescription& desc)
{
    // Sprites, texts and atlases take the size of what they show; the rest take the file's.
    const bool sizedByContent = desc.type == LayoutNodeType::Sprite ||
                                desc.type == LayoutNodeType::Text ||
                                desc.type == LayoutNodeType::TextAtlas;
    // The parser accepts "size" on all types, so a size given for a Text is read without complaint
    // and then ignored here, while the same size on a Panel is applied.
    if (desc.size && !sizedByContent) {
        node.setContentSize(*desc.size);
    }
    if (desc.anchor) {
        node.setAnchorPoint(*desc.anchor);
    }
    if (desc.position) {
        node.setPosition(*desc.position);
    }
    if (desc.scale) {
        node.setScale(desc.scale->x, desc.scale->y);
    }
    if (desc.rotation) {
        node.setRotation(*desc.rotation);
    }
    node.setVisible(desc.visible);
    node.setOpacity(desc.opacity);
    node.setColor(desc.color);
    node.setLocalZOrder(desc.z);
    node.setTag(desc.tag);
    node.setName(desc.name);

    // The description carries the widget fields for all types, with defaults, so the cast decides
    // whether they apply. Touch settings are optional and leave the widget's own when unset;
    // enabled and bright are plain flags and are always written.
    if (auto* widget = dynamic_cast<Widget*>(&node)) {
        if (desc.touchEnabled) {
            widget->setTouchEnabled(*desc.touchEnabled);
        }
        if (desc.swallowTouches) {
            widget->setSwallowTouches(*desc.swallowTouches);
        }
        widget->setEnabled(desc.enabled);
        widget->setBright(desc.bright);
    }
}

}  // namespace

// Recursion goes as deep as the description does; for a parsed layout LayoutDataReader::node() has
// already limited that. When a child fails, the references held here are dropped on return, and
// the part built so far goes with them.
RefPtr<Node> LayoutBuilder::build(const LayoutNodeDescription& desc)
{
    RefPtr<Node> node = makeNode(desc);
    if (!node) {
        return nullptr;
    }
    applyCommon(*node, desc);

    auto* scroll = dynamic_cast<ScrollView*>(node.get());
    auto* pages = dynamic_cast<PageView*>(node.get());
    // Pages are ruled out first, here and below, so a PageView keeps to its own path even where
    // the cast to ScrollView succeeds too.
    if (scroll && !pages && desc.innerSize) {
        scroll->setInnerContainerSize(*desc.innerSize);
    }
    for (const LayoutNodeDescription& childDesc : desc.children) {
        RefPtr<Node> child = build(childDesc);
        if (!child) {
            return nullptr;
        }
        if (pages) {
            // The static_cast holds because readChildren() refuses a child of a PageView that is
            // not a Panel; a description made by other means must keep that rule. No z is passed,
            // so pages are added in the order of the children.
            pages->addPage(RefPtr<Panel>(static_cast<Panel*>(child.get())));
        } else if (scroll) {
            scroll->addContent(child, childDesc.z);
        } else {
            node->addChild(child, childDesc.z);
        }
    }
    return node;
}

}  // namespace engine
