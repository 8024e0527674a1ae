/*
 * Validates one layer's cells, answers queries about them by column and row, and draws them as
 * quads. The queries go through indexOf, which turns a position into an index or -1, so a cell
 * outside the layer reads as empty. Gids are resolved by the TilePictures object that the layer
 * shares. getTileAt and draw are tied by m_tileSprites: once a cell has a sprite there, draw
 * leaves that cell to the child node.
 */
#include "engine/tilemap/tile_layer.hpp"

#include <cmath>
#include <utility>

#include "engine/render/renderer.hpp"

namespace engine {

RefPtr<TileLayer> TileLayer::create(TileLayerData data, std::shared_ptr<TilePictures> pictures,
                                    Size mapTileSize)
{
    return makeRef<TileLayer>([&](TileLayer& layer) {
        return layer.init(std::move(data), std::move(pictures), mapTileSize);
    });
}

bool TileLayer::init(TileLayerData data, std::shared_ptr<TilePictures> pictures, Size mapTileSize)
{
    // The cell count must match the area exactly, because draw and indexOf rely on it and index
    // m_data.cells with no further check. Both sides are known to be positive before they are
    // converted to size_t and multiplied.
    if (!Node::init() || !pictures || data.width <= 0 || data.height <= 0 ||
        data.cells.size() != size_t(data.width) * size_t(data.height)) {
        return false;
    }
    m_data = std::move(data);
    m_pictures = std::move(pictures);
    m_tileSize = mapTileSize;
    setContentSize(
        Size(m_tileSize.width * float(m_data.width), m_tileSize.height * float(m_data.height)));
    setPosition(m_data.offset);
    setVisible(m_data.visible);
    // Clamped before scaling so that the result fits a byte; lround takes halves away from zero,
    // so an opacity of 0.5 gives 127.5 and then 128.
    setOpacity(uint8_t(std::lround(std::clamp(m_data.opacity, 0.0f, 1.0f) * 255.0f)));
    return true;
}

int64_t TileLayer::indexOf(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_data.width || row >= m_data.height) {
        return -1;
    }
    // Widened to 64 bits before multiplying, so a large layer cannot overflow an int. With a width
    // of 100, column 3 of row 2 gives 2 × 100 + 3 = 203.
    return int64_t(row) * m_data.width + column;
}

uint32_t TileLayer::getTileGidAt(int column, int row) const
{
    const int64_t index = indexOf(column, row);
    return index < 0 ? 0 : m_data.cells[size_t(index)] & kTileGidBits;
}

uint32_t TileLayer::getTileFlagsAt(int column, int row) const
{
    const int64_t index = indexOf(column, row);
    return index < 0 ? 0 : m_data.cells[size_t(index)] & kTileFlagBits;
}

const MapProperties* TileLayer::getTilePropertiesAt(int column, int row) const
{
    const uint32_t gid = getTileGidAt(column, row);
    return gid == 0 ? nullptr : m_pictures->propertiesFor(gid);
}

Vec2 TileLayer::getPositionAt(int column, int row) const
{
    // Rows count down from the top while y grows upwards, hence the reversal: with 10 rows of 16
    // points, row 0 sits at y = 144 and row 9 at y = 0.
    return {m_tileSize.width * float(column), m_tileSize.height * float(m_data.height - row - 1)};
}

Sprite* TileLayer::getTileAt(int column, int row)
{
    const int64_t index = indexOf(column, row);
    const uint32_t cell = index < 0 ? 0 : m_data.cells[size_t(index)];
    const uint32_t gid = cell & kTileGidBits;
    if (gid == 0) {
        return nullptr;
    }
    if (const auto it = m_tileSprites.find(index); it != m_tileSprites.end()) {
        return it->second.get();
    }
    const TilesetData* tileset = m_pictures->tilesetFor(gid);
    if (!tileset) {
        return nullptr;  // the reader refuses such maps; a hand-made layer may still have one
    }
    RefPtr<Sprite> sprite;
    if (SpriteFrame* frame = m_pictures->frameFor(gid)) {
        sprite = Sprite::createWithSpriteFrame(frame);
    } else {
        sprite = Sprite::create();
        if (sprite) {
            sprite->setContentSize(m_pictures->tileSizeFor(gid));
        }
    }
    if (!sprite) {
        return nullptr;
    }
    sprite->setAnchorPoint({0.0f, 0.0f});
    sprite->setPosition(getPositionAt(column, row) + tileset->tileOffset);
    sprite->setFlippedX((cell & kTileFlippedHorizontally) != 0);
    sprite->setFlippedY((cell & kTileFlippedVertically) != 0);
    addChild(sprite);
    Sprite* result = sprite.get();
    // The raw pointer is taken before the move empties `sprite`. The map keeps its own reference
    // beside the child list's, and its entry is also what makes draw skip this cell.
    m_tileSprites.emplace(index, std::move(sprite));
    return result;
}

void TileLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    const Color4B color(getDisplayedColor(), opacity);
    // Rows from the top, as the editor draws them: a tile taller than its cell overlaps the row
    // above it, and the row below is drawn over that.
    for (int row = 0; row < m_data.height; ++row) {
        for (int column = 0; column < m_data.width; ++column) {
            const int64_t index = int64_t(row) * m_data.width + column;
            const uint32_t cell = m_data.cells[size_t(index)];
            if ((cell & kTileGidBits) == 0 || m_tileSprites.count(index) != 0) {
                continue;
            }
            SpriteFrame* frame = m_pictures->frameFor(cell);
            if (!frame) {
                continue;
            }
            // Not null here: frameFor gives a frame only for a gid that tilesetFor resolves, and
            // both ignore the flip bits still present in `cell`.
            const TilesetData* tileset = m_pictures->tilesetFor(cell);
            const Rect box(getPositionAt(column, row) + tileset->tileOffset, frame->getRect().size);
            Vec2 bl, br, tl, tr;
            frame->texCoordsFor(Rect({}, frame->getRect().size), bl, br, tl, tr);
            // The diagonal flip first (it keeps the top-left and bottom-right corners), then the
            // mirrors, as the editor applies them.
            if (cell & kTileFlippedDiagonally) {
                // Only the two corners off the kept diagonal trade places. With the horizontal
                // flip as well, the picture's top-left ends up at the quad's top-right and its
                // top-right at the bottom-right: a quarter turn clockwise. Mirroring first would
                // turn it the other way.
                std::swap(bl, tr);
            }
            if (cell & kTileFlippedHorizontally) {
                std::swap(bl, br);
                std::swap(tl, tr);
            }
            if (cell & kTileFlippedVertically) {
                std::swap(bl, tl);
                std::swap(br, tr);
            }
            renderer.drawQuad(frame->getTexture(),
                              Quad::fromRect(nodeToWorld, box, bl, br, tl, tr, color));
        }
    }
}

}  // namespace engine
