/*
 * Keeps parsed data sets in one map whose keys all go through dataName, so that a file name and
 * its bare form reach the same entry. registerData returns early for a known name; otherwise it
 * finds, reads and parses the file, and stores the result only when all of that succeeds. The map
 * shares ownership through RefPtr, while getData hands out a plain pointer.
 */
#include "engine/anim/animation_data_cache.hpp"

#include <SDL2/SDL.h>

#include <optional>

#include "engine/anim/animation_parser.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"

namespace engine {

namespace {

constexpr const char* kFolder = "animations/";

}  // namespace

AnimationDataCache* AnimationDataCache::getInstance()
{
    return &ServiceRegistry::get<AnimationDataCache>();
}

std::string AnimationDataCache::dataName(const std::string& fileName)
{
    std::string stem = fileName;
    const size_t slash = stem.find_last_of('/');
    const size_t dot = stem.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/hero" stays whole, "v1.2/hero.json"
    // loses ".json".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        stem.erase(dot);
    }
    const std::string folder = kFolder;
    // Only the leading folder goes; "animations/npc/guard.json" is kept as "npc/guard".
    if (stem.compare(0, folder.size(), folder) == 0) {
        stem.erase(0, folder.size());
    }
    return stem;
}

std::string AnimationDataCache::resolvePath(const std::string& fileName)
{
    return kFolder + dataName(fileName) + ".json";
}

bool AnimationDataCache::registerData(const std::string& fileName)
{
    const std::string name = dataName(fileName);
    // A changed file is not read again until removeData has dropped the old entry.
    if (m_data.count(name) != 0) {
        return true;
    }
    const std::string relative = resolvePath(fileName);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(relative);
    std::optional<std::string> text;
    if (fullPath.empty()) {
        m_lastError = relative + ": not found";
    } else if (!(text = files->getStringFromFile(fullPath))) {
        m_lastError = fullPath + ": cannot be read";
    } else if (RefPtr<AnimationData> data = AnimationParser::parse(*text, &m_lastError, fullPath)) {
        m_data[name] = std::move(data);
        return true;
    }
    // Reached only on failure, with the reason already in m_lastError; the parser writes it
    // through the pointer it is given.
    SDL_Log("animation: %s", m_lastError.c_str());
    return false;
}

void AnimationDataCache::addData(const std::string& name, RefPtr<AnimationData> data)
{
    // A null set is ignored and leaves an existing entry in place.
    if (data) {
        m_data[dataName(name)] = std::move(data);
    }
}

AnimationData* AnimationDataCache::getData(const std::string& name) const
{
    const auto it = m_data.find(dataName(name));
    return it == m_data.end() ? nullptr : it->second.get();
}

void AnimationDataCache::removeData(const std::string& name)
{
    m_data.erase(dataName(name));
}

void AnimationDataCache::removeAllData()
{
    m_data.clear();
}

}  // namespace engine
