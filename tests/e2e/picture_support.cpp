/*
 * Loads a screenshot into one RGBA32 surface that the Picture owns until it is destroyed, and
 * reads colours from it, with meanAround built on at().
 */
#include "picture_support.hpp"

#include <SDL_image.h>

#include <cstddef>
#include <cstdint>

Picture::Picture(const std::string& path)
{
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        // A failed load or conversion leaves m_image null, which loaded() reports and at()
        // tolerates.
        m_image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
}

Picture::~Picture()
{
    SDL_FreeSurface(m_image);
}

SDL_Color Picture::at(int x, int y) const
{
    if (!m_image || x < 0 || y < 0 || x >= m_image->w || y >= m_image->h) {
        return {0, 0, 0, 0};
    }
    // SDL stores the top row first, so y is flipped: in a picture 640 high, y = 0 reads row 639.
    const auto* row = static_cast<const uint8_t*>(m_image->pixels) +
                      std::ptrdiff_t(m_image->h - 1 - y) * m_image->pitch;
    const uint8_t* p = row + std::ptrdiff_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

SDL_Color Picture::meanAround(int x, int y, int radius) const
{
    int sum[4] = {0, 0, 0, 0};
    int count = 0;
    // A radius of 1 averages 9 pixels. Those outside the picture count as zeros and darken the
    // mean near an edge.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const SDL_Color c = at(x + dx, y + dy);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
            sum[3] += c.a;
            ++count;
        }
    }
    return {uint8_t(sum[0] / count), uint8_t(sum[1] / count), uint8_t(sum[2] / count),
            uint8_t(sum[3] / count)};
}
