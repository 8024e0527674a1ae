/*
 * Translates node types to and from their names in a layout file, and picks a timeline out of a
 * document. All three are linear searches in which the first match wins.
 */
#include "engine/layout/layout_document.hpp"

#include <array>

namespace engine {

namespace {

// Both lookups read this table, so a new type needs a row here before the parser can accept its
// name.
constexpr std::array<std::pair<LayoutNodeType, std::string_view>, 11> kTypeNames{{
    {LayoutNodeType::Node, "Node"},
    {LayoutNodeType::Sprite, "Sprite"},
    {LayoutNodeType::NineSlice, "NineSlice"},
    {LayoutNodeType::ImageView, "ImageView"},
    {LayoutNodeType::Button, "Button"},
    {LayoutNodeType::Text, "Text"},
    {LayoutNodeType::TextAtlas, "TextAtlas"},
    {LayoutNodeType::LoadingBar, "LoadingBar"},
    {LayoutNodeType::Panel, "Panel"},
    {LayoutNodeType::ScrollView, "ScrollView"},
    {LayoutNodeType::PageView, "PageView"},
}};

}  // namespace

// The view points at a string literal and stays valid; an unlisted type gives an empty one.
std::string_view layoutNodeTypeName(LayoutNodeType type)
{
    for (const auto& [t, name] : kTypeNames) {
        if (t == type) {
            return name;
        }
    }
    return {};
}

std::optional<LayoutNodeType> layoutNodeTypeFromName(std::string_view name)
{
    for (const auto& [t, n] : kTypeNames) {
        if (n == name) {
            return t;
        }
    }
    return std::nullopt;
}

std::shared_ptr<const TimelineData> LayoutDocument::findTimeline(const std::string& name) const
{
    const std::string wanted = name.empty() ? "default" : name;
    for (const auto& timeline : timelines) {
        if (timeline->name == wanted) {
            return timeline;
        }
    }
    // With timelines "idle" and "open", an empty name gives "idle", but "shut" gives null.
    if (name.empty() && !timelines.empty()) {
        return timelines.front();
    }
    return nullptr;
}

}  // namespace engine
