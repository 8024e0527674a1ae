// The result screen's parade of the runner and the gathered girls, and its ranking ticker.
#include <functional>
#include <memory>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/base/random.hpp"
#include "engine/core/director.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "game/app/money_layer.hpp"
#include "game/chara/player_base.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/data/app_info.hpp"
#include "game/menu/game_result_layer.hpp"
#include "game/platform/lobi.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// Both the runner and the girls head for this x, a multiple of the visible width, so a wider
// window gives them a longer and, over the same seconds, faster run.
float paradeEndX()
{
    return engine::Director::getInstance()->getVisibleSize().width *
           GameResultLayer::kParadeEndWidths;
}

}  // namespace

// Keeps at most one parade step pending: the old one, found by its tag, is stopped before the new
// one starts. The wait runs on the layer and not on the parade node, so clearing that node's
// children does not cancel it.
void GameResultLayer::afterParadeDelay(float seconds, std::function<void()> step)
{
    stopActionByTag(kParadeActionTag);
    auto next = engine::Sequence::create(engine::DelayTime::create(seconds),
                                         engine::CallFunc::create(std::move(step)));
    next->setTag(kParadeActionTag);
    runAction(next);
}

// Built on the first call and shared afterwards. The order is the order in which the ticker shows
// the views, and the list must not become empty because showRanking divides by its size.
const std::vector<ShowRankingInfo>& GameResultLayer::rankingViews()
{
    using Type = LobiRankingType;
    using Origin = LobiRankingOrigin;
    static const std::vector<ShowRankingInfo> views = {
        {Lobi::kRankingTodayGirl, "今日 メロメロにした人数", Type::Today, Origin::Own},
        {Lobi::kRankingTodayGirl, "今日 メロメロにした人数", Type::Today, Origin::Service},
        {Lobi::kRankingTodayJump, "今日の累計ジャンプ回数", Type::Today, Origin::Own},
        {Lobi::kRankingTodayJump, "今日の累計ジャンプ回数", Type::Today, Origin::Service},
        {Lobi::kRankingTotalGirl, "今までメロメロにした人数", Type::Total, Origin::Own},
        {Lobi::kRankingTotalGirl, "今までメロメロにした人数", Type::Total, Origin::Service},
        {Lobi::kRankingTotalJump, "今までの累計ジャンプ回数", Type::Total, Origin::Own},
        {Lobi::kRankingTotalJump, "今までの累計ジャンプ回数", Type::Total, Origin::Service},
    };
    return views;
}

// Starts a round and hands over to oneGirlRunning, which calls back here when the girls run out,
// so the two loop. Without a parade node nothing is scheduled and the loop ends.
void GameResultLayer::runningGirls()
{
    if (!m_paradeNode) {
        return;
    }
    // This also drops girls still running and hearts still playing, since they are children of the
    // same node.
    m_paradeNode->removeAllChildren();
    if (auto runner = PlayerBase::createPlayer(kParadeRunnerMode,
                                               GameManager::getInstance()->getCharaId(), false)) {
        runner->setPosition(kParadeRunnerStart);
        runner->startAnimationRun();
        runner->runAction(engine::Sequence::create(
            engine::MoveTo::create(kParadeRunSeconds, {paradeEndX(), kParadeRunnerStart.y}),
            engine::RemoveSelf::create()));
        m_paradeNode->addChild(runner);
    }
    // Outside the block above, so the girls still come when no runner could be made.
    afterParadeDelay(kParadeFirstGirlDelay, [this] { oneGirlRunning(); });
}

// Sends one girl per call and schedules itself again. With three girls, the calls at index 0, 1
// and 2 add one each; the fourth resets the index and schedules the next round. An empty list goes
// straight to the restart, leaving the runner alone.
void GameResultLayer::oneGirlRunning()
{
    if (m_paradeIndex < static_cast<int>(m_paradeGirls.size())) {
        addParadeGirl(m_paradeGirls[static_cast<size_t>(m_paradeIndex)]);
        ++m_paradeIndex;
        afterParadeDelay(kParadeGirlGap, [this] { oneGirlRunning(); });
        return;
    }
    m_paradeIndex = 0;
    afterParadeDelay(kParadeRestart, [this] { runningGirls(); });
}

void GameResultLayer::addParadeGirl(int girlId)
{
    if (!m_paradeNode) {
        return;
    }
    const int firstFrame = engine::Random::getInstance().nextInt(1, 3);
    auto girl = engine::ImageView::create();
    girl->loadTexture(AppInfo::getRunGirlFileName(girlId, firstFrame),
                      engine::PictureKind::SpriteFrame);
    // The tag holds the number of the frame on show, which is how the frame action below knows
    // where to continue.
    girl->setTag(firstFrame);
    girl->setPosition(kParadeGirlStart);
    girl->setTouchEnabled(true);
    girl->setTouchCallback([this](engine::Widget* sender, engine::Widget::TouchEvent event) {
        if (event == engine::Widget::TouchEvent::Began) {
            SoundManager::getInstance()->playItemSE();
        } else if (event == engine::Widget::TouchEvent::Ended) {
            onGirlTapped(static_cast<engine::ImageView*>(sender));
        }
    });

    auto nextFrame = engine::CallFuncN::create([girlId](engine::Node* node) {
        auto* image = static_cast<engine::ImageView*>(node);
        const int frame = nextGirlFrame(image->getTag());
        image->setTag(frame);
        image->loadTexture(AppInfo::getRunGirlFileName(girlId, frame),
                           engine::PictureKind::SpriteFrame);
    });
    // The steps and the move run side by side. The switches last kParadeFrameSwitches times
    // kParadeFrameSeconds; if that falls below kParadeRunSeconds, the girl slides the rest of the
    // way on one picture, so change these values together.
    girl->runAction(engine::Spawn::create(
        engine::Repeat::create(
            engine::Sequence::create(std::move(nextFrame),
                                     engine::DelayTime::create(kParadeFrameSeconds)),
            kParadeFrameSwitches),
        engine::Sequence::create(
            engine::MoveTo::create(kParadeRunSeconds, {paradeEndX(), kParadeGirlStart.y}),
            engine::RemoveSelf::create())));
    m_paradeNode->addChild(girl);
}

void GameResultLayer::onGirlTapped(engine::ImageView* girl)
{
    UDManager* saved = UDManager::getInstance();
    // The reward is worked out from the balance before the tap. It is saved first, so it is paid
    // even when the heart cannot be shown.
    saved->setUserMoney(saved->getUserMoney() + girlTapReward(saved->getUserMoney()));
    MoneyLayer::changeMoney(m_moneyNode, saved->getUserMoney());
    if (!m_paradeNode) {
        return;
    }
    // The data is read once and kept by the cache; a missing file only leaves no heart.
    static_cast<void>(
        engine::AnimationDataCache::getInstance()->registerData(std::string(kHeartData) + ".ssbp"));
    auto heart = engine::AnimationPlayer::create(kHeartData);
    if (!heart) {
        return;
    }
    // Girl and heart share the parade node as parent, so her box can be used for the heart's
    // position unconverted. The heart stays there while she runs on.
    const engine::Rect box = girl->getBoundingBox();
    heart->setPosition(box.getMidX(), box.getMidY());
    heart->setPlayEndCallback([](engine::AnimationPlayer& player) { player.removeFromParent(); });
    heart->play(kHeartAnimation, 1);
    m_paradeNode->addChild(heart, kHeartZ);
}

void GameResultLayer::showRanking()
{
    Lobi* lobi = Lobi::getInstance();
    lobi->asyncGetSelfRanking();
    const std::vector<ShowRankingInfo>& views = rankingViews();
    // The counter keeps growing and only the remainder picks the view: with eight views, counter 9
    // gives index 1.
    const ShowRankingInfo& view = views[static_cast<size_t>(m_rankingCounter) % views.size()];
    const std::string number = lobi->getSelfRankingText(view);
    ++m_rankingCounter;
    if (!m_rankingNode) {
        return;
    }
    // Stops a fade still under way, whose callback would otherwise write the earlier view's texts.
    m_rankingNode->stopAllActions();
    engine::Node* node = m_rankingNode;
    const std::string name = view.name;
    // The texts change between the two fades, while the node is faded out. Name and number are
    // captured as copies because the callback runs after this method has returned.
    m_rankingNode->runAction(engine::Sequence::create(
        engine::FadeOut::create(kRankingFadeSeconds),
        engine::CallFunc::create([node, name, number] {
            if (auto* text = engine::findDescendantAs<engine::Text>(node, kRankingNameText)) {
                text->setString(name);
            }
            if (auto* text = engine::findDescendantAs<engine::Text>(node, kRankingNumberText)) {
                text->setString(number);
            }
        }),
        engine::FadeIn::create(kRankingFadeSeconds)));
}
