#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace engine {

// Opened TrueType fonts by (path, pixel size, outline pixels), shared by every label: the game
// uses a handful of fonts in a handful of sizes, and opening one parses the whole file.
//
// The cache starts SDL_ttf with its first font and holds one SDL_ttf reference; destroying the
// cache closes every font first and gives that reference back after, so FreeType is never shut
// down under an open face. It is a service of the registry, torn down at the program's end. Nobody
// keeps a TTF_Font* past one call: a label asks the cache each time it measures or draws, so
// destroying the cache under live labels is safe (the next use opens the font again).
class FontCache {
public:
    static FontCache* getInstance();

    // The font at `path` in `pixelSize` pixels (at least 1) with an outline of `outlinePixels`;
    // null when SDL_ttf cannot start or the file is no font (logged once per key).
    [[nodiscard]] TTF_Font* getFont(const std::string& path, int pixelSize, int outlinePixels);
    // Fonts open now (failed opens are remembered but not counted).
    size_t getOpenFontCount() const;

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

private:
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
    bool m_startedTtf = false;
};

}  // namespace engine
