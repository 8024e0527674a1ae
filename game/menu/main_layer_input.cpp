// MainLayer's entering and leaving the scene: the keys it lends to its buttons, the selected
// sub-stage they start, and the daily login bonus.

#include <cstdio>
#include <string>

#include "engine/action/composite_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/input_bindings.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/page_view.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/money_layer.hpp"
#include "game/data/app_common.hpp"
#include "game/data/app_info.hpp"
#include "game/menu/main_layer.hpp"
#include "game/save/local_date.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// The keys of the stage select and the on-screen buttons each presses, the first one on
// screen: Enter and A answer a dialog's OK while one is up (the login bonus), and start the
// ringed sub-stage otherwise.
struct KeyButtons {
    engine::KeyCode key;
    const char* button;
    const char* then = nullptr;
};
constexpr KeyButtons kKeyButtons[] = {
    {engine::KeyCode::Left, MainLayer::kPageLeftInput},
    {engine::KeyCode::GamepadLeftShoulder, MainLayer::kPageLeftInput},
    {engine::KeyCode::GamepadDpadLeft, MainLayer::kPageLeftInput},
    {engine::KeyCode::Right, MainLayer::kPageRightInput},
    {engine::KeyCode::GamepadRightShoulder, MainLayer::kPageRightInput},
    {engine::KeyCode::GamepadDpadRight, MainLayer::kPageRightInput},
    {engine::KeyCode::Enter, ControlBindings::kOkButton, MainLayer::kSubStageInput},
    {engine::KeyCode::GamepadA, ControlBindings::kOkButton, MainLayer::kSubStageInput},
};

// The ring's pulse: a little larger and back, in seconds.
constexpr float kRingPulseSeconds = 0.6f;
constexpr float kRingPulseScale = 1.06f;

}  // namespace

void MainLayer::onEnter()
{
    Layer::onEnter();
    bindKeys();
    checkLoginBonus();
}

void MainLayer::onExit()
{
    m_bindings.release();
    Layer::onExit();
}

void MainLayer::bindKeys()
{
    engine::InputBindings& bindings =
        engine::Director::getInstance()->getEventDispatcher()->getInputBindings();
    for (const KeyButtons& entry : kKeyButtons) {
        m_bindings.bind(bindings, entry.key, entry.button);
        if (entry.then) {
            // The scope gives the key back whole, this second button included.
            bindings.addBinding(entry.key, entry.then);
        }
    }
}

engine::Button* MainLayer::getSelectedSubStageButton() const
{
    if (!m_pageView) {
        return nullptr;
    }
    const int page = m_pageView->getCurrentPageIndex();
    const std::vector<engine::Button*>& buttons = getSubStageButtons(page);
    const int index = page < int(m_selected.size()) ? m_selected[size_t(page)] : -1;
    return index >= 0 && index < int(buttons.size()) ? buttons[size_t(index)] : nullptr;
}

void MainLayer::moveSelection(int step)
{
    if (!m_pageView) {
        return;
    }
    const int page = m_pageView->getCurrentPageIndex();
    if (page < 0 || page >= int(m_selected.size())) {
        return;
    }
    const std::vector<engine::Button*>& buttons = getSubStageButtons(page);
    int index = m_selected[size_t(page)];
    if (index < 0) {
        return;  // a locked stage: nothing to select, and Enter presses nothing
    }
    // The next released button that way; the ring stays at either end.
    for (int i = index + step; step != 0 && i >= 0 && i < int(buttons.size()); i += step) {
        if (buttons[size_t(i)]->isEnabled()) {
            index = i;
            break;
        }
    }
    m_selected[size_t(page)] = index;

    // One ring on the screen, and Enter bound to the button it is on.
    engine::Button* selected = buttons[size_t(index)];
    for (const auto& pageButtons : m_subStageButtons) {
        for (engine::Button* button : pageButtons) {
            button->removeChildByTag(kSelectionTag);
            if (button != selected) {
                button->setInputButtonName("");
            }
        }
    }
    selected->setInputButtonName(kSubStageInput);
    if (auto ring = engine::Sprite::createWithSpriteFrameName(kSelectionFrame)) {
        const engine::Size size = selected->getContentSize();
        ring->setPosition(size.width / 2, size.height / 2);
        auto pulse =
            engine::Sequence::create(engine::ScaleTo::create(kRingPulseSeconds, kRingPulseScale),
                                     engine::ScaleTo::create(kRingPulseSeconds, 1.0f));
        ring->runAction(engine::RepeatForever::create(pulse));
        selected->addChild(ring, -1, kSelectionTag);
    }
}

void MainLayer::checkLoginBonus()
{
    UDManager* saved = UDManager::getInstance();
    const int today = LocalDate::getDayOfMonth();
    const int last = saved->getPreLoginBounusDay();
    if (last == 0) {
        // The very first visit: remembered, no bonus.
        saved->setPreLoginBounusDay(today);
        return;
    }
    if (last == today) {
        return;
    }
    AppInfo* info = AppInfo::getInstance();
    saved->setAdMovieShowCount(info->getAdMovieShowCount());
    saved->setPreLoginBounusDay(today);
    const double bonus = info->getLoginBounsMoney();
    saved->setUserMoney(saved->getUserMoney() + bonus);
    engine::Trace::line("main layer: login bonus " + AppCommon::digitOmission(bonus, true, false));

    CustomDialog::Builder builder;
    builder.type = CustomDialog::kTypeOk;
    builder.okText = kLoginBonusButton;
    builder.callback = [this](CustomDialog::Result result) {
        if (result == CustomDialog::Result::OK) {
            MoneyLayer::changeMoney(m_moneyNode, UDManager::getInstance()->getUserMoney());
            traceCounters();
        }
    };
    if (auto dialog = builder.create()) {
        char message[256];
        std::snprintf(message, sizeof message, kLoginBonusMessage,
                      AppCommon::digitOmission(bonus, true, false).c_str());
        dialog->show(this, message);
    }
}
