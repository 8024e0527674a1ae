#pragma once

#include "engine/math/geometry.hpp"

namespace engine {

class Renderer;

// Limits drawing to a rectangle of the world for as long as it lives, on top of any clip already
// in force (the two intersect), and restores the previous clip when it goes. Quads queued before
// are sent first so the new clip applies only to what follows.
//
// The clip is the axis-aligned pixel rectangle around `worldBox` (world design points), so a
// rotated container clips to its bounding box. Nothing happens on the null renderer.
//
// It works through SDL's own clip rectangle on the renderer's SDL_Renderer (public to Renderer's
// users), so the render module needs nothing new; scopes must nest (a stack of locals).
class RenderClipScope {
public:
    RenderClipScope(Renderer& renderer, const Rect& worldBox);
    ~RenderClipScope();
    RenderClipScope(const RenderClipScope&) = delete;
    RenderClipScope& operator=(const RenderClipScope&) = delete;

    // The pixel rectangle in force inside the scope (origin top-left); empty when nothing can be
    // drawn, or on the null renderer.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    PixelRect getPixelRect() const { return m_rect; }

private:
    Renderer& m_renderer;
    bool m_active = false;
    bool m_hadClip = false;
    PixelRect m_previous;
    PixelRect m_rect;
};

}  // namespace engine
