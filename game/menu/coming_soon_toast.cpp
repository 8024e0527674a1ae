/*
 * Shows a short message as a child of a screen and lets it remove itself. `show` swaps out an
 * earlier note and builds the new one; `initWithMessage` sizes the panel to the text and starts
 * the timed sequence that ends the note.
 */
#include "game/menu/coming_soon_toast.hpp"

#include <algorithm>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/render/label.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/dialog_support.hpp"

namespace {

// Points around the message inside the panel, and the panel's least width.
constexpr float kPadding = 56.0f;
constexpr float kMinimumWidth = 440.0f;
constexpr float kStartScale = 0.8f;

}  // namespace

ComingSoonToast* ComingSoonToast::show(engine::Node* parent, const std::string& message)
{
    if (!parent) {
        return nullptr;
    }
    parent->removeChildByName(kChildName);
    auto toast = engine::makeRef<ComingSoonToast>(
        [&message](ComingSoonToast& t) { return t.initWithMessage(message); });
    if (!toast) {
        return nullptr;
    }
    // A borrowed pointer: the parent holds the note, so the pointer may dangle once RemoveSelf has
    // run.
    ComingSoonToast* shown = toast.get();
    parent->addChild(toast, kZOrder, kChildName);
    return shown;
}

bool ComingSoonToast::initWithMessage(const std::string& message)
{
    if (!Node::init()) {
        return false;
    }
    auto label = engine::Label::createWithTTF(message, CustomDialog::kFontFile,
                                              CustomDialog::kMessageFontSize, {},
                                              engine::TextHAlignment::Center);
    if (!label) {
        return false;
    }
    label->setTextColor(CustomDialog::kMessageColor);
    const engine::Size text = label->getContentSize();
    if (auto panel = engine::NineSliceSprite::create(CustomDialog::kBackgroundPicture)) {
        // The minimum wins for short text: 200 points plus 112 of padding is 312, so the panel is
        // 440 wide; text of 400 gives 512.
        panel->setContentSize(
            {std::max(kMinimumWidth, text.width + 2 * kPadding), text.height + 2 * kPadding});
        addChild(panel, 0);
    }
    // Added even when the panel picture is missing, so the message still shows.
    addChild(label, 1);
    setPosition(visibleCentre());
    setScale(kStartScale);
    runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPopSeconds, 1.0f), engine::DelayTime::create(kStaySeconds),
        engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
    return true;
}
