/*
 * Opens fonts through SDL_ttf on first request and hands out the same pointer for the same path,
 * size and outline. The cache owns the fonts and closes them when it is destroyed, so callers must
 * not close them or use them afterwards.
 */
#include "engine/render/font_cache.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>

#include "engine/base/service_registry.hpp"

namespace engine {

FontCache* FontCache::getInstance()
{
    return &ServiceRegistry::get<FontCache>();
}

FontCache::~FontCache()
{
    for (auto& [key, font] : m_fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    // Fonts must be closed before the library reference is given back.
    m_fonts.clear();
    if (m_startedTtf) {
        TTF_Quit();
    }
}

TTF_Font* FontCache::getFont(const std::string& path, int pixelSize, int outlinePixels)
{
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_tuple(path, pixelSize, outlinePixels);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    if (!m_startedTtf) {
        // SDL_ttf counts its users: this reference is the cache's own, given back in ~FontCache.
        if (TTF_Init() != 0) {
            SDL_Log("font cache: SDL_ttf failed: %s", TTF_GetError());
            // Nothing is cached here, so the next request tries to start SDL_ttf again.
            return nullptr;
        }
        m_startedTtf = true;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        SDL_Log("font cache: cannot open font %s: %s", path.c_str(), TTF_GetError());
    } else if (outlinePixels > 0) {
        // The outline is a state of the font object itself, which is why it is part of the key.
        TTF_SetFontOutline(font, outlinePixels);
    }
    // A failed open is stored as null, so it is tried and logged once per key.
    m_fonts.emplace(key, font);
    return font;
}

size_t FontCache::getOpenFontCount() const
{
    return size_t(std::count_if(m_fonts.begin(), m_fonts.end(),
                                [](const auto& entry) { return entry.second != nullptr; }));
}

}  // namespace engine
