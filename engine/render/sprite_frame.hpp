#pragma once

#include <string>

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A picture inside a texture, as a sprite sheet describes it. All values are in texture pixels
// (= design points):
// - rect: where the picture sits in the texture, origin at the texture's top-left, y down.
//   Its size is the picture's upright size; a rotated picture is stored turned 90 degrees
//   clockwise and so covers rect.size.height x rect.size.width pixels of the texture.
// - offset: centre of the trimmed picture minus centre of the original one, y up.
// - originalSize: the untrimmed picture, the size a sprite of this frame takes.
class SpriteFrame : public Ref {
public:
    // An untrimmed, unrotated frame.
    [[nodiscard]] static RefPtr<SpriteFrame> create(Texture* texture, const Rect& rect);
    [[nodiscard]] static RefPtr<SpriteFrame> create(Texture* texture, const Rect& rect,
                                                    bool rotated, Vec2 offset, Size originalSize);
    // The texture from a file through TextureCache; null when it cannot be loaded.
    [[nodiscard]] static RefPtr<SpriteFrame> create(const std::string& filename, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    Vec2 getOffset() const { return m_offset; }
    Size getOriginalSize() const { return m_originalSize; }

    // The trimmed picture's rectangle inside the original one, origin bottom-left, y up.
    Rect getTrimmedRectInOriginal() const;

    // Texture coordinates (0..1) of the corners of `part`, a rectangle of the upright trimmed
    // picture in pixels with origin at its bottom-left, y up (the whole picture is
    // {0, 0, rect.size}). Takes care of rotation.
    void texCoordsFor(const Rect& part, Vec2& bottomLeft, Vec2& bottomRight, Vec2& topLeft,
                      Vec2& topRight) const;

    SpriteFrame() = default;

private:
    [[nodiscard]] bool init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                            Size originalSize);

    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace engine
