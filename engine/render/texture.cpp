/*
 * Loads pictures into RGBA surfaces in main memory and uploads them to a renderer on request.
 * Creating from a decoded file, raw pixels or a surface ends in initWithSurface, which makes its
 * own converted copy and recolours transparent pixels at the edges. With decoding off, a PNG file
 * gives a texture that has a size but no surface. getSdlTexture keeps the upload for one renderer
 * at a time, with m_uploadedTo telling which one, and the surface stays in memory so that the
 * upload can be made again after dropUpload.
 */
#include "engine/render/texture.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/file_utils.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

namespace {

// Colours are straight alpha, so a linearly filtered edge mixes in the colour of the fully
// transparent pixels next to it (usually black, giving dark fringes). Giving those pixels the
// average colour of their visible neighbours (alpha stays 0) keeps edges clean. Bilinear
// filtering (we have no mipmaps) reads only the four texels around a sample, so one ring of
// transparent pixels around the visible ones is all that matters.
void bleedColourIntoTransparentPixels(uint8_t* rgba, int width, int height, int pitch)
{
    // Alpha of the original picture, so the ring is computed from visible pixels only.
    std::vector<uint8_t> visible(size_t(width) * size_t(height));
    bool anyTransparent = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * pitch;
        uint8_t* out = &visible[size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            // The fourth byte of a pixel is its alpha; even alpha 1 counts as visible. Rows are
            // reached through the pitch because a surface may pad them, while the mask is packed
            // tightly.
            out[x] = row[x * 4 + 3] != 0;
            anyTransparent |= !out[x];
        }
    }
    // A fully opaque picture has nothing to recolour, which saves the second mask and pass.
    if (!anyTransparent) {
        return;
    }
    // Horizontally widened mask: a quick test for "a visible pixel within one column".
    std::vector<uint8_t> near(visible.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = &visible[size_t(y) * width];
        uint8_t* out = &near[size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            out[x] = in[x] | (x > 0 ? in[x - 1] : 0) | (x + 1 < width ? in[x + 1] : 0);
        }
    }
    for (int y = 0; y < height; ++y) {
        // Clamped at the borders, so the first and last rows test and average only rows that
        // exist.
        const int y0 = std::max(0, y - 1), y1 = std::min(height - 1, y + 1);
        const uint8_t* above = &near[size_t(y0) * width];
        const uint8_t* here = &near[size_t(y) * width];
        const uint8_t* below = &near[size_t(y1) * width];
        for (int x = 0; x < width; ++x) {
            // The widened mask of three rows covers the 3x3 block around the pixel, so transparent
            // pixels far from any visible one are skipped without the neighbour loop.
            if (visible[size_t(y) * width + x] || !(above[x] | here[x] | below[x])) {
                continue;
            }
            const int x0 = std::max(0, x - 1), x1 = std::min(width - 1, x + 1);
            int r = 0, g = 0, b = 0, n = 0;
            for (int ny = y0; ny <= y1; ++ny) {
                const uint8_t* mask = &visible[size_t(ny) * width];
                const uint8_t* row = rgba + size_t(ny) * pitch;
                for (int nx = x0; nx <= x1; ++nx) {
                    if (mask[nx]) {
                        const uint8_t* pixel = row + size_t(nx) * 4;
                        r += pixel[0];
                        g += pixel[1];
                        b += pixel[2];
                        ++n;
                    }
                }
            }
            if (n > 0) {
                uint8_t* p = rgba + size_t(y) * pitch + size_t(x) * 4;
                // A plain average over the visible neighbours, whatever their alpha: reds of 255,
                // 255 and 90 give 600 / 3 = 200. Pixels are changed in place, which does not
                // disturb later averages because they read only pixels marked visible.
                p[0] = uint8_t(r / n);
                p[1] = uint8_t(g / n);
                p[2] = uint8_t(b / n);
            }
        }
    }
}

// Whether files' pixels are decoded (Texture::setDecodesPixels); main thread only.
bool g_decodesPixels = true;

// The width and height of a PNG file from its header (the signature, then the IHDR chunk:
// length, type, then width and height as big-endian 32-bit numbers); none for anything else.
std::optional<std::pair<int, int>> pngSize(const std::string& path)
{
    constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[24] = {};
    std::ifstream file(path, std::ios::binary);
    // A file shorter than 24 bytes fails the read and counts as not being a PNG.
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) ||
        std::memcmp(header, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const auto bigEndian = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
               (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
    };
    // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at
    // byte 16 and the height at 20. The bytes 0, 0, 1, 0 read as 256.
    const uint32_t width = bigEndian(16);
    const uint32_t height = bigEndian(20);
    constexpr uint32_t kLargest = 1u << 20;
    // The upper limit of 1048576 also keeps both values within the range of int for the casts
    // below.
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
        return std::nullopt;
    }
    return std::pair{int(width), int(height)};
}

}  // namespace

void Texture::setDecodesPixels(bool decodes)
{
    // Affects only files loaded afterwards; textures that already exist keep what they have.
    g_decodesPixels = decodes;
}

bool Texture::decodesPixels()
{
    return g_decodesPixels;
}

RefPtr<Texture> Texture::createWithFile(const std::string& filename)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    if (fullPath.empty()) {
        SDL_Log("texture: %s not found", filename.c_str());
        return nullptr;
    }
    if (!g_decodesPixels) {
        // Only a PNG with a readable header takes this shortcut; other files fall through and are
        // decoded in full.
        if (const std::optional<std::pair<int, int>> size = pngSize(fullPath)) {
            // No surface is set, so getPixels and getSdlTexture return null for this texture while
            // its size is still right.
            RefPtr<Texture> texture = makeRef<Texture>([&](Texture& t) {
                t.m_width = size->first;
                t.m_height = size->second;
                return true;
            });
            texture->m_path = fullPath;
            return texture;
        }
    }
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        SDL_Log("texture: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    RefPtr<Texture> texture =
        makeRef<Texture>([&](Texture& t) { return t.initWithSurface(loaded); });
    // initWithSurface works on a copy, so the decoded surface is freed here whether or not it
    // succeeded.
    SDL_FreeSurface(loaded);
    if (texture) {
        texture->m_path = fullPath;
    }
    return texture;
}

RefPtr<Texture> Texture::createWithPixels(const uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) {
        return nullptr;
    }
    // Wraps the caller's pixels without copying them; rows must be packed at width * 4 bytes.
    // Dropping the const does no harm because the view is only read, and after the conversion the
    // caller may release the buffer.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) {
        return nullptr;
    }
    RefPtr<Texture> texture = makeRef<Texture>([&](Texture& t) { return t.initWithSurface(view); });
    SDL_FreeSurface(view);
    return texture;
}

RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface)
{
    if (!surface) {
        return nullptr;
    }
    return makeRef<Texture>([&](Texture& t) { return t.initWithSurface(surface); });
}

bool Texture::initWithSurface(SDL_Surface* surface)
{
    // Conversion yields a new surface even when the format already matches, so the argument stays
    // unchanged and still belongs to the caller.
    m_surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!m_surface || m_surface->w <= 0 || m_surface->h <= 0) {
        return false;
    }
    m_width = m_surface->w;
    m_height = m_surface->h;
    bleedColourIntoTransparentPixels(static_cast<uint8_t*>(m_surface->pixels), m_width, m_height,
                                     m_surface->pitch);
    return true;
}

Texture::~Texture()
{
    if (m_uploadedTo) {
        // The renderer is told while the SDL texture still exists, in the same order as in
        // dropUpload.
        m_uploadedTo->textureDestroyed(this);
        SDL_DestroyTexture(m_sdlTexture);
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
    }
}

const uint8_t* Texture::getPixels() const
{
    return m_surface ? static_cast<const uint8_t*>(m_surface->pixels) : nullptr;
}

void Texture::setLinearFiltering(bool linear)
{
    m_linear = linear;
    // Before an upload the setting is only remembered; getSdlTexture applies it when it creates
    // the SDL texture.
    if (m_sdlTexture) {
        SDL_SetTextureScaleMode(m_sdlTexture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
}

SDL_Texture* Texture::getSdlTexture(Renderer& renderer)
{
    if (m_uploadedTo == &renderer) {
        return m_sdlTexture;
    }
    // Asked for by another renderer: the old upload is released first, since an SDL texture
    // belongs to the renderer that created it.
    if (m_uploadedTo) {
        dropUpload(m_uploadedTo);
    }
    if (!renderer.getSdlRenderer() || !m_surface) {
        return nullptr;
    }
    m_sdlTexture = SDL_CreateTexture(renderer.getSdlRenderer(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STATIC, m_width, m_height);
    if (!m_sdlTexture) {
        SDL_Log("texture: upload of %dx%d failed: %s", m_width, m_height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(m_sdlTexture, nullptr, m_surface->pixels, m_surface->pitch);
    SDL_SetTextureScaleMode(m_sdlTexture, m_linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Recorded only after the texture was created, so a failed upload is tried again on the next
    // call.
    m_uploadedTo = &renderer;
    renderer.textureUploaded(this);
    return m_sdlTexture;
}

void Texture::dropUpload(Renderer* renderer)
{
    // Does nothing unless the upload belongs to this very renderer, so a call for another one, or
    // a second call, has no effect.
    if (m_uploadedTo != renderer || !renderer) {
        return;
    }
    renderer->textureDestroyed(this);
    SDL_DestroyTexture(m_sdlTexture);
    // Clearing both fields makes the next getSdlTexture upload again and keeps the destructor from
    // destroying the texture twice.
    m_sdlTexture = nullptr;
    m_uploadedTo = nullptr;
}

}  // namespace engine
