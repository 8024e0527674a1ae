#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/layout/timeline_data.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/label.hpp"
#include "engine/ui/loading_bar.hpp"
#include "engine/ui/picture_loader.hpp"
#include "engine/ui/scroll_view.hpp"

namespace engine {

// The kinds of node a layout file can hold.
enum class LayoutNodeType {
    Node,
    Sprite,
    NineSlice,
    ImageView,
    Button,
    Text,
    TextAtlas,
    LoadingBar,
    Panel,
    ScrollView,
    PageView,
};

// The name a layout file uses for a type ("ImageView"), and back (nullopt when unknown).
std::string_view layoutNodeTypeName(LayoutNodeType type);
std::optional<LayoutNodeType> layoutNodeTypeFromName(std::string_view name);

// One node of a layout file as read: every value checked, nothing loaded yet. Unset optionals
// leave the node's own default; which fields a type reads is in docs/layout-format.md.
struct LayoutNodeDescription {
    LayoutNodeType type = LayoutNodeType::Node;

    // --- every node
    std::string name;
    int tag = -1;
    std::optional<Vec2> position;
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    std::optional<Vec2> scale;
    std::optional<float> rotation;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
    int z = 0;

    // --- widgets
    std::optional<bool> touchEnabled;
    std::optional<bool> swallowTouches;
    bool enabled = true;
    bool bright = true;

    // --- pictures: the picture of a Sprite, NineSlice, ImageView or LoadingBar, the normal
    // picture of a Button, the background of a Panel
    PictureRef picture;
    PictureRef pressedPicture;
    PictureRef disabledPicture;
    std::optional<bool> nineSlice;
    Rect capInsets;
    bool flipX = false;
    bool flipY = false;
    bool additive = false;

    // --- Button
    bool pressZoom = false;
    std::optional<float> zoomScale;

    // --- text: a Text's text, a Button's title, a TextAtlas's string
    std::optional<std::string> text;
    std::string font;
    std::optional<float> fontSize;
    std::optional<Color4B> textColor;
    Size area;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    std::optional<std::pair<Color4B, float>> outline;

    // --- TextAtlas
    std::string charMap;
    int itemWidth = 0;
    int itemHeight = 0;
    int startChar = 0;

    // --- LoadingBar
    LoadingBar::Direction barDirection = LoadingBar::Direction::LeftToRight;
    float percent = 100.0f;

    // --- Panel, ScrollView, PageView
    std::optional<Color4B> backgroundColor;
    std::optional<bool> clip;
    ScrollView::Direction scrollDirection = ScrollView::Direction::Vertical;
    std::optional<Size> innerSize;
    std::optional<bool> bounce;
    std::optional<bool> inertia;
    std::optional<bool> scrollBar;
    std::optional<float> turnThreshold;

    std::vector<LayoutNodeDescription> children;
};

// A whole layout file: its node tree and its timelines, in the order the file lists them.
struct LayoutDocument {
    LayoutNodeDescription root;
    std::vector<std::shared_ptr<const TimelineData>> timelines;

    // By name; an empty name gives the one named "default", else the first (null when none).
    std::shared_ptr<const TimelineData> findTimeline(const std::string& name) const;
};

}  // namespace engine
