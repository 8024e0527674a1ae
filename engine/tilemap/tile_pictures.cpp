/*
 * Resolves gids to tilesets and builds the sprite frames that draw them, caching the outcome.
 * tilesetFor is the base of the other lookups: it masks the flip bits and searches the tilesets,
 * which must be sorted by ascending first gid. frameFor goes on from there through textureFor to a
 * texture and cuts the tile's rectangle from it.
 */
#include "engine/tilemap/tile_pictures.hpp"

#include <algorithm>

#include "engine/render/texture_cache.hpp"

namespace engine {

// The sizes are read from the member, not from the moved-from parameter, which works because
// m_tilesets is declared first and so is initialised first.
TilePictures::TilePictures(std::vector<TilesetData> tilesets)
    : m_tilesets(std::move(tilesets)),
      m_textures(m_tilesets.size()),
      m_textureTried(m_tilesets.size(), false)
{}

const TilesetData* TilePictures::tilesetFor(uint32_t gid) const
{
    gid &= kTileGidBits;
    if (gid == 0) {
        return nullptr;
    }
    // Finds the first tileset that starts after the gid; the one before it is the only candidate.
    // With first gids 1 and 101, gid 100 falls to the first set as local id 99, and gid 101 to the
    // second as local id 0.
    const auto next = std::upper_bound(
        m_tilesets.begin(), m_tilesets.end(), gid,
        [](uint32_t g, const TilesetData& tileset) { return g < tileset.firstGid; });
    if (next == m_tilesets.begin()) {
        return nullptr;
    }
    const TilesetData& tileset = *std::prev(next);
    return tileset.hasLocalId(gid - tileset.firstGid) ? &tileset : nullptr;
}

const MapProperties* TilePictures::propertiesFor(uint32_t gid) const
{
    const TilesetData* tileset = tilesetFor(gid);
    if (!tileset) {
        return nullptr;
    }
    const auto it = tileset->tiles.find(int((gid & kTileGidBits) - tileset->firstGid));
    return it == tileset->tiles.end() || it->second.properties.empty() ? nullptr
                                                                       : &it->second.properties;
}

Size TilePictures::tileSizeFor(uint32_t gid) const
{
    const TilesetData* tileset = tilesetFor(gid);
    if (!tileset) {
        return {};
    }
    if (tileset->image.empty()) {
        // at() cannot throw here: for a set without a picture of its own, hasLocalId accepts only
        // ids listed in `tiles`.
        const TileDefinition& tile =
            tileset->tiles.at(int((gid & kTileGidBits) - tileset->firstGid));
        if (tile.imageSize.width > 0 && tile.imageSize.height > 0) {
            return tile.imageSize;
        }
    }
    return Size(float(tileset->tileWidth), float(tileset->tileHeight));
}

Texture* TilePictures::textureFor(size_t tilesetIndex, int localId)
{
    const TilesetData& tileset = m_tilesets[tilesetIndex];
    if (tileset.image.empty()) {
        return TextureCache::getInstance()->addImage(tileset.tiles.at(localId).image);
    }
    // The flag is set whatever the load gives, so a picture that failed is not asked for again at
    // every tile of the set.
    if (!m_textureTried[tilesetIndex]) {
        m_textureTried[tilesetIndex] = true;
        m_textures[tilesetIndex] =
            RefPtr<Texture>(TextureCache::getInstance()->addImage(tileset.image));
    }
    return m_textures[tilesetIndex].get();
}

SpriteFrame* TilePictures::frameFor(uint32_t gid)
{
    gid &= kTileGidBits;
    if (const auto it = m_frames.find(gid); it != m_frames.end()) {
        return it->second.get();
    }
    RefPtr<SpriteFrame> frame;
    if (const TilesetData* tileset = tilesetFor(gid)) {
        // tilesetFor returns a pointer into m_tilesets, so the subtraction gives the index that
        // m_textures and m_textureTried share.
        const size_t index = size_t(tileset - m_tilesets.data());
        const int localId = int(gid - tileset->firstGid);
        if (Texture* texture = textureFor(index, localId)) {
            const Size picture = texture->getContentSize();
            Rect rect = tileset->image.empty() ? Rect({}, picture)
                                               : tileset->pictureRect(localId, picture.width);
            // A tile outside its picture (a picture smaller than the file says) draws nothing.
            if (rect.getMaxX() <= picture.width && rect.getMaxY() <= picture.height) {
                frame = SpriteFrame::create(texture, rect);
            }
        }
    }
    SpriteFrame* result = frame.get();
    // A null frame is stored too, which spares draw a new lookup every time it meets that gid. The
    // key has no flip bits, so all orientations of a tile share one entry.
    m_frames.emplace(gid, std::move(frame));
    return result;
}

}  // namespace engine
