/*
 * Keeps sprite frames by name and remembers which sheet each one came from. Loading a file
 * resolves its key, reads and parses the text, finds the texture and hands the result to addSheet;
 * loading from text skips the file steps. Two maps work together: m_frames holds each frame with
 * the key of its owning sheet, and m_sheets lists the names a sheet added. Those lists can go
 * stale when a name is overwritten or removed on its own, so removing a sheet checks the owner
 * recorded in m_frames.
 */
#include "engine/render/sprite_frame_cache.hpp"

#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_sheet.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    return &ServiceRegistry::get<SpriteFrameCache>();
}

std::string SpriteFrameCache::sheetKeyFor(const std::string& plistFile) const
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    return fullPath.empty() ? plistFile : fullPath;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile)
{
    const std::string key = sheetKeyFor(plistFile);
    if (m_sheets.count(key)) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::optional<std::string> text = files->getStringFromFile(key);
    if (!text) {
        SDL_Log("sprite sheet: %s not found", plistFile.c_str());
        return false;
    }
    const std::optional<SpriteSheet> sheet = SpriteSheet::parse(*text);
    if (!sheet) {
        SDL_Log("sprite sheet: %s is malformed", plistFile.c_str());
        return false;
    }

    // The texture is named relative to the sheet; without a name it is the sheet's own name
    // with ".png".
    namespace fs = std::filesystem;
    std::string textureName = sheet->textureFileName;
    if (textureName.empty()) {
        textureName = fs::path(key).filename().replace_extension(".png").string();
    }
    // For "ui/a.plist" resolved to "/data/ui/a.plist" with texture "a.png", the candidates are
    // "/data/ui/a.png" and then "ui/a.png". The second is tried too when the first exists but does
    // not load.
    const fs::path besideSheet = fs::path(key).parent_path() / textureName;
    const fs::path relativeToSheetName = fs::path(plistFile).parent_path() / textureName;
    Texture* texture = nullptr;
    for (const fs::path& candidate : {besideSheet, relativeToSheetName}) {
        if (files->isFileExist(candidate.string())) {
            texture = TextureCache::getInstance()->addImage(candidate.string());
            if (texture) {
                break;
            }
        }
    }
    if (!texture) {
        SDL_Log("sprite sheet: texture %s of %s cannot be loaded", textureName.c_str(),
                plistFile.c_str());
        return false;
    }
    // The maps are touched only here, after sheet and texture are both at hand, so every earlier
    // failure leaves the cache as it was.
    addSheet(*sheet, texture, key);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithString(const std::string& plistText, Texture* texture,
                                                 const std::string& sheetKey)
{
    if (!texture) {
        return false;
    }
    const std::optional<SpriteSheet> sheet = SpriteSheet::parse(plistText);
    if (!sheet) {
        return false;
    }
    // Unlike loading by file name, a known key is replaced. The old frames go first, or names that
    // the new text no longer lists would stay behind.
    if (m_sheets.count(sheetKey)) {
        removeSpriteFramesFromFile(sheetKey);
    }
    addSheet(*sheet, texture, sheetKey);
    return true;
}

void SpriteFrameCache::addSheet(const SpriteSheet& sheet, Texture* texture,
                                const std::string& sheetKey)
{
    std::vector<std::string>& names = m_sheets[sheetKey];
    for (const SpriteSheetFrame& f : sheet.frames) {
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize);
        // Overwrites a frame of the same name from another sheet. That sheet's list still holds
        // the name, but the entry now carries the new key.
        m_frames[f.name] = Entry{std::move(frame), sheetKey};
        names.push_back(f.name);
    }
}

bool SpriteFrameCache::isLoaded(const std::string& plistFile) const
{
    return m_sheets.count(plistFile) || m_sheets.count(sheetKeyFor(plistFile));
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile)
{
    // The name is tried as given first, because sheets added from text are stored under the
    // caller's own key; sheets loaded from files are found by their resolved path.
    auto it = m_sheets.find(plistFile);
    if (it == m_sheets.end()) {
        it = m_sheets.find(sheetKeyFor(plistFile));
    }
    if (it == m_sheets.end()) {
        return;
    }
    for (const std::string& name : it->second) {
        auto frame = m_frames.find(name);
        // A name may since have been removed, or taken over by another sheet or by addSpriteFrame;
        // such frames are left alone.
        if (frame != m_frames.end() && frame->second.sheet == it->first) {
            m_frames.erase(frame);
        }
    }
    m_sheets.erase(it);
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name)
{
    if (!frame) {
        return;
    }
    m_frames[name] = Entry{std::move(frame), std::string()};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    // The pointer is borrowed from the cache's reference, so a caller that keeps it past a removal
    // or replacement needs a RefPtr of its own.
    return it == m_frames.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    m_frames.erase(name);
}

void SpriteFrameCache::removeAllSpriteFrames()
{
    m_frames.clear();
    m_sheets.clear();
}

}  // namespace engine
