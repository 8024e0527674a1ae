/*
 * Checks shared helpers that split text, read colours, shorten large numbers, trim zeros and put a
 * pulsing light on a node. The text helpers need no set-up, so each runs through a table of inputs
 * and expected results. The light tests build a small scene with one target node and advance the
 * director a frame at a time, because the pulse is an action that moves only with the frames. The
 * light is found again by its tag, which is also how a second one is prevented.
 */
#include "game/data/app_common.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/action/action.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene.hpp"

namespace {

// Only one empty piece at the very end is dropped: "a,b," gives two pieces, but "a,b,," gives
// three, the last one empty. Empty text gives no pieces at all, while a lone separator gives one
// empty piece.
TEST(SplitString, KeepsInnerEmptyPiecesButNoTrailingOne)
{
    using Pieces = std::vector<std::string>;
    const struct {
        const char* text;
        char separator;
        Pieces pieces;
    } cases[] = {
        {"a,,b", ',', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b"}},
        {"a,b,,", ',', {"a", "b", ""}},
        {",a", ',', {"", "a"}},
        {",", ',', {""}},
        {"", ',', {}},
        {"abc", ',', {"abc"}},
        {"one\ntwo\n", '\n', {"one", "two"}},
        {"日本,語", ',', {"日本", "語"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppCommon::splitString(c.text, c.separator), c.pieces) << c.text;
    }
}

// Bad input never fails, it only gives a channel of 0 or a wrapped value: 257 is 0x101, so its low
// byte is 1, and -1 ends in 0xFF, so it reads 255.
TEST(GetColor4B, ReadsLeadingDigitsAndKeepsTheLowByte)
{
    const struct {
        const char* text;
        engine::Color4B color;
    } cases[] = {
        {"255,128,0", {255, 128, 0, 255}},
        {"", {0, 0, 0, 255}},
        {"0,0,0", {0, 0, 0, 255}},
        {"256,257,511", {0, 1, 255, 255}},   // low 8 bits
        {"12px,3.9,x", {12, 3, 0, 255}},     // leading digits only
        {" 10, 20, 30", {10, 20, 30, 255}},  // spaces before the digits
        {"-1,+5,7", {255, 5, 7, 255}},       // a sign, then the low byte of the value
        {"10,20", {10, 20, 0, 255}},         // a missing piece reads 0
        {"1,2,3,4", {1, 2, 3, 255}},         // alpha is always opaque
        // 99999999999999999999 = 0x56BC75E2D630FFFFF: past 64 bits, its low byte is 0xFF.
        {"99999999999999999999,1,2", {255, 1, 2, 255}},
    };
    for (const auto& c : cases) {
        const engine::Color4B got = AppCommon::getColor4B(c.text);
        EXPECT_EQ(got.r, c.color.r) << c.text;
        EXPECT_EQ(got.g, c.color.g) << c.text;
        EXPECT_EQ(got.b, c.color.b) << c.text;
        EXPECT_EQ(got.a, c.color.a) << c.text;
    }
}

TEST(DigitOmission, ShortensFromAMillionWithMyriadUnits)
{
    const struct {
        double number;
        bool cutZeros;
        const char* text;
    } cases[] = {
        {0, false, "0"},
        {999999, false, "999999"},
        {999999.4, false, "999999"},
        {12.5, false, "12"},  // rounded half to even by printf
        {-5000000, false, "-5000000"},
        {1000000, false, "100.0万"},
        {1000000, true, "100万"},
        {1234567, false, "123.5万"},
        {1200000, true, "120万"},
        {1200000, false, "120.0万"},
        {9999999, false, "1000.0万"},  // 999.9999 rounds up within its own unit
        {12345678, false, "1235万"},
        {12345678, true, "1235万"},  // no decimals: nothing to cut
        {99999999, false, "10000万"},
        {100000000, false, "1.00億"},
        {100000000, true, "1億"},
        {123456789, false, "1.23億"},
        {150000000, true, "1.5億"},
        {1e12, true, "1兆"},
        {1e16, true, "1京"},
        {2.5e20, true, "2.5垓"},
        {1e24, true, "1予"},
        {1e48, true, "1極"},
        {1e52, false, "10000極"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppCommon::digitOmission(c.number, c.cutZeros, false), c.text) << c.number;
    }
}

TEST(DigitOmission, AtlasUnitsAreTheCharactersAfterNine)
{
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {123456789, "1.23;"}, {1234567, "123.5:"}, {999999, "999999"},
        {1e12, "1.00<"},      {1e44, "1.00D"},     {1e48, "1.00E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppCommon::digitOmission(c.number, false, true), c.text) << c.number;
    }
    // Every unit, from 10^4 to 10^48, in code order.
    for (int u = 1; u <= 12; ++u) {
        // Twice the unit's own size, except for the first: 20000 would be printed whole, so it is
        // raised to 2000000, which reads 200 of that unit.
        const double number = std::max(std::pow(10.0, 4 * u) * 2.0, 2e6);
        const std::string text = AppCommon::digitOmission(number, true, true);
        ASSERT_FALSE(text.empty());
        // In ASCII ':' comes right after '9', so the units carry on from the digits: unit 1 is ':'
        // and unit 12 is 'E'.
        EXPECT_EQ(text.back(), static_cast<char>(':' + u - 1)) << u;
    }
}

TEST(DigitOmission, NumbersThatAreNotFiniteReadZero)
{
    // NaN compares false with everything, so a size check alone would not catch it; it needs a
    // test of its own before any unit is chosen.
    for (double n :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(AppCommon::digitOmission(n, true, false), "0");
    }
    // The largest double still fits the buffer.
    EXPECT_FALSE(
        AppCommon::digitOmission(std::numeric_limits<double>::max(), false, false).empty());
}

// "100" must keep its zeros because it has no point, while "120.0" loses both the zero and the
// point left bare behind it.
TEST(ZeroCut, TrimsZerosAfterADecimalPointOnly)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"12.50", "12.5"}, {"120.0", "120"}, {"1.00", "1"}, {"0.0", "0"},
        {"3.14", "3.14"},  {"100", "100"},   {"10.", "10"}, {"", ""},
    };
    for (const auto& c : cases) {
        // zeroCut changes the string in place, so the table's text is copied first.
        std::string text = c.in;
        AppCommon::zeroCut(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

class LightEffect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame cache is shared by the whole process, so it is emptied before this test's own
        // "light.png" goes in.
        engine::ServiceRegistry::resetForTests<engine::SpriteFrameCache>();
        // 16 x 16 pixels of four bytes each, all 255: opaque white.
        const std::vector<uint8_t> white(size_t{16} * 16 * 4, 255);
        auto texture = engine::Texture::createWithPixels(white.data(), 16, 16);
        auto frame = engine::SpriteFrame::create(texture.get(), {0, 0, 16, 16});
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "light.png");

        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        target = engine::Node::create();
        // The size matters: the light's expected position, (100, 50), is half of it.
        target->setContentSize({200, 100});
        scene->addChild(target);
        frame0();
    }
    void TearDown() override
    {
        // The director goes together with the frame cache, so neither the running scene nor the
        // picture reaches the next test.
        engine::ServiceRegistry::resetForTests<engine::Director, engine::SpriteFrameCache>();
    }
    static void frame0() { engine::Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f); }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            frame0();
        }
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> target;
};

TEST_F(LightEffect, PutsOneAdditiveWhiteLightAtTheCentre)
{
    AppCommon::runLightEffect(target.get(), "light.png");
    // The second call must notice the light already there; otherwise two would add up to double
    // brightness.
    AppCommon::runLightEffect(target.get(), "light.png");
    ASSERT_EQ(target->getChildrenCount(), 1u);
    auto* light = dynamic_cast<engine::Sprite*>(target->getChildByTag(AppCommon::kLightEffectTag));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getBlendMode(), engine::BlendMode::Additive);
    EXPECT_EQ(light->getPosition(), (engine::Vec2{100, 50}));
    const engine::Color3B color = light->getColor();
    EXPECT_EQ(color.r, 255);
    EXPECT_EQ(color.g, 255);
    EXPECT_EQ(color.b, 255);
    // The same tag number is used for the child and for its action, which works because nodes and
    // actions are looked up separately.
    EXPECT_NE(light->getActionByTag(AppCommon::kLightEffectTag), nullptr);
}

TEST_F(LightEffect, PulsesGrowingAndFadingThenSnapsBack)
{
    AppCommon::runLightEffect(target.get(), "light.png");
    engine::Node* light = target->getChildByTag(AppCommon::kLightEffectTag);
    ASSERT_NE(light, nullptr);
    // A pulse lasts 1.5 s, growing from scale 1 to 1.5 while the opacity falls from 255 to 0, so
    // the middle is 1.25 and about 128.
    frames(45);  // 0.75 s: half-way through the first pulse
    EXPECT_NEAR(light->getScale(), 1.25f, 0.01f);
    EXPECT_NEAR(light->getOpacity(), 128, 2);
    // That makes 89 frames in all, with 90 to a pulse: the scale is about 1.494 and the opacity
    // about 3.
    frames(44);  // one frame before the end of the pulse
    EXPECT_GT(light->getScale(), 1.48f);
    EXPECT_LT(light->getOpacity(), 10);
    frames(2);  // the pulse has ended and the next one has begun from scale 1 and opaque
    EXPECT_LT(light->getScale(), 1.03f);
    EXPECT_GT(light->getOpacity(), 240);
    frames(600);  // forever: still pulsing ten seconds on
    EXPECT_NE(light->getActionByTag(AppCommon::kLightEffectTag), nullptr);
}

TEST_F(LightEffect, StopRemovesTheLightAndAMissingPictureAddsNothing)
{
    AppCommon::stopLightEffect(target.get());  // nothing to remove
    AppCommon::runLightEffect(target.get(), "light.png");
    AppCommon::stopLightEffect(target.get());
    EXPECT_EQ(target->getChildByTag(AppCommon::kLightEffectTag), nullptr);
    EXPECT_EQ(target->getChildrenCount(), 0u);

    AppCommon::runLightEffect(target.get(), "no_such_light.png");
    EXPECT_EQ(target->getChildrenCount(), 0u);
    // Null targets have no result to check; these two calls pass by returning without a crash.
    AppCommon::runLightEffect(nullptr, "light.png");
    AppCommon::stopLightEffect(nullptr);
}

TEST_F(LightEffect, AnotherChildWithTheTagStopsASecondLight)
{
    auto other = engine::Node::create();
    // A plain node, not a sprite: the tag alone decides, so other code must not use this tag on a
    // child of a node that should get a light.
    target->addChild(other, 0, AppCommon::kLightEffectTag);
    AppCommon::runLightEffect(target.get(), "light.png");
    EXPECT_EQ(target->getChildrenCount(), 1u);
}

}  // namespace
