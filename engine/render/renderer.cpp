/*
 * Opens an SDL window and render driver, maps world points to pixels, and turns quads into
 * geometry calls through a single pending batch. drawQuad appends corners and indices to that
 * batch, and flush sends it and empties it when the texture or blend mode changes, the view is
 * set, pixels are read back or the frame ends. Without an SDL renderer the drawing calls return
 * early, so the batch stays empty. A finished renderer joins a process-wide list that getCurrent
 * reads, and its destructor takes it out again.
 */
#include "engine/render/renderer.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/director.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// Live renderers, most recent last; textures upload to the last one.
std::vector<Renderer*>& liveRenderers()
{
    // Created on first use. The pointers own nothing: a renderer removes itself in its destructor.
    static std::vector<Renderer*> renderers;
    return renderers;
}

// SDL_CreateRenderer takes a driver by index, so the name has to be looked up first. Callers must
// check for -1, because SDL reads that index as "take the first driver that fits".
int findRenderDriver(const std::string& name)
{
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        // The call is tested first because info is uninitialised until it succeeds.
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) {
            return i;
        }
    }
    return -1;
}

// Whatever is not Additive becomes ordinary alpha blending, so a new BlendMode value needs its own
// case here.
SDL_BlendMode toSdl(BlendMode mode)
{
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

Color4B Image::pixelAt(int x, int y) const
{
    // Points outside the picture read as transparent black instead of running off the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    // In a picture 10 pixels wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The size_t
    // casts keep the product from overflowing int.
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A renderer whose initSdl fails is destroyed on return, and the destructor releases whatever was
// already set up. It joins the live list only after success, so getCurrent does not hand out a
// half-built one.
std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options)
{
    if (options.nullRenderer) {
        return createNull(options.widthPixels, options.heightPixels);
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->initSdl(options)) {
        return nullptr;
    }
    liveRenderers().push_back(renderer.get());
    return renderer;
}

std::unique_ptr<Renderer> Renderer::createNull(int widthPixels, int heightPixels)
{
    std::unique_ptr<Renderer> renderer(new Renderer());
    // With no SDL renderer to ask, getOutputWidth and getOutputHeight return these two values.
    // Backend and driver name keep their null defaults.
    renderer->m_nullWidth = widthPixels;
    renderer->m_nullHeight = heightPixels;
    renderer->m_framePixels = Size(float(widthPixels), float(heightPixels));
    renderer->m_viewport = Rect(Vec2(), renderer->m_framePixels);
    SDL_Log("renderer: null (nothing is drawn)");
    liveRenderers().push_back(renderer.get());
    return renderer;
}

bool Renderer::initSdl(const RendererOptions& options)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_Log("renderer: SDL video failed: %s", SDL_GetError());
        return false;
    }
    // Recorded only after success, so the destructor's SDL_QuitSubSystem balances exactly one
    // successful init.
    m_videoInitialised = true;
    // We only ever draw through SDL's own calls, so SDL may batch them further.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

    // A window passed in stays the caller's: m_ownsWindow remains false and the destructor leaves
    // it open.
    m_window = options.window;
    if (!m_window) {
        const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
        m_window = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, options.widthPixels,
                                    options.heightPixels, flags);
        if (!m_window) {
            // No OpenGL at all: a plain window still serves the software renderer.
            m_window = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, options.widthPixels,
                                        options.heightPixels, SDL_WINDOW_HIDDEN);
        }
        if (!m_window) {
            SDL_Log("renderer: cannot create a window: %s", SDL_GetError());
            return false;
        }
        m_ownsWindow = true;
    }

    std::vector<std::string> candidates;
    if (!options.driver.empty()) {
        candidates.push_back(options.driver);
    } else {
        candidates = {"opengl", "opengles2", "software"};
    }
    std::string failures;
    // The first driver that yields a renderer wins. Reasons for earlier misses collect in
    // failures, and are logged even when a later candidate succeeds.
    for (const std::string& name : candidates) {
        const int index = findRenderDriver(name);
        if (index < 0) {
            failures += " " + name + ": not built in;";
            continue;
        }
        Uint32 flags = name == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
        if (options.vsync) {
            flags |= SDL_RENDERER_PRESENTVSYNC;
        }
        m_sdlRenderer = SDL_CreateRenderer(m_window, index, flags);
        if (m_sdlRenderer) {
            m_driverName = name;
            // Any name other than "software" is reported as OpenGL, including another driver asked
            // for through options.driver.
            m_backend = name == "software" ? RenderBackend::Software : RenderBackend::OpenGL;
            break;
        }
        failures += " " + name + ": " + SDL_GetError() + ";";
    }
    if (!m_sdlRenderer) {
        SDL_Log("renderer: no SDL render driver works:%s", failures.c_str());
        return false;
    }
    if (failures.empty()) {
        SDL_Log("renderer: SDL \"%s\" driver on the \"%s\" video driver", m_driverName.c_str(),
                SDL_GetCurrentVideoDriver());
    } else {
        SDL_Log("renderer: SDL \"%s\" driver on the \"%s\" video driver (failed:%s)",
                m_driverName.c_str(), SDL_GetCurrentVideoDriver(), failures.c_str());
    }
    // Until setView is called the scale is 1 and the viewport is the whole output, so one design
    // point covers one pixel.
    m_framePixels = Size(float(getOutputWidth()), float(getOutputHeight()));
    m_viewport = Rect(Vec2(), m_framePixels);
    return true;
}

Renderer::~Renderer()
{
    // This may be the last reference to the texture, so it is let go before the SDL renderer is
    // destroyed.
    m_batchTexture.reset();
    // Give every texture a chance to drop its upload while the SDL renderer still exists.
    const auto uploaded = m_uploadedTextures;
    // The loop runs over the copy, so it stays valid if dropping an upload leads back to
    // textureDestroyed, which erases from m_uploadedTextures.
    for (Texture* texture : uploaded) {
        texture->dropUpload(this);
    }
    m_uploadedTextures.clear();
    // Teardown runs in reverse order of creation: the renderer draws into the window, and both
    // need the video subsystem.
    if (m_sdlRenderer) {
        SDL_DestroyRenderer(m_sdlRenderer);
    }
    if (m_window && m_ownsWindow) {
        SDL_DestroyWindow(m_window);
    }
    if (m_videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A renderer that failed in initSdl was never listed; the erase then removes nothing.
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Renderer* Renderer::getCurrent()
{
    // With A created before B, B is current; once B is destroyed, A becomes current again.
    const auto& live = liveRenderers();
    return live.empty() ? nullptr : live.back();
}

int Renderer::getOutputWidth() const
{
    // Queried afresh on each call, while m_framePixels keeps the size last given to setView.
    int w = m_nullWidth, h = m_nullHeight;
    if (m_sdlRenderer) {
        SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
    }
    return w;
}

int Renderer::getOutputHeight() const
{
    int w = m_nullWidth, h = m_nullHeight;
    if (m_sdlRenderer) {
        SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
    }
    return h;
}

void Renderer::setView(Size framePixels, float contentScaleFactor, Vec2 visibleOrigin)
{
    setView(framePixels, contentScaleFactor, visibleOrigin,
            Rect(0.0f, 0.0f, framePixels.width, framePixels.height));
}

void Renderer::setView(Size framePixels, float contentScaleFactor, Vec2 visibleOrigin,
                       const Rect& viewport)
{
    // The SDL clip is set from m_viewport in beginFrame, not here, so a new viewport has to be set
    // before beginFrame for clip and mapping to agree.
    flush();  // queued quads were mapped with the old view already; keep them apart anyway
    m_framePixels = framePixels;
    m_scale = contentScaleFactor;
    m_visibleOrigin = visibleOrigin;
    m_viewport = viewport;
}

void Renderer::setViewFromDirector()
{
    const Director* director = Director::getInstance();
    setView(director->getFrameSize(), director->getContentScaleFactor(),
            director->getVisibleOrigin(), director->getViewport());
}

Vec2 Renderer::worldToPixels(Vec2 world) const
{
    // World y grows upwards and pixel y downwards, hence the subtraction from the viewport's
    // bottom edge. With viewport (0, 70, 960, 400), origin (0, 0) and scale 2, world (100, 50)
    // lands on x = 200 and y = 470 - 100 = 370.
    return {m_viewport.getMinX() + (world.x - m_visibleOrigin.x) * m_scale,
            m_viewport.getMaxY() - (world.y - m_visibleOrigin.y) * m_scale};
}

bool Renderer::hasBars() const
{
    return m_viewport != Rect(0.0f, 0.0f, m_framePixels.width, m_framePixels.height);
}

void Renderer::beginFrame()
{
    // Quads still queued from before this call are discarded, not drawn.
    m_vertices.clear();
    m_indices.clear();
    m_batchTexture.reset();
    m_geometryCalls = 0;
    m_quadCount = 0;
    if (!m_sdlRenderer) {
        return;
    }
    SDL_SetRenderDrawBlendMode(m_sdlRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_sdlRenderer, m_clearColor.r, m_clearColor.g, m_clearColor.b,
                           m_clearColor.a);
    // Clearing ignores the clip, so the bars around a smaller viewport take the clear colour;
    // the clip then keeps the picture off them. Clip scopes of the frame nest inside it.
    SDL_RenderSetClipRect(m_sdlRenderer, nullptr);
    SDL_RenderClear(m_sdlRenderer);
    if (hasBars()) {
        // Rounding to the nearest pixel matters because a cast truncates: an edge at 69.9997
        // becomes 70, not 69.
        const SDL_Rect clip{
            int(std::lround(m_viewport.getMinX())), int(std::lround(m_viewport.getMinY())),
            int(std::lround(m_viewport.size.width)), int(std::lround(m_viewport.size.height))};
        SDL_RenderSetClipRect(m_sdlRenderer, &clip);
    }
}

void Renderer::drawQuad(Texture* texture, const Quad& quad, BlendMode blend)
{
    if (!m_sdlRenderer) {
        return;
    }
    // Tested before the batch is touched, so an empty texture neither splits the batch nor counts
    // as a quad.
    if (texture && (texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0)) {
        return;
    }
    // Draw order is kept, since later quads paint over earlier ones. Textures A, A, B, A with one
    // blend mode therefore take three calls, not two.
    if (!m_vertices.empty() && (texture != m_batchTexture.get() || blend != m_batchBlend)) {
        flush();
    }
    if (m_batchTexture.get() != texture) {
        m_batchTexture = RefPtr<Texture>(texture);
    }
    m_batchBlend = blend;

    // Indices count from the start of the batch: after two plain quads base is 8, and the corners
    // become 8 bottom left, 9 bottom right, 10 top left and 11 top right.
    const int base = int(m_vertices.size());
    for (const QuadVertex* v :
         {&quad.bottomLeft, &quad.bottomRight, &quad.topLeft, &quad.topRight}) {
        const Vec2 p = worldToPixels(v->position);
        m_vertices.push_back({p.x, p.y, v->color, v->texCoord.x, v->texCoord.y});
    }
    // On an upright picture u is constant along the left edge. On one turned by 90 degrees, going
    // up that edge moves along u, so the two left corners differ.
    if (m_backend == RenderBackend::Software && texture &&
        quad.bottomLeft.texCoord.x != quad.topLeft.texCoord.x) {
        // SDL's software renderer draws two triangles that form an axis-aligned rectangle as
        // a plain blit and loses a texture turned by 90 degrees (a rotated sheet frame).
        // Four triangles around the centre are never taken for a rectangle.
        QuadVertex centre;
        // The middle of one diagonal is the true centre only for a parallelogram, which is what an
        // affine map makes of a rectangle. The centre takes the bottom-left colour, which suits
        // quads of a single colour.
        centre.position = (quad.bottomLeft.position + quad.topRight.position) * 0.5f;
        centre.texCoord = (quad.bottomLeft.texCoord + quad.topRight.texCoord) * 0.5f;
        centre.color = quad.bottomLeft.color;
        const Vec2 p = worldToPixels(centre.position);
        m_vertices.push_back({p.x, p.y, centre.color, centre.texCoord.x, centre.texCoord.y});
        // Vertex 4 is the centre, and the triangles walk the outline 0, 1, 3, 2 and back to 0.
        for (int i : {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0}) {
            m_indices.push_back(base + i);
        }
    } else {
        for (int i : {0, 1, 2, 1, 3, 2}) {
            m_indices.push_back(base + i);
        }
    }
    ++m_quadCount;
}

void Renderer::flush()
{
    if (m_vertices.empty() || !m_sdlRenderer) {
        return;
    }
    SDL_Texture* sdlTexture = m_batchTexture ? m_batchTexture->getSdlTexture(*this) : nullptr;
    const SDL_BlendMode mode = toSdl(m_batchBlend);
    // SDL takes the blend mode from the texture for textured geometry and from the renderer for
    // solid geometry, so both are set. A texture keeps its mode between batches and may still
    // carry the other one.
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, mode);
    }
    SDL_SetRenderDrawBlendMode(m_sdlRenderer, mode);
    // If the batch has a texture but no SDL texture could be had, its quads are dropped; passing
    // null would draw them as solid colour.
    if (!m_batchTexture || sdlTexture) {
        // The cast below also relies on Color4B storing r, g, b, a in that order, which this size
        // check does not prove.
        static_assert(sizeof(Color4B) == sizeof(SDL_Color));
        const PixelVertex* v = m_vertices.data();
        SDL_RenderGeometryRaw(m_sdlRenderer, sdlTexture, &v->x, int(sizeof(PixelVertex)),
                              reinterpret_cast<const SDL_Color*>(&v->color),
                              int(sizeof(PixelVertex)), &v->u, int(sizeof(PixelVertex)),
                              int(m_vertices.size()), m_indices.data(), int(m_indices.size()),
                              int(sizeof(int)));
        ++m_geometryCalls;
    }
    // Emptied even when nothing was sent, so a failed upload does not carry its quads into the
    // next batch.
    m_vertices.clear();
    m_indices.clear();
    m_batchTexture.reset();
}

void Renderer::endFrame()
{
    // Must come before the present, or the last batch would miss this frame and be discarded by
    // the next beginFrame.
    flush();
    if (m_sdlRenderer) {
        SDL_RenderPresent(m_sdlRenderer);
    }
}

std::optional<Image> Renderer::readPixels()
{
    // Quads still waiting in the batch would otherwise be absent from the picture.
    flush();
    if (!m_sdlRenderer) {
        return std::nullopt;
    }
    Image image;
    image.width = getOutputWidth();
    image.height = getOutputHeight();
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what pixelAt
    // expects.
    if (SDL_RenderReadPixels(m_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        SDL_Log("renderer: reading the frame back failed: %s", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

bool Renderer::saveScreenshot(const std::string& path)
{
    std::optional<Image> image = readPixels();
    if (!image) {
        return false;
    }
    // A screenshot is what the screen shows, whatever alpha the frame buffer kept.
    for (size_t i = 3; i < image->rgba.size(); i += 4) {
        image->rgba[i] = 255;
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent directory to create. Failure to create one goes into error
    // without throwing, and shows up when the PNG cannot be written.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, error);
    }
    // The surface borrows the pixels, so image must outlive it; freeing the surface leaves the
    // buffer alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) {
        SDL_Log("renderer: cannot write %s: %s", path.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

void Renderer::textureUploaded(Texture* texture)
{
    // The pointer is not retained, and registering the same texture twice has no further effect.
    m_uploadedTextures.insert(texture);
}

void Renderer::textureDestroyed(Texture* texture)
{
    // A texture has to be taken out before it dies, or the destructor would call dropUpload on a
    // dangling pointer.
    m_uploadedTextures.erase(texture);
}

}  // namespace engine
