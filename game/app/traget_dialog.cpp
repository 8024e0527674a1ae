/*
 * Brings up a girl's card and carries it until OK is released. The builder's fields are copied
 * into a new node; show then looks up the girl, loads, fills and wires the layout, hangs the
 * dialog on the parent and starts the growth. From there touches drive it: the OK button's
 * callback leads to finish, which reports to the caller and takes the node out. m_layout has to be
 * set before the text, icon and button helpers run, because they search beneath it.
 */
#include "game/app/traget_dialog.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/dialog_support.hpp"
#include "game/chara/player_base.hpp"
#include "game/data/app_info.hpp"

namespace {

// A one-line text longer than `width` points is scaled down to that width.
void fitWidth(engine::Text* text, float width)
{
    if (!text) {
        return;
    }
    // Callers set the string first, so this is the new text's width. With a limit of 256, a 320
    // point name gets scale 0.8, in height as well as width, and a 200 point one gets 1. An empty
    // text of width 0 also takes 1 and never reaches the division.
    const float wide = text->getContentSize().width;
    text->setScale(wide > width ? width / wide : 1.0f);
}

}  // namespace

engine::RefPtr<TragetDialog> TragetDialog::Builder::create() const
{
    return engine::makeRef<TragetDialog>(
        [this](TragetDialog& d) { return d.initWithBuilder(*this); });
}

bool TragetDialog::initWithBuilder(const Builder& builder)
{
    if (!Node::init()) {
        return false;
    }
    m_callback = builder.callback;
    m_stageId = builder.stageId;
    m_subId = builder.subId;
    m_runStart = builder.runStart;
    return true;
}

engine::Button* TragetDialog::getOkButton() const
{
    return m_layout ? engine::findDescendantAs<engine::Button>(m_layout.get(), kOkButton) : nullptr;
}

engine::Text* TragetDialog::getText(const std::string& name) const
{
    return m_layout ? engine::findDescendantAs<engine::Text>(m_layout.get(), name) : nullptr;
}

bool TragetDialog::show(engine::Node* parent, const std::string& /*text*/)
{
    const GirlInfo* girl = AppInfo::getInstance()->getGirlInfo(m_stageId, m_subId);
    if (!girl) {
        return false;
    }
    m_layout = engine::LayoutReader::createNode(kLayoutFile);
    if (!m_layout) {
        return false;
    }
    m_layout->setAnchorPoint({0.5f, 0.5f});
    addChild(m_layout, kLayoutZ);
    wireOkButton();

    // The figure is the layout's sibling, not its child, so it needs its own scale, position and
    // action below. If it is null, the card still shows without her.
    m_figure = PlayerBase::createPlayer(kFigureMode, girl->charaId, false);
    if (m_figure) {
        m_figure->startAnimationStand();
        addChild(m_figure, kFigureZ);
    }
    fillTexts(girl->level, girl->name, girl->post, girl->profile);
    showIcon(girl->charaId);
    swallowTouchesBelow(*this);

    // Shrunk before joining the parent, so the card is not drawn at full size ahead of its growth.
    m_layout->setScale(kPopScale);
    if (m_figure) {
        m_figure->setScale(kPopScale);
    }
    parent->addChild(engine::RefPtr<engine::Node>(this), kZOrder, kChildName);

    // With the window's middle at (480, 320), the collection card centres on (480, 350) and the
    // figure goes to about (322.9, 229); at a run's start they go to (480, 320) and (297, 137).
    const Placement& place = m_runStart ? kRunStartPlacement : kCollectionPlacement;
    const engine::Vec2 centre = visibleCentre();
    m_layout->setPosition(centre + place.layoutOffset);
    m_layout->runAction(engine::ScaleTo::create(kPopSeconds, place.layoutScale));
    if (m_figure) {
        m_figure->setPosition(centre + place.figureOffset);
        m_figure->runAction(engine::ScaleTo::create(kPopSeconds, place.figureScale));
    }
    return true;
}

void TragetDialog::fillTexts(int level, const std::string& name, const std::string& post,
                             const std::string& profile)
{
    if (engine::Text* text = getText(kLevelText)) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", level);
        text->setString(digits);
    }
    if (engine::Text* text = getText(kNameText)) {
        text->setString(name);
        fitWidth(text, kNameWidth);
    }
    if (engine::Text* text = getText(kPostText)) {
        text->setString(post);
        fitWidth(text, kPostWidth);
    }
    if (engine::Text* text = getText(kProfileText)) {
        text->setString(profile);
    }
}

void TragetDialog::showIcon(int charaId)
{
    auto* icon = engine::findDescendantAs<engine::ImageView>(m_layout.get(), kIconImage);
    if (!icon) {
        return;
    }
    char name[32];
    // Id 7 gives ic_target_0007.png. A longer id widens the name instead of being cut: the longest
    // 32-bit int makes 25 characters, which still fit with the terminator.
    std::snprintf(name, sizeof name, kIconPattern, charaId);
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        icon->loadTexture(name, engine::PictureKind::SpriteFrame);
    } else if (engine::FileUtils::getInstance()->isFileExist(name)) {
        icon->loadTexture(name, engine::PictureKind::File);
    } else {
        return;  // the layout's stand-in stays
    }
    // Set after the load, so the box ends at 76 by 76 whatever the picture's own size.
    icon->setContentSize({kIconSize, kIconSize});
}

void TragetDialog::wireOkButton()
{
    engine::Button* ok = getOkButton();
    if (!ok) {
        return;
    }
    ok->setInputButtonName(ControlBindings::kOkButton);
    ok->setEnabled(false);
    // The wait outlasts the 0.2 s growth, so the card has its full size before OK can be pressed.
    // The action runs on the button itself, which is why the cast of its node to Button holds.
    ok->runAction(engine::Sequence::create(engine::DelayTime::create(kOkDelaySeconds),
                                           engine::CallFuncN::create([](engine::Node* n) {
                                               auto* button = static_cast<engine::Button*>(n);
                                               button->setEnabled(true);
                                               button->setPressZoomEnabled(true);
                                           })));
    ok->setTouchCallback([this](engine::Widget*, engine::Widget::TouchEvent event) {
        if (event == engine::Widget::TouchEvent::Began) {
            playDialogClickSound();
        } else if (event == engine::Widget::TouchEvent::Ended && !m_finished) {
            finish(Result::OK);
        }
    });
}

void TragetDialog::finish(Result result)
{
    // Raised before the callback runs, so a release arriving meanwhile cannot report a second
    // time.
    m_finished = true;
    // The callback may drop the parent's last reference to this dialog; stay alive until the
    // removal below, which removes this dialog only, never a follow-up of the same name.
    engine::RefPtr<TragetDialog> self(this);
    if (m_callback) {
        m_callback(result);
    }
    removeFromParent();
}
