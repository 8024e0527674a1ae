#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/texture.hpp"
#include "engine/tilemap/tile_map_data.hpp"

namespace engine {

// The tilesets of one map and their pictures: which tileset a gid belongs to, its properties,
// and the sprite frame that draws it. Pictures are loaded (through TextureCache) the first time
// a tile of theirs is drawn or made into a sprite; a picture that cannot be loaded leaves its
// tiles without a frame, so they keep their size and draw nothing. Shared by a map and its
// layers, so a layer kept after its map still draws.
class TilePictures {
public:
    explicit TilePictures(std::vector<TilesetData> tilesets);

    const std::vector<TilesetData>& getTilesets() const { return m_tilesets; }
    // The tileset holding `gid` (flip bits are ignored), or null.
    const TilesetData* tilesetFor(uint32_t gid) const;
    // The properties the tileset gives that tile, or null when it gives none.
    const MapProperties* propertiesFor(uint32_t gid) const;
    // The size of the tile's picture in points: the tileset's tile size, or a single picture's
    // own size; zero for a gid of no tileset.
    Size tileSizeFor(uint32_t gid) const;
    // The frame that draws the tile; null when there is none (empty gid, no picture).
    SpriteFrame* frameFor(uint32_t gid);

private:
    Texture* textureFor(size_t tilesetIndex, int localId);

    std::vector<TilesetData> m_tilesets;
    std::vector<RefPtr<Texture>> m_textures;  // per tileset; loaded on first use
    std::vector<bool> m_textureTried;
    std::unordered_map<uint32_t, RefPtr<SpriteFrame>> m_frames;  // by gid, null when none
};

}  // namespace engine
