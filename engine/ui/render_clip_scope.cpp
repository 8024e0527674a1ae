#include "engine/ui/render_clip_scope.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.hpp"

namespace engine {

RenderClipScope::RenderClipScope(Renderer& renderer, const Rect& worldBox) : m_renderer(renderer)
{
    SDL_Renderer* sdl = renderer.getSdlRenderer();
    if (!sdl) {
        return;
    }
    renderer.flush();
    m_active = true;
    m_hadClip = SDL_RenderIsClipEnabled(sdl) == SDL_TRUE;
    if (m_hadClip) {
        SDL_Rect previous;
        SDL_RenderGetClipRect(sdl, &previous);
        m_previous = {previous.x, previous.y, previous.w, previous.h};
    }
    // Window pixels: y grows downwards, so the box's top is the smaller y. Edges round to the
    // nearest pixel so that boxes on whole points clip exactly there.
    const Vec2 topLeft = renderer.worldToPixels({worldBox.getMinX(), worldBox.getMaxY()});
    const Vec2 bottomRight = renderer.worldToPixels({worldBox.getMaxX(), worldBox.getMinY()});
    int x0 = int(std::lround(topLeft.x));
    int y0 = int(std::lround(topLeft.y));
    int x1 = int(std::lround(bottomRight.x));
    int y1 = int(std::lround(bottomRight.y));
    if (m_hadClip) {
        x0 = std::max(x0, m_previous.x);
        y0 = std::max(y0, m_previous.y);
        x1 = std::min(x1, m_previous.x + m_previous.w);
        y1 = std::min(y1, m_previous.y + m_previous.h);
    }
    m_rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // SDL reads an empty clip rectangle as "no clip"; one that lies off the frame keeps
    // everything out instead.
    const SDL_Rect clip = m_rect.w > 0 && m_rect.h > 0
                              ? SDL_Rect{m_rect.x, m_rect.y, m_rect.w, m_rect.h}
                              : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(sdl, &clip);
}

RenderClipScope::~RenderClipScope()
{
    if (!m_active) {
        return;
    }
    m_renderer.flush();
    SDL_Renderer* sdl = m_renderer.getSdlRenderer();
    if (m_hadClip) {
        const SDL_Rect previous{m_previous.x, m_previous.y, m_previous.w, m_previous.h};
        SDL_RenderSetClipRect(sdl, &previous);
    } else {
        SDL_RenderSetClipRect(sdl, nullptr);
    }
}

}  // namespace engine
