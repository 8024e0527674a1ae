/*
 * Both counters share one helper, which searches below the given node for a label by name and
 * writes the shortened number into it.
 */
#include "game/app/money_layer.hpp"

#include <string>

#include "engine/layout/node_search.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/data/app_common.hpp"

namespace {

void writeCounter(engine::Node* node, const char* childName, double value)
{
    if (!node) {
        return;
    }
    if (auto* text = engine::findDescendantAs<engine::TextAtlasWidget>(node, childName)) {
        text->setString(AppCommon::digitOmission(value, false, true));
    }
}

}  // namespace

void MoneyLayer::changeMoney(engine::Node* node, double value)
{
    writeCounter(node, kMoneyText, value);
}

void MoneyLayer::changeDiamond(engine::Node* node, int value)
{
    // An int converts to double exactly, so gems can share the formatting of the heart points.
    writeCounter(node, kDiamondText, value);
}
