#pragma once

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine

// The full-screen curtain that slides over the screen while the game scene swaps its screens
// and slides away when the new screen is ready. Anyone closes it with
// "curtain_layer_show_event_key" and opens it with "curtain_layer_hide_event_key".
//
// Geometry: the layer sits at the window's left edge (the director's visible origin), so its
// own space runs from 0 at the left of the window to V at the right, V being the visible width
// truncated to whole points. The picture is anchored at its bottom-right corner: at (-5, 0) it
// lies wholly off the window to the left (open), at (V, 0) its right edge meets the window's
// right edge and it covers the window (closed), being at least as wide as the window.
//
// Moves are linear; every command first stops the move in progress, so a hide during a close
// reverses from where the curtain is. The picture is made by the first show; until then the
// curtain is open and a hide does nothing.
class CurtainLayer : public engine::Layer {
public:
    static constexpr const char* kShowEvent = "curtain_layer_show_event_key";
    static constexpr const char* kHideEvent = "curtain_layer_hide_event_key";
    // The picture: a frame of the sheet "common/common.plist" (loaded by the splash).
    static constexpr const char* kPictureFrame = "common/curtain.png";
    static constexpr const char* kPictureName = "tag_curtain";
    static constexpr float kOpenX = -5.0f;        // points
    static constexpr float kCloseSeconds = 0.3f;  // show
    static constexpr float kOpenSeconds = 0.25f;  // hide

    [[nodiscard]] static engine::RefPtr<CurtainLayer> create();
    [[nodiscard]] bool init() override;

    // Closes the curtain: at once when the event carries user data, else in 0.3 s. `event` may
    // be null (a direct call).
    void show(engine::EventCustom* event);
    // Opens the curtain in 0.25 s; nothing before the first show.
    void hide(engine::EventCustom* event);

    // In the layer's own space.
    static engine::Vec2 getOpenPosition() { return {kOpenX, 0.0f}; }
    static engine::Vec2 getClosedPosition();

    // The picture, or null before the first show.
    engine::Node* getCurtain() const;

    CurtainLayer() = default;

protected:
    ~CurtainLayer() override;
};
