/*
 * Keeps loaded textures in one map so that a second request for a file gets the texture already
 * there. Loading and lookup both turn names into keys through keyFor(), so two names that resolve
 * to one path share an entry. The raw pointers handed out add no reference.
 */
#include "engine/render/texture_cache.hpp"

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"

namespace engine {

TextureCache* TextureCache::getInstance()
{
    return &ServiceRegistry::get<TextureCache>();
}

std::string TextureCache::keyFor(const std::string& filename) const
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    // A name that resolves to nothing is its own key, so addImage() still tries it as given.
    return fullPath.empty() ? filename : fullPath;
}

Texture* TextureCache::addImage(const std::string& filename)
{
    const std::string key = keyFor(filename);
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        return it->second.get();
    }
    RefPtr<Texture> texture = Texture::createWithFile(key);
    // A failure is not stored, so the next request tries the file again.
    if (!texture) {
        return nullptr;
    }
    Texture* raw = texture.get();
    m_textures.emplace(key, std::move(texture));
    return raw;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture)
{
    if (!texture) {
        removeTextureForKey(key);
        return;
    }
    m_textures[key] = std::move(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& key) const
{
    // The exact key goes first because addTexture() stores keys unresolved.
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        return it->second.get();
    }
    if (auto it = m_textures.find(keyFor(key)); it != m_textures.end()) {
        return it->second.get();
    }
    return nullptr;
}

void TextureCache::removeTexture(Texture* texture)
{
    std::erase_if(m_textures, [&](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    if (m_textures.erase(key) == 0) {
        m_textures.erase(keyFor(key));
    }
}

void TextureCache::removeUnusedTextures()
{
    // A count of 1 is the map's own reference.
    std::erase_if(m_textures,
                  [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures()
{
    m_textures.clear();
}

}  // namespace engine
