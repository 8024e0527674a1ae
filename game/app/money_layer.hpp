#pragma once

namespace engine {
class Node;
}  // namespace engine

// Writes the counters of a screen's money display: the node holds two digit-strip labels,
// "text_have_money" (heart points) and "text_have_jem" (gems). Values are written through
// AppCommon::digitOmission for a strip font, so a large balance shows with its myriad unit.
// A node without the label (or a null node) is left alone.
class MoneyLayer {
public:
    static constexpr const char* kMoneyText = "text_have_money";
    static constexpr const char* kDiamondText = "text_have_jem";

    static void changeMoney(engine::Node* node, double value);
    static void changeDiamond(engine::Node* node, int value);

    MoneyLayer() = delete;
};
