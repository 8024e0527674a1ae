/*
 * Lays out a message dialog from a builder's settings and reports the button pressed to a
 * callback, once. show sizes the panel around the message and the optional picture, then adds the
 * buttons, and last attaches the dialog to its parent. The order matters, since the buttons are
 * placed from the panel's bottom edge. A button's release leads to finish, which calls the
 * callback and removes the dialog.
 */
#include "game/app/custom_dialog.hpp"

#include <algorithm>

#include "game/app/control_bindings.hpp"
#include "game/app/dialog_support.hpp"

engine::RefPtr<CustomDialog> CustomDialog::Builder::create() const
{
    return engine::makeRef<CustomDialog>(
        [this](CustomDialog& d) { return d.initWithBuilder(*this); });
}

bool CustomDialog::initWithBuilder(const Builder& builder)
{
    if (!Node::init()) {
        return false;
    }
    m_type = builder.type;
    m_callback = builder.callback;
    m_imageFileName = builder.imageFileName;
    m_okText = builder.okText;
    m_cancelText = builder.cancelText;
    return true;
}

void CustomDialog::show(engine::Node* parent, const std::string& message)
{
    const engine::Vec2 centre = visibleCentre();

    // A missing panel picture still leaves a (blank) panel with the size the buttons go by.
    m_background = engine::NineSliceSprite::create(kBackgroundPicture);
    if (!m_background) {
        m_background = engine::makeRef<engine::NineSliceSprite>(
            [](engine::NineSliceSprite& s) { return s.init(); });
    }
    m_background->setPosition(centre);

    m_message = engine::Label::createWithTTF(message, kFontFile, kMessageFontSize,
                                             {kMessageWidth, 0}, engine::TextHAlignment::Center);
    m_message->setTextColor(kMessageColor);
    // Measured before the layout, because the panel's height is built up from the height of the
    // wrapped text.
    const float messageHeight = m_message->getContentSize().height;

    engine::Size panel{kMinimumWidth, messageHeight + kBodyPadding + kButtonPadding};
    if (!m_imageFileName.empty()) {
        m_image = engine::Sprite::create(m_imageFileName);
    }
    // No file name and a picture that could not be loaded both end in the layout with text alone.
    if (m_image) {
        // The picture is placed before its bounding box is read below, as the message is
        // positioned from its top edge.
        m_image->setPosition(centre.x, centre.y - kBodyPadding / 7);
        addChild(m_image, kImageZ);
        const engine::Size picture = m_image->getContentSize();
        // The picture stands under the text, so the panel takes the larger of the widths but the
        // sum of the heights.
        panel.width = std::max(panel.width, picture.width);
        panel.height += picture.height;
        m_message->setPosition(centre.x, m_image->getBoundingBox().getMaxY() + kMessageAboveImage);
    } else {
        m_message->setPosition(centre.x, centre.y + kBodyPadding / 3);
    }
    m_background->setContentSize(panel);
    addChild(m_background, kBackgroundZ);
    addChild(m_message, kMessageZ);

    if (m_type == kTypeOk) {
        createButtonOK();
    } else if (m_type == kTypeOkCancel) {
        createButtonOKCancel();
    }

    swallowTouchesBelow(*this);
    parent->addChild(engine::RefPtr<engine::Node>(this), kZOrder, kChildName);
}

float CustomDialog::backgroundBottom() const
{
    // Meaningful once show has positioned and sized the panel; 0 while there is none.
    return m_background ? m_background->getBoundingBox().getMinY() : 0.0f;
}

engine::RefPtr<engine::Button> CustomDialog::makeButton(const std::string& picture,
                                                        const std::string& title, Result result)
{
    auto button = engine::Button::create(picture);
    button->setPressZoomEnabled(true);
    // Anchored at the bottom centre, so the position a caller sets is the middle of the button's
    // lower edge.
    button->setAnchorPoint({0.5f, 0.0f});
    button->setTitleFontName(kFontFile);
    button->setTitleFontSize(kButtonFontSize);
    button->setTitleColor(engine::Color3B::white());
    button->setTitleText(title);
    // The dialog holds the button and the button this callback, so a counted reference here would
    // be a cycle that keeps the dialog alive; a plain `this` avoids it.
    button->setTouchCallback([this, result](engine::Widget*, engine::Widget::TouchEvent event) {
        if (event == engine::Widget::TouchEvent::Began) {
            playDialogClickSound();
        } else if (event == engine::Widget::TouchEvent::Ended) {
            finish(result);
        }
    });
    return button;
}

void CustomDialog::createButtonOK()
{
    const float centreX = visibleCentre().x;
    m_okButton = makeButton(kPositivePicture, m_okText, Result::OK);
    m_okButton->setInputButtonName(ControlBindings::kOkButton);
    m_okButton->setPosition(centreX, backgroundBottom() + kButtonLift);
    addChild(m_okButton, kButtonZ);
}

void CustomDialog::createButtonOKCancel()
{
    const float centreX = visibleCentre().x;
    const float y = backgroundBottom() + kButtonLift;
    m_okButton = makeButton(kPositivePicture, m_okText, Result::OK);
    m_okButton->setInputButtonName(ControlBindings::kOkButton);
    // Half the width plus the gap puts the button's inner edge kButtonGap right of the centre: a
    // button 200 wide has its middle at 100 + kButtonGap. Cancel mirrors this, which leaves twice
    // the gap between them.
    m_okButton->setPosition(centreX + m_okButton->getContentSize().width / 2 + kButtonGap, y);
    addChild(m_okButton, kButtonZ);

    m_cancelButton = makeButton(kNegativePicture, m_cancelText, Result::Cancel);
    // Cancel gets no input button name, unlike OK, so the OK keys cannot choose it.
    m_cancelButton->setPosition(centreX - m_cancelButton->getContentSize().width / 2 - kButtonGap,
                                y);
    addChild(m_cancelButton, kButtonZ);
}

void CustomDialog::finish(Result result)
{
    // Both buttons can be released, one after the other, before the dialog is gone; the first
    // result counts.
    if (m_finished) {
        return;
    }
    // Set before the callback runs, so that a call back into finish from there returns at once.
    m_finished = true;
    // The callback may drop the parent's last reference to this dialog (by removing it, or the
    // whole screen, by name); stay alive until the removal below.
    engine::RefPtr<CustomDialog> self(this);
    if (m_callback) {
        m_callback(result);
    }
    // Only this dialog: the callback may already have shown a follow-up under the same name.
    removeFromParent();
}
