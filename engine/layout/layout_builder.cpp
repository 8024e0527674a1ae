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

BlendMode blendOf(const LayoutNodeSpec& spec)
{
    return spec.additive ? BlendMode::Additive : BlendMode::Normal;
}

RefPtr<Node> makeSprite(const LayoutNodeSpec& spec)
{
    RefPtr<Sprite> sprite = Sprite::create();
    if (RefPtr<SpriteFrame> frame = loadPictureFrame(spec.picture.name, spec.picture.kind)) {
        sprite->setSpriteFrame(frame.get());
    }
    sprite->setFlippedX(spec.flipX);
    sprite->setFlippedY(spec.flipY);
    sprite->setBlendMode(blendOf(spec));
    return sprite;
}

RefPtr<Node> makeNineSlice(const LayoutNodeSpec& spec)
{
    RefPtr<NineSliceSprite> nine =
        makeRef<NineSliceSprite>([](NineSliceSprite& s) { return s.init(); });
    nine->setSpriteFrame(loadPictureFrame(spec.picture.name, spec.picture.kind).get());
    nine->setCapInsets(spec.capInsets);
    nine->setBlendMode(blendOf(spec));
    return nine;
}

RefPtr<Node> makeImageView(const LayoutNodeSpec& spec)
{
    RefPtr<ImageView> image = ImageView::create();
    image->setNineSliceEnabled(spec.nineSlice.value_or(false));
    image->setCapInsets(spec.capInsets);
    image->loadTexture(spec.picture.name, spec.picture.kind);
    return image;
}

RefPtr<Node> makeButton(const LayoutNodeSpec& spec)
{
    RefPtr<Button> button = Button::create();
    button->setNineSliceEnabled(spec.nineSlice.value_or(false));
    button->setCapInsets(spec.capInsets);
    // Each picture may come from a file or a frame independently.
    button->loadTextureNormal(spec.picture.name, spec.picture.kind);
    button->loadTexturePressed(spec.pressedPicture.name, spec.pressedPicture.kind);
    button->loadTextureDisabled(spec.disabledPicture.name, spec.disabledPicture.kind);
    button->setPressZoomEnabled(spec.pressZoom);
    if (spec.zoomScale) {
        button->setZoomScale(*spec.zoomScale);
    }
    if (spec.text) {
        button->setTitleText(*spec.text);
        if (!spec.font.empty()) {
            button->setTitleFontName(spec.font);
        }
        if (spec.fontSize) {
            button->setTitleFontSize(*spec.fontSize);
        }
        if (spec.textColor) {
            button->setTitleColor({spec.textColor->r, spec.textColor->g, spec.textColor->b});
        }
    }
    return button;
}

RefPtr<Node> makeText(const LayoutNodeSpec& spec)
{
    RefPtr<Text> text = Text::create();
    text->setFontName(spec.font);
    text->setFontSize(spec.fontSize.value_or(Text::kDefaultFontSize));
    text->setTextHorizontalAlignment(spec.hAlignment);
    text->setTextVerticalAlignment(spec.vAlignment);
    if (spec.textColor) {
        text->setTextColor(*spec.textColor);
    }
    if (spec.outline) {
        text->enableOutline(spec.outline->first, spec.outline->second);
    }
    text->setTextAreaSize(spec.area);
    text->setString(spec.text.value_or(""));
    return text;
}

RefPtr<Node> makeTextAtlas(const LayoutNodeSpec& spec)
{
    RefPtr<TextAtlasWidget> atlas = TextAtlasWidget::create();
    atlas->setProperty(spec.text.value_or(""), spec.charMap, spec.itemWidth, spec.itemHeight,
                       spec.startChar);
    return atlas;
}

RefPtr<Node> makeLoadingBar(const LayoutNodeSpec& spec)
{
    RefPtr<LoadingBar> bar = LoadingBar::create();
    bar->loadTexture(spec.picture.name, spec.picture.kind);
    bar->setDirection(spec.barDirection);
    bar->setPercent(spec.percent);
    return bar;
}

void setUpPanel(Panel& panel, const LayoutNodeSpec& spec)
{
    if (spec.backgroundColor) {
        panel.setBackgroundColor(*spec.backgroundColor);
    }
    if (!spec.picture.empty()) {
        panel.setBackgroundPicture(spec.picture.name, spec.picture.kind,
                                   spec.nineSlice.value_or(true), spec.capInsets);
    }
    if (spec.clip) {
        panel.setClippingEnabled(*spec.clip);
    }
}

RefPtr<Node> makeContainer(const LayoutNodeSpec& spec)
{
    switch (spec.type) {
        case LayoutNodeType::ScrollView: {
            RefPtr<ScrollView> view = ScrollView::create();
            setUpPanel(*view, spec);
            view->setDirection(spec.scrollDirection);
            view->setBounceEnabled(spec.bounce.value_or(view->isBounceEnabled()));
            view->setInertiaScrollEnabled(spec.inertia.value_or(view->isInertiaScrollEnabled()));
            view->setScrollBarEnabled(spec.scrollBar.value_or(view->isScrollBarEnabled()));
            return view;
        }
        case LayoutNodeType::PageView: {
            RefPtr<PageView> view = PageView::create();
            setUpPanel(*view, spec);
            if (spec.turnThreshold) {
                view->setUsingCustomScrollThreshold(true);
                view->setCustomScrollThreshold(*spec.turnThreshold);
            }
            return view;
        }
        default: {
            RefPtr<Panel> panel = Panel::create();
            setUpPanel(*panel, spec);
            return panel;
        }
    }
}

RefPtr<Node> makeNode(const LayoutNodeSpec& spec)
{
    switch (spec.type) {
        case LayoutNodeType::Node:
            return Node::create();
        case LayoutNodeType::Sprite:
            return makeSprite(spec);
        case LayoutNodeType::NineSlice:
            return makeNineSlice(spec);
        case LayoutNodeType::ImageView:
            return makeImageView(spec);
        case LayoutNodeType::Button:
            return makeButton(spec);
        case LayoutNodeType::Text:
            return makeText(spec);
        case LayoutNodeType::TextAtlas:
            return makeTextAtlas(spec);
        case LayoutNodeType::LoadingBar:
            return makeLoadingBar(spec);
        case LayoutNodeType::Panel:
        case LayoutNodeType::ScrollView:
        case LayoutNodeType::PageView:
            return makeContainer(spec);
    }
    return nullptr;
}

void applyCommon(Node& node, const LayoutNodeSpec& spec)
{
    // Sprites, texts and atlases take the size of what they show; the rest take the file's.
    const bool sizedByContent = spec.type == LayoutNodeType::Sprite ||
                                spec.type == LayoutNodeType::Text ||
                                spec.type == LayoutNodeType::TextAtlas;
    if (spec.size && !sizedByContent) {
        node.setContentSize(*spec.size);
    }
    if (spec.anchor) {
        node.setAnchorPoint(*spec.anchor);
    }
    if (spec.position) {
        node.setPosition(*spec.position);
    }
    if (spec.scale) {
        node.setScale(spec.scale->x, spec.scale->y);
    }
    if (spec.rotation) {
        node.setRotation(*spec.rotation);
    }
    node.setVisible(spec.visible);
    node.setOpacity(spec.opacity);
    node.setColor(spec.color);
    node.setLocalZOrder(spec.z);
    node.setTag(spec.tag);
    node.setName(spec.name);

    if (auto* widget = dynamic_cast<Widget*>(&node)) {
        if (spec.touchEnabled) {
            widget->setTouchEnabled(*spec.touchEnabled);
        }
        if (spec.swallowTouches) {
            widget->setSwallowTouches(*spec.swallowTouches);
        }
        widget->setEnabled(spec.enabled);
        widget->setBright(spec.bright);
    }
}

}  // namespace

RefPtr<Node> LayoutBuilder::build(const LayoutNodeSpec& spec)
{
    RefPtr<Node> node = makeNode(spec);
    if (!node) {
        return nullptr;
    }
    applyCommon(*node, spec);

    auto* scroll = dynamic_cast<ScrollView*>(node.get());
    auto* pages = dynamic_cast<PageView*>(node.get());
    if (scroll && !pages && spec.innerSize) {
        scroll->setInnerContainerSize(*spec.innerSize);
    }
    for (const LayoutNodeSpec& childSpec : spec.children) {
        RefPtr<Node> child = build(childSpec);
        if (!child) {
            return nullptr;
        }
        if (pages) {
            pages->addPage(static_cast<Panel*>(child.get()));
        } else if (scroll) {
            scroll->addContent(child.get(), childSpec.z);
        } else {
            node->addChild(child.get(), childSpec.z);
        }
    }
    return node;
}

}  // namespace engine
