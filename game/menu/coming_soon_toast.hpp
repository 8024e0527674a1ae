#pragma once

#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"

// A short note in the dialogs' panel that pops up in the middle of the window, stays a moment
// and fades away by itself: "this is not open yet". It takes no touch, so the screen below goes
// on working. A new note replaces the one still showing.
class ComingSoonToast : public engine::Node {
public:
    static constexpr const char* kChildName = "tag_coming_soon";
    static constexpr int kZOrder = 300;
    static constexpr const char* kShopMessage = "パワーアップショップは\n近日オープン！お楽しみに♪";
    static constexpr const char* kCollectionMessage =
        "ガールズコレクションは\n近日公開！お楽しみに♪";
    // Seconds: the pop, the stay and the fade.
    static constexpr float kPopSeconds = 0.15f;
    static constexpr float kStaySeconds = 1.4f;
    static constexpr float kFadeSeconds = 0.35f;

    // Adds the note to `parent` (a screen at the origin) under kChildName; null when `parent`
    // is.
    static ComingSoonToast* show(engine::Node* parent, const std::string& message);

    [[nodiscard]] bool initWithMessage(const std::string& message);

    ComingSoonToast() = default;
};
