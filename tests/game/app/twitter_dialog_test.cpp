/*
 * Puts the dialog on the fixture's screen, drives it with frames and touches, and compares what
 * comes out: the results its callback gives, the analytics events, the share reward state and
 * whether the dialog is still a child of the screen. Most tests go through show(), which waits
 * until the pop-up has finished, then press at a button's centre. Tests that look at the opening
 * itself, or at a failed one, use the builder directly. Loops over several cases call restart()
 * after each one, so that the next starts anew.
 */
#include "game/app/twitter_dialog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/data/app_info.hpp"
#include "tests/game/app/dialog_test_support.hpp"

namespace {

using dialog_test::AnalyticsEvent;
using dialog_test::DialogFixture;
using engine::Vec2;
using Result = TwitterDialog::Result;

constexpr int kPopFrames = 12;  // 0.2 s at 60 frames a second

class TwitterDialogTest : public DialogFixture {
protected:
    // The pointer is good only while the dialog is on the screen. A reported release removes it,
    // so tests take what they need from it first and ask shown() afterwards.
    TwitterDialog* show(bool reward)
    {
        TwitterDialog::Builder builder;
        builder.stageId = 2;
        builder.subId = 3;
        builder.reward = reward;
        builder.callback = [this](Result r) { m_results.push_back(r); };
        auto dialog = builder.create();
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a pointer can't do.
        EXPECT_TRUE(dialog);
        EXPECT_TRUE(dialog->show(m_screen, "ignored"));
        // The scale reaches 1 after kPopFrames, so button centres measured from here on are those
        // of the full-sized dialog.
        frame(kPopFrames + 1);
        return dialog.get();  // the screen owns it now
    }

    // Null when the screen has no child of that name or the child is of another type. The dialog
    // is found under kChildName whatever name was passed to show().
    TwitterDialog* shown() const
    {
        return dynamic_cast<TwitterDialog*>(m_screen->getChildByName(TwitterDialog::kChildName));
    }

    // The expected events differ only in their action; the other fields are the same for the whole
    // dialog.
    static AnalyticsEvent share(const char* action) { return {"シェア", action, "", 0}; }

    std::vector<Result> m_results;
};

TEST_F(TwitterDialogTest, LayoutHasTheButtonsAndPicturesItNames)
{
    auto layout = engine::LayoutReader::createNode(TwitterDialog::kLayoutFile);
    ASSERT_TRUE(layout) << "assets/layouts/TwitterDialog.json";
    EXPECT_GT(layout->getContentSize().width, 0);
    for (const char* name : {TwitterDialog::kShareTwiceButton, TwitterDialog::kShareThriceButton,
                             TwitterDialog::kCloseButton}) {
        auto* button = engine::findDescendantAs<engine::Button>(layout.get(), name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->getNormalFrame(), nullptr) << name << " has no picture";
    }
    // The plain pictures aren't reached through a button here, so their sheet is loaded and they
    // are asked for by name.
    ASSERT_TRUE(
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(TwitterDialog::kSheetFile))
        << "build the content target";
    for (const char* frame :
         {TwitterDialog::kPlainShareLeftFrame, TwitterDialog::kPlainShareRightFrame}) {
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr)
            << frame;
    }
}

TEST_F(TwitterDialogTest, PopsUpInTheMiddleOnTopOfItsParent)
{
    // The helper show() would run the pop-up to its end, and this test needs the scale before the
    // first frame.
    TwitterDialog::Builder builder;
    auto dialog = builder.create();
    ASSERT_TRUE(dialog->show(m_screen, ""));
    EXPECT_EQ(shown(), dialog.get());
    EXPECT_EQ(dialog->getLocalZOrder(), 200);
    engine::Node* layout = dialog->getLayout();
    EXPECT_EQ(layout->getLocalZOrder(), 1);
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Half of 1136 × 640.
    EXPECT_EQ(layout->getPosition(), Vec2(568, 320));
    EXPECT_FLOAT_EQ(layout->getScale(), 0.2f);
    // Halfway, after 6 of the 12 frames, the scale need only lie strictly between 0.2 and 1, which
    // leaves the curve of the animation open.
    frame(kPopFrames / 2);
    EXPECT_GT(layout->getScale(), 0.2f);
    EXPECT_LT(layout->getScale(), 1.0f);
    frame(kPopFrames / 2);
    EXPECT_FLOAT_EQ(layout->getScale(), 1.0f);
    EXPECT_EQ(m_analytics->size(), 1u);
    EXPECT_EQ(m_analytics->front(), share("シェアダイアログ表示回数"));
}

// Without a reward the share buttons swap to the plain pictures; either way every button is
// enabled and zooms when pressed.
TEST_F(TwitterDialogTest, ShareButtonPicturesFollowTheReward)
{
    for (bool reward : {false, true}) {
        SCOPED_TRACE(reward ? "reward" : "no reward");
        auto* cache = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(TwitterDialog::kSheetFile));
        TwitterDialog* dialog = show(reward);
        for (const char* name : {TwitterDialog::kShareTwiceButton,
                                 TwitterDialog::kShareThriceButton, TwitterDialog::kCloseButton}) {
            engine::Button* button = dialog->getButton(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isEnabled()) << name;
            EXPECT_TRUE(button->isPressZoomEnabled()) << name;
        }
        const auto* left = cache->getSpriteFrameByName(TwitterDialog::kPlainShareLeftFrame);
        const auto* right = cache->getSpriteFrameByName(TwitterDialog::kPlainShareRightFrame);
        const auto* twice = dialog->getButton(TwitterDialog::kShareTwiceButton)->getNormalFrame();
        const auto* thrice = dialog->getButton(TwitterDialog::kShareThriceButton)->getNormalFrame();
        // Without these checks two missing frames would compare equal, and the case without a
        // reward would pass with no pictures at all.
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        ASSERT_NE(twice, nullptr);
        ASSERT_NE(thrice, nullptr);
        if (reward) {
            EXPECT_NE(twice, left);
            EXPECT_NE(thrice, right);
        } else {
            EXPECT_EQ(twice, left);
            EXPECT_EQ(thrice, right);
        }
        restart();
    }
}

TEST_F(TwitterDialogTest, ReleasesReportOnceWithTheirEventAndReward)
{
    // With a reward the share buttons store their factor, 2 or 3. Without one the same press sends
    // the same event and gives the same result, but the state stays 0. Closing leaves it at 0
    // either way.
    const struct {
        bool reward;
        const char* button;
        Result result;
        const char* action;
        int shareRewardState;  // starts at 0
    } cases[] = {
        {true, TwitterDialog::kShareTwiceButton, Result::Share, "２倍ボタンクリック回数", 2},
        {true, TwitterDialog::kShareThriceButton, Result::Share, "３倍ボタンクリック回数", 3},
        {true, TwitterDialog::kCloseButton, Result::Close, "クローズボタンクリック回数", 0},
        {false, TwitterDialog::kShareTwiceButton, Result::Share, "２倍ボタンクリック回数", 0},
        {false, TwitterDialog::kShareThriceButton, Result::Share, "３倍ボタンクリック回数", 0},
        {false, TwitterDialog::kCloseButton, Result::Close, "クローズボタンクリック回数", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.reward ? " with reward" : ""));
        TwitterDialog* dialog = show(c.reward);
        // Measured while the dialog is up, because the same point is pressed again below, after
        // the dialog has gone.
        const Vec2 at = centreOf(dialog->getButton(c.button));
        ASSERT_TRUE(down(at));
        EXPECT_TRUE(m_results.empty()) << "a touch going down reports nothing";
        up(at);
        frame();
        EXPECT_EQ(m_results, std::vector<Result>{c.result});
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(AppInfo::getInstance()->getShareRewardState(), c.shareRewardState);
        // The whole list is compared, so a repeated event or a click logged before the display
        // event fails too.
        const std::vector<AnalyticsEvent> expected = {share("シェアダイアログ表示回数"),
                                                      share(c.action)};
        EXPECT_EQ(*m_analytics, expected);

        tap(at);
        EXPECT_EQ(m_results.size(), 1u) << "the second press finds no dialog";
        EXPECT_EQ(m_analytics->size(), 2u);
        m_results.clear();
        restart();
    }
}

// Pressing a share button, sliding off it and letting go shares nothing.
TEST_F(TwitterDialogTest, ATouchSlidOffAButtonReportsNothing)
{
    // Shown with a reward, so a release wrongly counted would be seen in the state as well: 3
    // instead of 0.
    TwitterDialog* dialog = show(true);
    const Vec2 at = centreOf(dialog->getButton(TwitterDialog::kShareThriceButton));
    down(at);
    move({at.x, at.y + 250});
    up({at.x, at.y + 250});
    frame();
    EXPECT_TRUE(m_results.empty());
    EXPECT_EQ(AppInfo::getInstance()->getShareRewardState(), 0);
    EXPECT_EQ(shown(), dialog);
}

TEST_F(TwitterDialogTest, SwallowsEveryTouchWhileUp)
{
    int heardBelow = 0;
    // It hangs on the dialog's parent and claims whatever reaches it, so it counts the touches the
    // dialog lets through.
    auto below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++heardBelow;
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(below, m_screen);

    TwitterDialog* dialog = show(false);
    // Two opposite corners of the screen and the middle of the layout, none of them on a button,
    // as the empty results confirm.
    for (const Vec2& p : {Vec2(4, 4), Vec2(1130, 630), centreOf(dialog->getLayout())}) {
        tap(p);
    }
    EXPECT_EQ(heardBelow, 0);
    EXPECT_TRUE(m_results.empty());

    tap(centreOf(dialog->getButton(TwitterDialog::kCloseButton)));
    ASSERT_EQ(m_results, std::vector<Result>{Result::Close});
    // Shows that the listener does hear a touch once the dialog is closed; otherwise the zero
    // above would prove nothing.
    tap({4, 4});
    EXPECT_EQ(heardBelow, 1);
}

TEST_F(TwitterDialogTest, WithoutItsLayoutNothingIsShownOrSent)
{
    engine::FileUtils::getInstance()->setSearchPaths({dialog_test::contentDir()});
    // A layout read earlier could still come from the cache, so the new search path alone would
    // not make loading fail.
    engine::LayoutReader::purgeCache();
    TwitterDialog::Builder builder;
    auto dialog = builder.create();
    // A failed show() must leave no child behind and must not count as a display.
    EXPECT_FALSE(dialog->show(m_screen, ""));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(m_analytics->empty());
}

}  // namespace
