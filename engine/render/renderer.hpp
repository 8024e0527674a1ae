#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Texture;

// How a quad's colour is combined with what is already drawn. Colours are straight
// (not premultiplied) alpha everywhere: textures, vertex colours and the read-back frame.
enum class BlendMode {
    Normal,    // src * srcAlpha + dst * (1 - srcAlpha)
    Additive,  // src * srcAlpha + dst
};

// Which drawing path a renderer ended up with.
enum class RenderBackend {
    Null,      // no SDL renderer at all (--no-render); every draw call is a no-op
    OpenGL,    // SDL's accelerated renderer ("opengl" or "opengles2"; llvmpipe when headless)
    Software,  // SDL's software renderer, the last resort
};

// One corner of a quad: position in world design points (origin bottom-left, y up), texture
// coordinate (0..1, origin top-left of the texture, as the picture is stored), colour.
struct QuadVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

// A textured (or, with no texture, solid) quadrilateral. Corners in this order; the two
// triangles are (bottomLeft, bottomRight, topLeft) and (bottomRight, topRight, topLeft).
struct Quad {
    QuadVertex bottomLeft;
    QuadVertex bottomRight;
    QuadVertex topLeft;
    QuadVertex topRight;

    // The rectangle `box` of a node's content space mapped into the world, its corners taking
    // the given texture coordinates, all in one colour.
    static Quad fromRect(const AffineTransform& nodeToWorld, const Rect& box, Vec2 uvBottomLeft,
                         Vec2 uvBottomRight, Vec2 uvTopLeft, Vec2 uvTopRight, Color4B color)
    {
        return {{nodeToWorld.apply({box.getMinX(), box.getMinY()}), uvBottomLeft, color},
                {nodeToWorld.apply({box.getMaxX(), box.getMinY()}), uvBottomRight, color},
                {nodeToWorld.apply({box.getMinX(), box.getMaxY()}), uvTopLeft, color},
                {nodeToWorld.apply({box.getMaxX(), box.getMaxY()}), uvTopRight, color}};
    }
};

// A frame read back from the renderer: width * height * 4 bytes, RGBA, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color4B pixelAt(int x, int y) const;  // x, y in pixels from the top-left
};

struct RendererOptions {
    int widthPixels = 960;
    int heightPixels = 540;
    // No SDL renderer and no window: draws are no-ops, readPixels gives nothing.
    bool nullRenderer = false;
    // Draw into this window (not owned). When null a hidden window is made and owned, which is
    // what headless runs use together with SDL_VIDEODRIVER=offscreen.
    SDL_Window* window = nullptr;
    // The title of the hidden window made when `window` is null.
    std::string windowTitle = "engine";
    bool vsync = false;
    // Try only this SDL render driver ("opengl", "opengles2", "software"); empty: try
    // "opengl", then "opengles2", then "software".
    std::string driver;
};

// Turns world design points into window pixels and batches quads into few SDL_RenderGeometry
// calls: consecutive quads with the same texture and blend mode share one call.
//
// The view (frame size in pixels, pixels per design point, visible origin, viewport) is set from
// outside, normally by the app once per frame with setViewFromDirector(); the renderer never
// reads the director on its own. A world point p lands on pixel
//   x = viewport.x + (p.x - origin.x) * scale,
//   y = viewport.y + viewport.height - (p.y - origin.y) * scale,
// the viewport being the whole frame unless bars surround the picture; then the frame is
// cleared whole (the bars take the clear colour) and drawing is clipped to the viewport.
//
// A frame: beginFrame(), draws (Director::drawScene visits the nodes), optionally readPixels()
// or saveScreenshot(), then endFrame(), which presents. Read back before endFrame: after the
// present the back buffer's contents are undefined.
//
// Textures are uploaded lazily to whichever renderer draws them; the renderer keeps track of
// the uploads and drops them when it goes away, so textures may outlive renderers.
class Renderer {
public:
    // Null when SDL's video or every candidate render driver fails.
    [[nodiscard]] static std::unique_ptr<Renderer> create(const RendererOptions& options);
    [[nodiscard]] static std::unique_ptr<Renderer> createNull(int widthPixels = 960,
                                                              int heightPixels = 540);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderBackend getBackend() const { return m_backend; }
    bool isNull() const { return m_backend == RenderBackend::Null; }
    // The SDL render driver's name ("opengl", "software", ...) or "null".
    const std::string& getDriverName() const { return m_driverName; }
    SDL_Renderer* getSdlRenderer() const { return m_sdlRenderer; }
    SDL_Window* getWindow() const { return m_window; }
    // Size of the drawable in pixels (follows window resizes).
    int getOutputWidth() const;
    int getOutputHeight() const;

    // The renderer that textures upload to and labels rasterise for: the most recently
    // created one that is still alive, or null.
    static Renderer* getCurrent();

    // --- view
    // The viewport is the whole frame.
    void setView(Size framePixels, float contentScaleFactor, Vec2 visibleOrigin);
    // viewport: pixels of the frame, origin top-left, y down.
    void setView(Size framePixels, float contentScaleFactor, Vec2 visibleOrigin,
                 const Rect& viewport);
    // Takes frame size, content scale factor, visible origin and viewport from
    // Director::getInstance().
    void setViewFromDirector();
    Size getFramePixels() const { return m_framePixels; }
    Rect getViewport() const { return m_viewport; }
    float getContentScaleFactor() const { return m_scale; }
    Vec2 getVisibleOrigin() const { return m_visibleOrigin; }
    Vec2 worldToPixels(Vec2 world) const;

    // --- frame
    void setClearColor(Color4B color) { m_clearColor = color; }
    Color4B getClearColor() const { return m_clearColor; }
    // Clears to the clear colour and resets the frame's counters.
    void beginFrame();
    // Queues a quad. texture null = a solid colour quad (vertex colours only).
    void drawQuad(Texture* texture, const Quad& quad, BlendMode blend = BlendMode::Normal);
    // Sends the queued quads to SDL now.
    void flush();
    // Flushes and presents.
    void endFrame();

    // --- read back (flushes first). Empty for the null renderer or on failure.
    [[nodiscard]] std::optional<Image> readPixels();
    // Writes the current frame as PNG; false when there is nothing to read or writing fails.
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    // --- counters since beginFrame() (they keep their values after endFrame until the next one)
    int getGeometryCallCount() const { return m_geometryCalls; }
    int getQuadCount() const { return m_quadCount; }

    // Texture bookkeeping (used by Texture).
    void textureUploaded(Texture* texture);
    void textureDestroyed(Texture* texture);

private:
    Renderer() = default;
    [[nodiscard]] bool initSdl(const RendererOptions& options);
    // Whether the viewport leaves bars of the frame uncovered.
    bool hasBars() const;

    RenderBackend m_backend = RenderBackend::Null;
    std::string m_driverName = "null";
    SDL_Window* m_window = nullptr;
    bool m_ownsWindow = false;
    bool m_videoInitialised = false;
    SDL_Renderer* m_sdlRenderer = nullptr;
    int m_nullWidth = 0;
    int m_nullHeight = 0;

    Size m_framePixels;
    float m_scale = 1.0f;
    Vec2 m_visibleOrigin;
    Rect m_viewport;
    Color4B m_clearColor{0, 0, 0, 255};

    // A queued corner, already in pixels.
    struct PixelVertex {
        float x, y;
        Color4B color;
        float u, v;
    };
    // The pending batch.
    std::vector<PixelVertex> m_vertices;
    std::vector<int> m_indices;
    RefPtr<Texture> m_batchTexture;  // held while its quads wait
    BlendMode m_batchBlend = BlendMode::Normal;

    int m_geometryCalls = 0;
    int m_quadCount = 0;

    std::unordered_set<Texture*> m_uploadedTextures;
};

}  // namespace engine
