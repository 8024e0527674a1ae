/*
 * Shows the target girl's card on a test screen and checks its contents, its pop-up movement, its
 * OK button and its handling of touches. A builder takes the stage, the sub-stage and whether a
 * run is starting. The dialog then needs both its layout file and the girl's entry in the shared
 * AppInfo table, or it refuses to show. Time is advanced by hand in frames, so the 0.2 s growth
 * and the 0.5 s wait before OK become exact frame counts. Results reported by the card are
 * collected in the fixture.
 */
#include "game/app/traget_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "game/app/resource_paths.hpp"
#include "game/chara/player_base.hpp"
#include "game/data/app_info.hpp"
#include "tests/game/app/dialog_test_support.hpp"

namespace {

using dialog_test::DialogFixture;
using engine::Vec2;
using Result = TragetDialog::Result;

constexpr int kPopFrames = 12;  // 0.2 s
constexpr int kOkFrames = 30;   // 0.5 s

class TragetDialogTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The files are found as the game finds them: both roots, then their folders (the
        // figures' data sets and part textures, the girls table).
        ResourcePaths paths;
        paths.roots = {dialog_test::contentDir(), std::string(PLIMBO_SOURCE_DIR) + "/assets"};
        engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
        // Has to follow the search paths, through which the girls table is found. The dialog looks
        // its girl up in this table.
        ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    }

    // The returned pointer does not keep the card alive, so it is good only while the card is on
    // the screen. Once a test has closed the card, it asks shown() instead.
    TragetDialog* show(int stageId, int subId, bool runStart)
    {
        TragetDialog::Builder builder;
        builder.stageId = stageId;
        builder.subId = subId;
        builder.runStart = runStart;
        // Each report is appended rather than overwriting the last, so a test can tell one report
        // from two.
        builder.callback = [this](Result r) { m_results.push_back(r); };
        auto dialog = builder.create();
        EXPECT_TRUE(dialog);
        EXPECT_TRUE(dialog->show(m_screen, "TARGET"));
        return dialog.get();  // the screen owns it now
    }

    // Gives null when no card is up, either because it was closed or because show refused.
    TragetDialog* shown() const
    {
        return dynamic_cast<TragetDialog*>(m_screen->getChildByName(TragetDialog::kChildName));
    }

    std::vector<Result> m_results;
};

TEST_F(TragetDialogTest, LayoutHasEveryChildItNames)
{
    // Reads the layout without a dialog, so a child that is absent or has the wrong type is
    // reported here by name instead of failing inside the card.
    auto layout = engine::LayoutReader::createNode(TragetDialog::kLayoutFile);
    ASSERT_TRUE(layout) << "assets/layouts/TargetDialog.json";
    EXPECT_GT(layout->getContentSize().width, 0);
    auto* ok = engine::findDescendantAs<engine::Button>(layout.get(), TragetDialog::kOkButton);
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->getNormalFrame(), nullptr) << "build the content target";
    EXPECT_NE(ok->getDisabledFrame(), ok->getNormalFrame()) << "a waiting look of its own";
    for (const char* name : {TragetDialog::kLevelText, TragetDialog::kNameText,
                             TragetDialog::kPostText, TragetDialog::kProfileText}) {
        EXPECT_NE(engine::findDescendantAs<engine::Text>(layout.get(), name), nullptr) << name;
    }
    auto* icon =
        engine::findDescendantAs<engine::ImageView>(layout.get(), TragetDialog::kIconImage);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->getSpriteFrame(), nullptr) << "the icon's stand-in";
}

// Every sub-stage's card shows its own girl: her level, name, post and profile, and her runner
// figure standing.
TEST_F(TragetDialogTest, ShowsTheGirlOfTheSubStage)
{
    // Includes the first sub-stage of all, the last one of a four-part stage and the last one of
    // all.
    const struct {
        int stageId;
        int subId;
    } cases[] = {{1, 1}, {1, 4}, {3, 6}, {5, 2}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stageId) + "-" + std::to_string(c.subId));
        const GirlInfo* girl = AppInfo::getInstance()->getGirlInfo(c.stageId, c.subId);
        ASSERT_NE(girl, nullptr);
        TragetDialog* dialog = show(c.stageId, c.subId, true);
        EXPECT_EQ(dialog->getText(TragetDialog::kLevelText)->getString(),
                  std::to_string(girl->level));
        EXPECT_EQ(dialog->getText(TragetDialog::kNameText)->getString(), girl->name);
        EXPECT_EQ(dialog->getText(TragetDialog::kPostText)->getString(), girl->post);
        EXPECT_EQ(dialog->getText(TragetDialog::kProfileText)->getString(), girl->profile);
        // The name and post fit their strips, however long.
        for (const auto& [name, width] :
             {std::pair{TragetDialog::kNameText, TragetDialog::kNameWidth},
              std::pair{TragetDialog::kPostText, TragetDialog::kPostWidth}}) {
            // The width on screen is the content width times the scale, so a long text may be
            // shrunk to fit its strip. The 0.01 allows for rounding in that product.
            const engine::Text* text = dialog->getText(name);
            EXPECT_LE(text->getContentSize().width * text->getScale(), width + 0.01f) << name;
        }
        PlayerBase* figure = dialog->getFigure();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->getCharaId(), girl->charaId);
        EXPECT_EQ(figure->getParent(), dialog);
        EXPECT_EQ(figure->getLocalZOrder(), 3);
        EXPECT_EQ(figure->getPlayerSprite()->getPlayPackName(), "stand");
        EXPECT_EQ(figure->getStaminaBack()->isVisible(), false) << "no gauge";
        restart();
        // The next row looks its girl up again, so the table is loaded anew after the restart.
        ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    }
}

// At the start of a run the card grows to full size in the middle with the figure at 1.6; in
// the collection to 0.85, 30 points higher, with the figure at 1.2.
TEST_F(TragetDialogTest, PopsUpWhereItsUseWantsIt)
{
    // The places hold from the first moment and only the scales change. In the collection the
    // figure stands at x = 568 - 157.14, about 410.86.
    const struct {
        bool runStart;
        Vec2 layoutAt;
        float layoutScale;
        Vec2 figureAt;
        float figureScale;
    } cases[] = {
        {true, {568, 320}, 1.0f, {385, 137}, 1.6f},
        {false, {568, 350}, 0.85f, {568 - 1100.0f / 7.0f, 229}, 1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runStart ? "run start" : "collection");
        TragetDialog* dialog = show(2, 3, c.runStart);
        EXPECT_EQ(shown(), dialog);
        EXPECT_EQ(dialog->getLocalZOrder(), 200);
        engine::Node* layout = dialog->getLayout();
        PlayerBase* figure = dialog->getFigure();
        EXPECT_EQ(layout->getLocalZOrder(), 1);
        EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(layout->getPosition(), c.layoutAt);
        EXPECT_EQ(figure->getPosition(), c.figureAt);
        EXPECT_FLOAT_EQ(layout->getScale(), 0.2f);
        EXPECT_FLOAT_EQ(figure->getScale(), 0.2f);
        // After six of the twelve frames the scale must lie strictly between 0.2 and its goal,
        // which shows gradual growth instead of a jump. The other six must bring it exactly to the
        // goal.
        frame(kPopFrames / 2);
        EXPECT_GT(layout->getScale(), 0.2f);
        EXPECT_LT(layout->getScale(), c.layoutScale);
        frame(kPopFrames / 2);
        EXPECT_FLOAT_EQ(layout->getScale(), c.layoutScale);
        EXPECT_FLOAT_EQ(figure->getScale(), c.figureScale);
        restart();
        ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    }
}

// For its first 0.5 s the OK button is disabled and a release on it does nothing; then it
// zooms when pressed and its first release reports OK once and closes the card.
TEST_F(TragetDialogTest, OkWaitsHalfASecondThenReportsOnce)
{
    TragetDialog* dialog = show(1, 1, true);
    // One frame past the growth the button has reached its final place, so the point taken next
    // stays right for the rest of the test, while OK is still disabled.
    frame(kPopFrames + 1);
    engine::Button* ok = dialog->getOkButton();
    const Vec2 at = centreOf(ok);
    EXPECT_FALSE(ok->isEnabled());
    tap(at);
    frame(kOkFrames - kPopFrames - 4);  // 0.48 s after showing
    EXPECT_FALSE(ok->isEnabled());
    tap(at);
    EXPECT_TRUE(m_results.empty());
    EXPECT_EQ(shown(), dialog);

    // Held down while disabled, let go once enabled: the button never had the touch.
    down(at);
    frame(4);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->isPressZoomEnabled());
    up(at);
    frame();
    EXPECT_TRUE(m_results.empty());

    ASSERT_TRUE(down(at));
    EXPECT_TRUE(m_results.empty()) << "a touch going down reports nothing";
    up(at);
    // No frame runs between the release and these checks, so the report and the removal of the
    // card both happen during the release itself.
    EXPECT_EQ(m_results, std::vector<Result>{Result::OK});
    EXPECT_EQ(shown(), nullptr);
    tap(at);
    frame();
    EXPECT_EQ(m_results.size(), 1u) << "the second press finds no dialog";
}

TEST_F(TragetDialogTest, SwallowsEveryTouchWhileUp)
{
    int heardBelow = 0;
    // This listener belongs to the screen under the card, so it counts the touches that get past
    // the card.
    auto below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++heardBelow;
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(below, m_screen);

    TragetDialog* dialog = show(4, 2, false);
    // Runs past the 30 frames for which OK is disabled, so the touches below meet a card that is
    // fully working.
    frame(kOkFrames + 1);
    // Two points near opposite corners of the screen, then the figure and the middle of the card:
    // a touch must be stopped wherever it lands, and none of these may report a result.
    for (const Vec2& p : {Vec2(4, 4), Vec2(1130, 630), centreOf(dialog->getFigure()),
                          centreOf(dialog->getLayout())}) {
        tap(p);
    }
    EXPECT_EQ(heardBelow, 0);
    EXPECT_TRUE(m_results.empty());

    tap(centreOf(dialog->getOkButton()));
    ASSERT_EQ(m_results, std::vector<Result>{Result::OK});
    // The same corner that was silent before is heard now that the card is gone. This proves that
    // the listener works and that the earlier zero was the card's doing.
    tap({4, 4});
    EXPECT_EQ(heardBelow, 1);
}

// The girl's icon is her "ic_target_%04d.png", as a sprite frame or a file, fitted to the
// medallion; without one the layout's stand-in stays.
TEST_F(TragetDialogTest, ShowsTheGirlsIconOrItsStandIn)
{
    auto layout = engine::LayoutReader::createNode(TragetDialog::kLayoutFile);
    const engine::SpriteFrame* standIn =
        engine::findDescendantAs<engine::ImageView>(layout.get(), TragetDialog::kIconImage)
            ->getSpriteFrame();
    const auto iconOf = [](const TragetDialog* dialog) {
        return engine::findDescendantAs<engine::ImageView>(dialog->getLayout(),
                                                           TragetDialog::kIconImage);
    };

    engine::Texture* texture = engine::TextureCache::getInstance()->addImage("btn_positive.png");
    ASSERT_NE(texture, nullptr);
    // Registers part of an unrelated texture under the icon name of sub-stage 2-2, before the card
    // is made. Its 120 by 90 size differs from the expected 76 by 76, so the size check shows that
    // the icon was really fitted.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(texture, {0, 0, 120, 90}), "ic_target_3006.png");
    engine::ImageView* icon = iconOf(show(2, 2, true));
    EXPECT_EQ(icon->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ic_target_3006.png"));
    EXPECT_EQ(icon->getContentSize(), engine::Size(76, 76));

    // The picture of sub-stage 2-3 may or may not be among the files, and the test accepts either
    // state.
    const bool hasIcon = engine::FileUtils::getInstance()->isFileExist("ic_target_3007.png");
    icon = iconOf(show(2, 3, true));
    if (hasIcon) {
        EXPECT_NE(icon->getSpriteFrame(), nullptr);
        EXPECT_EQ(icon->getContentSize(), engine::Size(76, 76));
    } else {
        // The two layouts were built separately, so the pictures are compared by original size and
        // not by pointer.
        EXPECT_EQ(icon->getSpriteFrame()->getOriginalSize(), standIn->getOriginalSize());
    }
}

TEST_F(TragetDialogTest, WithoutItsLayoutOrItsGirlNothingIsShown)
{
    TragetDialog::Builder builder;
    // There is no stage 7, so the lookup finds no girl although the layout can be read.
    builder.stageId = 7;
    builder.subId = 1;
    EXPECT_FALSE(builder.create()->show(m_screen, ""));
    EXPECT_EQ(shown(), nullptr);

    // Takes the layout off the search paths. The cache has to be emptied too, or a copy read
    // earlier could still be used. The girls table stays loaded and 1-1 exists in it, so the
    // layout is the only reason left for the refusal.
    engine::FileUtils::getInstance()->setSearchPaths({dialog_test::contentDir()});
    engine::LayoutReader::purgeCache();
    builder.stageId = 1;
    EXPECT_FALSE(builder.create()->show(m_screen, ""));
    EXPECT_EQ(shown(), nullptr);
}

}  // namespace
