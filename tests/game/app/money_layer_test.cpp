/*
 * Checks how the money layer's static functions write counters into labels found under a given
 * node. A small fixture builds a node with both labels, and a second test passes nodes that lack
 * them.
 */
#include "game/app/money_layer.hpp"

#include <gtest/gtest.h>

#include "engine/scene/node.hpp"
#include "engine/ui/text_atlas_widget.hpp"

namespace {

struct MoneyNode {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Members initialise in declaration order, so node must stay declared above the labels, whose
    // add() calls attach to it.
    engine::TextAtlasWidget* money = add(MoneyLayer::kMoneyText);
    engine::TextAtlasWidget* jem = add(MoneyLayer::kDiamondText);

    engine::TextAtlasWidget* add(const char* name)
    {
        auto text = engine::TextAtlasWidget::create();
        // The raw pointer outlives the local reference because the node keeps its child.
        engine::TextAtlasWidget* raw = text.get();
        node->addChild(text, 0, name);
        return raw;
    }
};

// Each counter is written to its own label, large values with the strip's unit glyphs.
TEST(MoneyLayer, WritesEachCounterToItsOwnLabel)
{
    // Money is rounded, so 10.75 gives 11; large values count in ten-thousands to one decimal, so
    // 1234567 becomes 123.4567, then 123.5.
    const struct {
        double money;
        int jem;
        const char* moneyText;
        const char* jemText;
    } cases[] = {
        {0, 0, "0", "0"},
        {10.75, 7500, "11", "7500"},
        {999999, 120, "999999", "120"},
        {1234567, 2000000, "123.5:", "200.0:"},
    };
    for (const auto& c : cases) {
        MoneyNode display;
        display.jem->setString("keep");
        MoneyLayer::changeMoney(display.node.get(), c.money);
        EXPECT_EQ(display.money->getString(), c.moneyText) << c.money;
        EXPECT_EQ(display.jem->getString(), "keep") << "the gem label is not the money's";
        MoneyLayer::changeDiamond(display.node.get(), c.jem);
        EXPECT_EQ(display.jem->getString(), c.jemText) << c.jem;
        EXPECT_EQ(display.money->getString(), c.moneyText);
    }
}

TEST(MoneyLayer, ANodeWithoutTheLabelsIsLeftAlone)
{
    auto bare = engine::Node::create();
    MoneyLayer::changeMoney(bare.get(), 5);
    MoneyLayer::changeDiamond(bare.get(), 5);
    MoneyLayer::changeMoney(nullptr, 5);
    MoneyLayer::changeDiamond(nullptr, 5);
    // Missing labels must not be created on demand.
    EXPECT_TRUE(bare->getChildren().empty());
}

}  // namespace
