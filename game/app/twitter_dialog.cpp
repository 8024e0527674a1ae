/*
 * Puts up the share offer and turns the first button release into one result for the caller. show
 * loads the layout, then walks a small table that gives each button its picture, analytics action,
 * reward factor and result, and wires them all through wireButton. A release sends its event,
 * stores the reward if one is on offer, and ends in finish. The buttons share m_finished, so
 * whichever is released first settles the dialog. The stage and sub ids are only carried for the
 * getters.
 */
#include "game/app/twitter_dialog.hpp"

#include "engine/action/transform_actions.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/app/dialog_support.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/analytics.hpp"

namespace {

constexpr int kShareRewardTwice = 2;
constexpr int kShareRewardThrice = 3;

}  // namespace

engine::RefPtr<TwitterDialog> TwitterDialog::Builder::create() const
{
    return engine::makeRef<TwitterDialog>(
        [this](TwitterDialog& d) { return d.initWithBuilder(*this); });
}

bool TwitterDialog::initWithBuilder(const Builder& builder)
{
    if (!Node::init()) {
        return false;
    }
    m_callback = builder.callback;
    m_stageId = builder.stageId;
    m_subId = builder.subId;
    m_reward = builder.reward;
    return true;
}

engine::Button* TwitterDialog::getButton(const std::string& name) const
{
    return m_layout ? engine::findDescendantAs<engine::Button>(m_layout.get(), name) : nullptr;
}

bool TwitterDialog::show(engine::Node* parent, const std::string& /*text*/)
{
    m_layout = engine::LayoutReader::createNode(kLayoutFile);
    if (!m_layout) {
        return false;
    }
    // Sent once the layout is known to exist, so a failed load is not counted as a showing.
    Analytics::sendEvent(kAnalyticsCategory, kAnalyticsShown, "", 0);
    m_layout->setAnchorPoint({0.5f, 0.5f});
    addChild(m_layout, kLayoutZ);

    // Has to come before the button loop, whose loadTextures calls name frames of this sheet. With
    // a reward the layout's own pictures stay and the sheet is not needed.
    if (!m_reward) {
        // The plain pictures live in the dialog's own sheet, loaded once for the process.
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        if (!frames->isLoaded(kSheetFile)) {
            frames->addSpriteFramesWithFile(kSheetFile);
        }
    }
    const struct {
        const char* name;
        const char* plainFrame;  // when sharing earns nothing
        const char* action;
        int reward;  // the share reward's factor, 0 for the close button
        Result result;
    } buttons[] = {
        {kShareTwiceButton, kPlainShareLeftFrame, kAnalyticsTwice, kShareRewardTwice,
         Result::Share},
        {kShareThriceButton, kPlainShareRightFrame, kAnalyticsThrice, kShareRewardThrice,
         Result::Share},
        {kCloseButton, nullptr, kAnalyticsClose, 0, Result::Close},
    };
    for (const auto& b : buttons) {
        engine::Button* button = getButton(b.name);
        // A button the layout lacks is skipped, and the others are still wired.
        if (!button) {
            continue;
        }
        button->setEnabled(true);
        button->setPressZoomEnabled(true);
        if (!m_reward && b.plainFrame) {
            // The same frame fills all three picture slots, so the plain button has no separate
            // look for its other states.
            button->loadTextures(b.plainFrame, b.plainFrame, b.plainFrame,
                                 engine::PictureKind::SpriteFrame);
        }
        // Copied out of the table because the callback outlives it: the table is a local of show,
        // and a captured reference to its row would dangle. The action pointer itself stays valid,
        // as it points to a string literal.
        const char* action = b.action;
        const int reward = b.reward;
        const Result result = b.result;
        wireButton(button, [this, action, reward, result]() {
            Analytics::sendEvent(kAnalyticsCategory, action, "", 0);
            // The factor is stored before finish, so the caller's callback can already read it.
            // Both share buttons report the same Share result, so this state is what tells 2 from
            // 3. Close has factor 0 and leaves the state alone.
            if (m_reward && reward > 0) {
                AppInfo::getInstance()->setShareRewardState(reward);
            }
            finish(result);
        });
    }

    swallowTouchesBelow(*this);
    m_layout->setScale(kPopScale);
    parent->addChild(engine::RefPtr<engine::Node>(this), kZOrder, kChildName);
    m_layout->setPosition(visibleCentre());
    m_layout->runAction(engine::ScaleTo::create(kPopSeconds, 1.0f));
    return true;
}

void TwitterDialog::wireButton(engine::Button* button, std::function<void()> onRelease)
{
    // With two fingers on two buttons, the first to lift runs its action and the second finds
    // m_finished set and does nothing. A touch that ends in any way other than Ended leaves the
    // dialog up.
    button->setTouchCallback([this, onRelease = std::move(onRelease)](
                                 engine::Widget*, engine::Widget::TouchEvent event) {
        if (event == engine::Widget::TouchEvent::Began) {
            playDialogClickSound();
        } else if (event == engine::Widget::TouchEvent::Ended && !m_finished) {
            onRelease();
        }
    });
}

void TwitterDialog::finish(Result result)
{
    // Set ahead of the callback, so that a release during it is ignored by every button.
    m_finished = true;
    // The callback may drop the parent's last reference to this dialog; stay alive until the
    // removal below, which removes this dialog only, never a follow-up of the same name.
    engine::RefPtr<TwitterDialog> self(this);
    if (m_callback) {
        m_callback(result);
    }
    removeFromParent();
}
