#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Renderer;

// A picture that can be drawn. It keeps its pixels (RGBA, straight alpha) in memory and
// uploads them to a renderer the first time it is drawn there, so a texture can be made before
// any renderer exists, with the null renderer, and can outlive a renderer. One texture pixel is
// one design point.
class Texture : public Ref {
public:
    // `filename` goes through FileUtils' search paths. Null when missing or undecodable.
    [[nodiscard]] static RefPtr<Texture> createWithFile(const std::string& filename);
    // Whether textures made from files decode their pixels (the default). A program that draws
    // nothing (--no-render) turns it off: a PNG file then gives a texture of the size its header
    // says, without pixels, which is all that sprites, frames and layouts ask of it; the rest of
    // the file is not read, so a PNG damaged past its header is not refused. Other files decode
    // as ever.
    static void setDecodesPixels(bool decodes);
    static bool decodesPixels();
    // `rgba` holds width * height * 4 bytes, rows from the top. The bytes are copied.
    [[nodiscard]] static RefPtr<Texture> createWithPixels(const uint8_t* rgba, int width,
                                                          int height);
    // Copies (and converts) the surface; the caller keeps it.
    [[nodiscard]] static RefPtr<Texture> createWithSurface(SDL_Surface* surface);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return {float(m_width), float(m_height)}; }
    // Full path it was loaded from; empty for textures made from pixels.
    const std::string& getPath() const { return m_path; }

    // Linear filtering (default) or nearest; takes effect on the next upload or draw.
    void setLinearFiltering(bool linear);
    bool isLinearFiltering() const { return m_linear; }

    // The pixels as RGBA rows from the top (for tests and tools); null after release, and for a
    // texture made while pixels were not decoded.
    const uint8_t* getPixels() const;

    // The SDL texture on `renderer`, uploading on first use. Null for the null renderer.
    SDL_Texture* getSdlTexture(Renderer& renderer);
    // Called by a renderer that is going away: forget the upload without destroying it.
    void dropUpload(Renderer* renderer);

    // Construction goes through the create functions (makeRef needs it public).
    Texture() = default;
    ~Texture() override;

private:
    [[nodiscard]] bool initWithSurface(SDL_Surface* surface);

    SDL_Surface* m_surface = nullptr;  // owned, RGBA32
    int m_width = 0;
    int m_height = 0;
    std::string m_path;
    bool m_linear = true;
    Renderer* m_uploadedTo = nullptr;
    SDL_Texture* m_sdlTexture = nullptr;  // owned by m_uploadedTo's SDL renderer
};

}  // namespace engine
