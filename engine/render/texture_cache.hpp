#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// Process-wide store of textures by full path. The cache holds one reference to each texture;
// sprites hold their own, so removing a texture from the cache never breaks a sprite.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads through FileUtils' search paths on first use; null when the file cannot be loaded.
    Texture* addImage(const std::string& filename);
    // Stores `texture` under `key` (replacing what was there).
    void addTexture(const std::string& key, RefPtr<Texture> texture);
    // By name as given to addImage (resolved through the search paths) or by key; null if absent.
    Texture* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures that nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return m_textures.size(); }

private:
    std::string keyFor(const std::string& filename) const;

    std::unordered_map<std::string, RefPtr<Texture>> m_textures;
};

}  // namespace engine
