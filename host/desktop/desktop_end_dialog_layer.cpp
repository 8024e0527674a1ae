/*
 * Builds the closing dialog from engine nodes and reduces its inputs, two buttons and the back
 * key, to a single answer. init() lays out the dimming layer and the panel with its face, message
 * and buttons, and registers the touch and key listeners last, so a step that fails returns before
 * any listener exists. Clicks and the back key go through finish() or cancel() into answer(),
 * which takes the layer off the scene and then runs the stored callback. Pictures from the content
 * are preferred, with coloured boxes as the fallback.
 */
#include "host/desktop/desktop_end_dialog_layer.hpp"

#include "engine/core/director.hpp"
#include "engine/event/event.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/label.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/scene/layer_color.hpp"
#include "engine/ui/button.hpp"

namespace host {
namespace {

// Alpha 150 of 255 leaves about 41 percent of the game's picture showing through.
constexpr engine::Color4B kDim{0, 0, 0, 150};
constexpr engine::Color4B kPanelBorder{214, 92, 140, 255};
constexpr engine::Color4B kPanel{255, 250, 252, 255};
constexpr engine::Color4B kMessageColour{72, 48, 60, 255};
constexpr engine::Color4B kPrimary{232, 84, 136, 255};
constexpr engine::Color4B kPrimaryPressed{188, 56, 104, 255};
constexpr engine::Color4B kSecondary{226, 218, 222, 255};
constexpr engine::Color4B kSecondaryPressed{190, 178, 184, 255};
constexpr float kBorder = 4.0f;  // points around the panel
// The game's own dialog pictures, when the content has them; plain boxes stand in otherwise.
constexpr const char* kPanelPicture = "dialog.png";
constexpr const char* kPrimaryPicture = "btn_positive.png";
constexpr const char* kSecondaryPicture = "btn_negative.png";

bool pictureExists(const char* name)
{
    return engine::FileUtils::getInstance()->isFileExist(name);
}
constexpr float kMessageFontSize = 36.0f;  // points
constexpr float kButtonFontSize = 30.0f;

// A button drawn as a coloured box under its title, darker while pressed.
class BoxButton : public engine::Button {
public:
    bool initBox(engine::Color4B normal, engine::Color4B pressed, engine::Size size)
    {
        if (!Button::init()) {
            return false;
        }
        m_normal = normal;
        m_pressed = pressed;
        setContentSize(size);
        m_box = engine::LayerColor::create(normal, size.width, size.height);
        if (!m_box) {
            return false;
        }
        // z -1 keeps the box behind whatever the face node holds at 0 or above.
        getFaceNode()->addChild(m_box, -1);
        setPressZoomEnabled(true);
        setZoomScale(0.05f);
        return true;
    }

protected:
    void onPressStateChanged() override
    {
        Button::onPressStateChanged();
        // The box does not exist until initBox() has got past Button::init(), so a state change
        // before then must find it null and leave it.
        if (m_box) {
            const engine::Color4B c = getLook() == Look::Pressed ? m_pressed : m_normal;
            // Only red, green and blue are passed on. The button colours all have alpha 255, so
            // nothing is lost by that.
            m_box->setColor({c.r, c.g, c.b});
        }
    }

private:
    engine::RefPtr<engine::LayerColor> m_box;
    engine::Color4B m_normal;
    engine::Color4B m_pressed;
};

}  // namespace

engine::RefPtr<DesktopEndDialogLayer> DesktopEndDialogLayer::create(std::function<void()> onFinish,
                                                                    std::function<void()> onCancel)
{
    return engine::makeRef<DesktopEndDialogLayer>([&](DesktopEndDialogLayer& layer) {
        return layer.init(std::move(onFinish), std::move(onCancel));
    });
}

bool DesktopEndDialogLayer::init(std::function<void()> onFinish, std::function<void()> onCancel)
{
    if (!Layer::init()) {
        return false;
    }
    m_onFinish = std::move(onFinish);
    m_onCancel = std::move(onCancel);
    setName(kNodeName);

    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    // The visible area need not start at 0, 0, so its origin is part of the centre.
    const engine::Vec2 centre{origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f};

    auto dim = engine::LayerColor::create(kDim);
    auto panel = engine::Node::create();
    auto message = engine::Label::createWithTTF(kMessage, engine::Label::getDefaultFontFile(),
                                                kMessageFontSize);
    if (!dim || !panel || !message) {
        return false;
    }
    addChild(dim);
    panel->setContentSize({kPanelWidth, kPanelHeight});
    // The panel is placed by its lower left corner, hence the half sizes taken off. In a visible
    // area of 1280 by 720 at origin 0, 0 the corner lands at 320, 210.
    panel->setPosition(centre.x - kPanelWidth * 0.5f, centre.y - kPanelHeight * 0.5f);
    addChild(panel);
    if (!addPanelFace(*panel)) {
        return false;
    }
    message->setTextColor(kMessageColour);
    message->setPosition(kPanelWidth * 0.5f, kPanelHeight * 0.66f);
    panel->addChild(message);

    // Half the button's height plus a margin of 36 puts the button centres 74 points above the
    // panel's bottom edge.
    const float buttonY = kButtonHeight * 0.5f + 36.0f;
    // The width the buttons leave free is split into three equal gaps: (640 - 500) / 3 is about
    // 46.7, which puts the centres at x 171.7 and 468.3. A pair of buttons wider than the panel
    // would make the gap negative and overlap them.
    const float gap = (kPanelWidth - 2 * kButtonWidth) / 3.0f;
    auto cancelButton = makeButton(kCancelTitle, false, gap + kButtonWidth * 0.5f, buttonY);
    auto finishButton =
        makeButton(kFinishTitle, true, kPanelWidth - gap - kButtonWidth * 0.5f, buttonY);
    if (!cancelButton || !finishButton) {
        return false;
    }
    panel->addChild(cancelButton);
    panel->addChild(finishButton);
    // The panel holds the references once these locals are gone, so the raw pointers are good for
    // as long as the panel keeps its children.
    m_cancel = cancelButton.get();
    m_finish = finishButton.get();
    m_cancel->setClickCallback([this](engine::Widget*) { cancel(); });
    m_finish->setClickCallback([this](engine::Widget*) { finish(); });

    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    // Everything outside the buttons lands here and goes no further: the game below sees none.
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // Scene graph priority lets nodes drawn on top go first, so the buttons get their touches
    // before this catch-all does.
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    auto keys = engine::EventListenerKeyboard::create();
    // Only the back key is held back; other keys travel on to the listeners behind. The dialog
    // acts on the release, and the press is stopped as well so that the game does not see half of
    // a keystroke.
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::Back) {
            // Stopped before cancel(), which takes this layer out of the scene while the key event
            // is still being handled.
            event->stopPropagation();
            cancel();
        }
    };
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::Back) {
            event->stopPropagation();
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

engine::RefPtr<engine::Button> DesktopEndDialogLayer::makeButton(const char* title, bool primary,
                                                                 float x, float y)
{
    const char* picture = primary ? kPrimaryPicture : kSecondaryPicture;
    engine::RefPtr<engine::Button> button;
    bool onPicture = false;
    // A picture that exists but does not give a button leaves the pointer null, so that case falls
    // through to the coloured box just as a missing picture does.
    if (pictureExists(picture)) {
        button = engine::Button::create(picture);
        if (button) {
            // Nine-slicing stretches the middle of the picture, so its corners keep their shape at
            // 250 by 76.
            button->setNineSliceEnabled(true);
            button->setContentSize({kButtonWidth, kButtonHeight});
            button->setPressZoomEnabled(true);
            button->setZoomScale(0.05f);
            // Set only once the picture is really in use, because the title colour depends on it:
            // the secondary title is white on the picture but dark on the pale box.
            onPicture = true;
        }
    }
    if (!button) {
        button = engine::makeRef<BoxButton>([primary](BoxButton& b) {
            return b.initBox(primary ? kPrimary : kSecondary,
                             primary ? kPrimaryPressed : kSecondaryPressed,
                             {kButtonWidth, kButtonHeight});
        });
    }
    if (!button) {
        return nullptr;
    }
    button->setTitleText(title);
    button->setTitleFontSize(kButtonFontSize);
    // White reads on both coloured pictures; the pale box wants the dark text.
    button->setTitleColor(primary || onPicture ? engine::Color3B{255, 255, 255}
                                               : engine::Color3B{72, 48, 60});
    button->setPosition(x, y);
    return button;
}

// Either face sits at a negative z, so the message and buttons, added at the default z, are drawn
// over it. The picture is positioned by its centre, the colour boxes by their lower left corner.
bool DesktopEndDialogLayer::addPanelFace(engine::Node& panel)
{
    if (pictureExists(kPanelPicture)) {
        if (auto face = engine::NineSliceSprite::create(kPanelPicture)) {
            face->setContentSize({kPanelWidth, kPanelHeight});
            face->setPosition(kPanelWidth * 0.5f, kPanelHeight * 0.5f);
            panel.addChild(face, -1);
            return true;
        }
    }
    auto border = engine::LayerColor::create(kPanelBorder, kPanelWidth + 2 * kBorder,
                                             kPanelHeight + 2 * kBorder);
    auto face = engine::LayerColor::create(kPanel, kPanelWidth, kPanelHeight);
    if (!border || !face) {
        return false;
    }
    // The border is a larger box behind the face: 648 by 308, shifted by -4 on both axes, so a rim
    // of 4 points shows on every side.
    border->setPosition(-kBorder, -kBorder);
    panel.addChild(border, -2);
    panel.addChild(face, -1);
    return true;
}

void DesktopEndDialogLayer::finish()
{
    answer(m_onFinish);
}

void DesktopEndDialogLayer::cancel()
{
    answer(m_onCancel);
}

void DesktopEndDialogLayer::answer(const std::function<void()>& callback)
{
    // The first answer wins. The flag is set before the callback runs, so a finish() or cancel()
    // made from inside the callback also ends here.
    if (m_answered) {
        return;
    }
    m_answered = true;
    // Kept alive through the callback, which may end the program or show a new dialog.
    const engine::RefPtr<DesktopEndDialogLayer> self(this);
    // The parameter refers to a member of this layer; the copy makes the call independent of that
    // member.
    const std::function<void()> call = callback;
    // Removal comes before the call so that the node name is free again: DesktopEndDialogHost
    // looks for that name and would otherwise refuse a dialog requested from the callback.
    removeFromParent();
    // Calling an empty std::function would throw, so a missing callback just closes the dialog.
    if (call) {
        call();
    }
}

}  // namespace host
