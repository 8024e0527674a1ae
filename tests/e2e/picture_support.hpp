#pragma once

#include <SDL.h>

#include <string>

// A screenshot read back from its PNG file, for looking at its pixels.
class Picture {
public:
    explicit Picture(const std::string& path);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return m_image != nullptr; }
    int width() const { return m_image->w; }
    int height() const { return m_image->h; }
    // The pixel x to the right of and y above the bottom-left corner (the engine's way up);
    // transparent black outside the picture.
    SDL_Color at(int x, int y) const;
    // The mean colour of the pixels within `radius` of (x, y), counted as at() counts.
    SDL_Color meanAround(int x, int y, int radius) const;

private:
    SDL_Surface* m_image = nullptr;
};
