#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/sprite_frame.hpp"

namespace engine {

struct SpriteSheet;

// Process-wide store of sprite frames by name, filled from sprite sheets (plist files).
// A frame name added by two sheets belongs to the later one.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads the sheet through FileUtils' search paths and loads its texture (named relative to
    // the sheet) through TextureCache. False, with the cache unchanged, when the sheet is missing
    // or malformed or its texture cannot be loaded. Loading a loaded sheet again is a no-op.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // Same, from the sheet's text and an already loaded texture; `sheetKey` names the sheet for
    // isLoaded / removeSpriteFramesFromFile.
    bool addSpriteFramesWithString(const std::string& plistText, Texture* texture,
                                   const std::string& sheetKey);
    bool isLoaded(const std::string& plistFile) const;
    // Removes the frames that sheet added (those still belonging to it).
    void removeSpriteFramesFromFile(const std::string& plistFile);

    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAllSpriteFrames();

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // key of the sheet that added it; empty when added by hand
    };
    std::string sheetKeyFor(const std::string& plistFile) const;
    void addSheet(const SpriteSheet& sheet, Texture* texture, const std::string& sheetKey);

    std::unordered_map<std::string, Entry> m_frames;
    std::unordered_map<std::string, std::vector<std::string>> m_sheets;  // key -> frame names
};

}  // namespace engine
