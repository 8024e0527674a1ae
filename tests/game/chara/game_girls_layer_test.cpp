#include "game/chara/game_girls_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.hpp"
#include "engine/render/sprite.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/crowd_test_support.hpp"

namespace {

using crowd_test::CrowdTest;
using engine::Rect;
using Girl = GameGirlsLayer::GirlObject;

// A stand-in for the player: a plain node in the scene with the crowd behind it, as the player
// holds it.
class GameGirlsLayerTest : public CrowdTest {
protected:
    void SetUp() override
    {
        CrowdTest::SetUp();
        auto player = engine::Node::create();
        m_player = player.get();
        m_scene->addChild(player);
        auto crowd = GameGirlsLayer::create();
        ASSERT_TRUE(crowd);
        m_crowd = crowd.get();
        m_crowd->setAnchorPoint({0, 0});
        m_player->addChild(crowd, -1);
    }

    // Girls 1, 2, 3, ... touched one after the other.
    void addGirls(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_crowd->addGirl(1 + m_added++ % 48);
        }
    }

    const Girl& girl(size_t index) const { return m_crowd->getCrowd().at(index); }

    // The path of a figure 93 x 153 points moving 10 points right and 3 up each frame.
    static std::vector<Rect> trailOf(int frames)
    {
        std::vector<Rect> trail;
        for (int i = 0; i < frames; ++i) {
            trail.push_back({10.0f * float(i), 3.0f * float(i), 93, 153});
        }
        return trail;
    }

    // The rectangle a girl follows: `lag` frames back, or the oldest.
    static const Rect& followed(const std::vector<Rect>& trail, double lag)
    {
        const double back = std::trunc(double(trail.size()) - lag);
        return trail[back > 0 ? size_t(back) : 0];
    }

    engine::Node* m_player = nullptr;   // owned by the scene
    GameGirlsLayer* m_crowd = nullptr;  // owned by the player
    int m_added = 0;
};

// The n-th girl's row and depth: three rows (n mod 3), the back rows drawn first, every ninth girl
// a step nearer; her dash text right above her.
TEST_F(GameGirlsLayerTest, EachGirlHasTheRowAndDepthOfHerArrival)
{
    const struct {
        int n;
        int z;
        float offsetY;
    } cases[] = {
        {1, -7, 75}, {2, -17, 105}, {3, 4, 45},    {4, -6, 75},  {8, -15, 105}, {9, 16, 45},
        {10, 6, 75}, {18, 29, 45},  {26, 11, 105}, {27, 42, 45}, {30, 43, 45},  {31, 33, 75},
    };
    addGirls(GameGirlsLayer::kCrowdMax);
    ASSERT_EQ(m_crowd->getCrowd().size(), 31u);
    EXPECT_EQ(m_crowd->getChildrenCount(), 62u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const Girl& g = girl(size_t(c.n - 1));
        EXPECT_EQ(GameGirlsLayer::zOrderFor(c.n), c.z);
        EXPECT_EQ(g.sprite->getLocalZOrder(), c.z);
        EXPECT_EQ(g.charSprite->getLocalZOrder(), c.z + 1);
        EXPECT_EQ(g.sprite->getParent(), m_crowd);
        EXPECT_EQ(g.charSprite->getParent(), m_crowd);
        EXPECT_FLOAT_EQ(g.offsetY, c.offsetY);
    }
    EXPECT_EQ(GameManager::getInstance()->getGirlSize(), 31);
    EXPECT_EQ(GameManager::getInstance()->getGirl(30), 31);
}

// The k-th entry lags 2 + (k + 13) * r frames (r uniform in [0, 1)) and stands up to 150 points
// behind: the first girl between 2 and 16 frames behind the player.
TEST_F(GameGirlsLayerTest, LagGrowsWithTheCrowdAndOffsetsStayBehind)
{
    addGirls(GameGirlsLayer::kCrowdMax);
    engine::Random draws(crowd_test::kSeed);  // the same draws, in the same order
    for (size_t k = 1; k <= 31; ++k) {
        SCOPED_TRACE(k);
        const double r = draws.nextDouble();
        const int behind = draws.nextInt(0, 150);
        const Girl& g = girl(k - 1);
        EXPECT_DOUBLE_EQ(g.trailLag, 2.0 + (double(k) - 2.0 + 15.0) * r);
        EXPECT_GE(g.trailLag, 2.0);
        EXPECT_LT(g.trailLag, double(k) + 15.0);
        EXPECT_FLOAT_EQ(g.offsetX, -float(behind));
    }
    EXPECT_LT(girl(0).trailLag, 16.0);
}

// Each girl stands at her lagged rectangle's middle plus her offsets, 30 points further left
// while facing right; her dash text on top of her. A lag longer than the path follows its
// oldest rectangle; an empty path moves nobody.
TEST_F(GameGirlsLayerTest, FollowsThePathHerLagBehind)
{
    addGirls(12);
    frames(12);  // the pop-in is over: each girl shows her own frames
    m_crowd->setGirlsPosition({});
    for (const Girl& g : m_crowd->getCrowd()) {
        EXPECT_EQ(g.sprite->getPosition(), engine::Vec2(0, 0));
    }
    for (int length : {1, 3, 8, 40, 400}) {
        SCOPED_TRACE(length);
        const std::vector<Rect> trail = trailOf(length);
        m_crowd->setGirlsPosition(trail);
        for (const Girl& g : m_crowd->getCrowd()) {
            const Rect& box = followed(trail, g.trailLag);
            EXPECT_FLOAT_EQ(g.sprite->getPositionX(), box.getMidX() + g.offsetX - 30);
            EXPECT_FLOAT_EQ(g.sprite->getPositionY(), box.getMinY() + g.offsetY);
            EXPECT_FLOAT_EQ(g.charSprite->getPositionX(), g.sprite->getPositionX());
            EXPECT_FLOAT_EQ(g.charSprite->getPositionY(), g.sprite->getBoundingBox().getMaxY());
            EXPECT_GT(g.charSprite->getPositionY(), g.sprite->getPositionY());
            if (double(length) < g.trailLag) {
                EXPECT_EQ(&box, &trail.front());
            }
        }
    }
}

TEST_F(GameGirlsLayerTest, TurningMirrorsTheWholeCrowdAndMovesItBeside)
{
    addGirls(6);
    const std::vector<Rect> trail = trailOf(60);
    m_crowd->setGirlsPosition(trail);
    std::vector<float> facingRight;
    for (const Girl& g : m_crowd->getCrowd()) {
        EXPECT_FALSE(g.sprite->isFlippedX());
        facingRight.push_back(g.sprite->getPositionX());
    }

    m_crowd->setGirlsDirection(DirectionLeft);
    EXPECT_TRUE(m_crowd->isFlippedX());
    EXPECT_EQ(m_crowd->getDirection(), DirectionLeft);
    m_crowd->setGirlsPosition(trail);
    for (size_t i = 0; i < facingRight.size(); ++i) {
        EXPECT_TRUE(girl(i).sprite->isFlippedX()) << i;
        EXPECT_FLOAT_EQ(girl(i).sprite->getPositionX(), facingRight[i] + 90) << i;
    }
    addGirls(1);
    EXPECT_TRUE(girl(6).sprite->isFlippedX()) << "a girl joining a crowd that faces left";

    // Facing the way it already faces changes nothing.
    girl(0).sprite->setFlippedX(false);
    m_crowd->setGirlsDirection(DirectionLeft);
    EXPECT_FALSE(girl(0).sprite->isFlippedX());

    m_crowd->setGirlsDirection(DirectionRight);
    EXPECT_FALSE(m_crowd->isFlippedX());
    for (const Girl& g : m_crowd->getCrowd()) {
        EXPECT_FALSE(g.sprite->isFlippedX());
    }
}

// Entries are never removed: from the 32nd girl on, one of the first 30 entries pops in again as
// the new girl, drawn above whatever shares her z-order, and runs with the new girl's frames.
TEST_F(GameGirlsLayerTest, FromThe32ndGirlOnAnEntryOfTheFirst30TakesHerLook)
{
    addGirls(GameGirlsLayer::kCrowdMax);
    frames(12);
    std::set<size_t> reused;
    for (int n = 32; n <= 240; ++n) {
        SCOPED_TRACE(n);
        const int girlId = 1 + (n - 1) % 48;
        addGirls(1);
        ASSERT_EQ(m_crowd->getCrowd().size(), 31u);
        ASSERT_EQ(m_crowd->getChildrenCount(), 62u);
        EXPECT_EQ(GameManager::getInstance()->getGirlSize(), n);
        std::vector<size_t> popping;
        for (size_t i = 0; i < 31; ++i) {
            if (girl(i).sprite->getOpacity() == 0) {
                popping.push_back(i);
            }
        }
        ASSERT_EQ(popping.size(), 1u);
        const Girl& g = girl(popping[0]);
        EXPECT_LT(popping[0], 30u);
        reused.insert(popping[0]);
        EXPECT_EQ(g.sprite->getSpriteFrame(), frameNamed(GameGirlsLayer::kHeartFrame));
        EXPECT_FLOAT_EQ(g.offsetY, 45.0f + 30.0f * float(n % 3));
        EXPECT_LT(g.trailLag, 31.0 + 15.0);

        m_crowd->sortAllChildren();
        const auto& children = m_crowd->getChildren();
        const int z = g.sprite->getLocalZOrder();
        for (size_t i = 0; i + 1 < children.size(); ++i) {
            if (children[i].get() == g.sprite.get()) {
                EXPECT_NE(children[i + 1]->getLocalZOrder(), z) << "drawn above its equals";
            }
        }

        frames(12);
        EXPECT_EQ(g.sprite->getOpacity(), 255);
        const engine::SpriteFrame* shown = g.sprite->getSpriteFrame();
        EXPECT_TRUE(shown == frameNamed(AppInfo::getRunGirlFileName(girlId, 1)) ||
                    shown == frameNamed(AppInfo::getRunGirlFileName(girlId, 2)))
            << "runs with the new girl's frames";
    }
    EXPECT_GT(reused.size(), 20u) << "any of the first 30 may be chosen";
}

// A joining girl shows a heart that swells to 1.4 times while it fades in (0.1 s), settles back
// (0.05 s), then runs with her three frames at 0.1 s each, never showing the heart again.
TEST_F(GameGirlsLayerTest, PopsInAsAHeartThenRunsWithHerFrames)
{
    m_crowd->addGirl(5);
    const Girl& g = girl(0);
    EXPECT_EQ(g.sprite->getOpacity(), 0);
    EXPECT_EQ(g.sprite->getSpriteFrame(), frameNamed(GameGirlsLayer::kHeartFrame));
    frames(6);
    EXPECT_FLOAT_EQ(g.sprite->getScale(), 1.4f);
    EXPECT_EQ(g.sprite->getOpacity(), 255);
    frames(3);
    EXPECT_FLOAT_EQ(g.sprite->getScale(), 1.0f);

    std::vector<std::string> shown;  // one name per frame
    const std::string names[] = {AppInfo::getRunGirlFileName(5, 1),
                                 AppInfo::getRunGirlFileName(5, 2),
                                 AppInfo::getRunGirlFileName(5, 3)};
    for (int f = 0; f < 60; ++f) {
        frames(1);
        std::string name = "heart";
        for (const std::string& n : names) {
            if (g.sprite->getSpriteFrame() == frameNamed(n)) {
                name = n;
            }
        }
        shown.push_back(name);
    }
    // The k-th step of the run (from 1) shows frame k / 6 of the cycle, 0.1 s each.
    size_t start = 0;
    while (start < shown.size() && shown[start] != names[0]) {
        ++start;
    }
    ASSERT_LT(start, 3u) << "runs right after the pop-in";
    for (size_t f = start; f < shown.size(); ++f) {
        EXPECT_EQ(shown[f], names[((f - start + 1) / 6) % 3]) << "frame " << f;
    }
}

// Every 0.5 s a draw of 1 to 20 shows the dash text when it is above 18: about one tenth of
// the time. It starts hidden.
TEST_F(GameGirlsLayerTest, DashTextShowsAboutOneTimeInTen)
{
    m_crowd->addGirl(1);
    const Girl& g = girl(0);
    EXPECT_FALSE(g.charSprite->isVisible());
    int shown = 0;
    int changesOffTheBeat = 0;
    bool was = false;
    const int decisions = 400;
    for (int f = 1; f <= decisions * 30; ++f) {
        frames(1);
        const bool now = g.charSprite->isVisible();
        if (now != was && f % 30 != 0) {
            ++changesOffTheBeat;
        }
        if (f % 30 == 0 && now) {
            ++shown;
        }
        was = now;
    }
    EXPECT_EQ(changesOffTheBeat, 0);
    EXPECT_GT(shown, decisions / 20);
    EXPECT_LT(shown, decisions * 3 / 20);
}

}  // namespace
