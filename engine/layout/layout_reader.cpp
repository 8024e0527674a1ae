/*
 * Turns layout names or raw JSON text into node trees and timelines. A name is resolved to a path,
 * found through FileUtils, parsed by LayoutParser and kept in a process-wide cache, from which
 * later requests for that file are served. The FromString calls parse their text afresh and bypass
 * the cache. Both routes end in buildNode or buildTimeline, and a failure on the way is logged and
 * returned as null.
 */
#include "engine/layout/layout_reader.hpp"

#include <SDL2/SDL.h>

#include <unordered_map>

#include "engine/layout/layout_builder.hpp"
#include "engine/layout/layout_parser.hpp"
#include "engine/platform/file_utils.hpp"

namespace engine {

namespace {

// The map is built on first use. It holds shared pointers to const documents, so clearing it does
// not take a document away from a caller that still holds one.
std::unordered_map<std::string, std::shared_ptr<const LayoutDocument>>& documentCache()
{
    static std::unordered_map<std::string, std::shared_ptr<const LayoutDocument>> cache;
    return cache;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test must come first: without it the unsigned subtraction would wrap for a text
    // shorter than the suffix and compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string LayoutReader::resolvePath(const std::string& name)
{
    if (endsWith(name, ".json")) {
        return name;
    }
    std::string stem = name;
    const size_t slash = stem.find_last_of('/');
    const size_t dot = stem.find_last_of('.');
    // Only a dot after the last slash starts an extension: "Main.csb" loses ".csb", while
    // "ui.v2/Main" stays whole and becomes "layouts/ui.v2/Main.json".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        stem.erase(dot);
    }
    const std::string folder = "layouts/";
    if (stem.compare(0, folder.size(), folder) != 0) {
        stem = folder + stem;
    }
    return stem + ".json";
}

std::shared_ptr<const LayoutDocument> LayoutReader::loadDocument(const std::string& name)
{
    const std::string relative = resolvePath(name);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(relative);
    if (fullPath.empty()) {
        SDL_Log("layout: %s not found (as %s)", name.c_str(), relative.c_str());
        return nullptr;
    }
    auto& cache = documentCache();
    // Keyed by full path, so "Main.csb" and "layouts/Main.json" share one document. Failures are
    // not stored, which means a missing or malformed file is tried again on the next call.
    if (auto it = cache.find(fullPath); it != cache.end()) {
        return it->second;
    }
    const std::optional<std::string> text = files->getStringFromFile(fullPath);
    if (!text) {
        SDL_Log("layout: cannot read %s", fullPath.c_str());
        return nullptr;
    }
    std::string error;
    std::optional<LayoutDocument> document = LayoutParser::parse(*text, &error, fullPath);
    if (!document) {
        SDL_Log("layout: %s", error.c_str());
        return nullptr;
    }
    auto shared = std::make_shared<const LayoutDocument>(std::move(*document));
    cache.emplace(fullPath, shared);
    return shared;
}

RefPtr<Node> LayoutReader::createNode(const std::string& name)
{
    const auto document = loadDocument(name);
    return document ? buildNode(document->root) : nullptr;
}

RefPtr<Timeline> LayoutReader::createTimeline(const std::string& name,
                                              const std::string& timelineName)
{
    const auto document = loadDocument(name);
    return document ? buildTimeline(*document, timelineName) : nullptr;
}

RefPtr<Node> LayoutReader::createNodeFromString(const std::string& json, std::string* error)
{
    std::string reason;
    const std::optional<LayoutDocument> document = LayoutParser::parse(json, &reason);
    // Written on success too, replacing whatever the caller's string held.
    if (error) {
        *error = reason;
    }
    if (!document) {
        SDL_Log("layout: %s", reason.c_str());
        return nullptr;
    }
    return buildNode(document->root);
}

RefPtr<Timeline> LayoutReader::createTimelineFromString(const std::string& json,
                                                        const std::string& timelineName,
                                                        std::string* error)
{
    std::string reason;
    const std::optional<LayoutDocument> document = LayoutParser::parse(json, &reason);
    if (error) {
        *error = reason;
    }
    if (!document) {
        SDL_Log("layout: %s", reason.c_str());
        return nullptr;
    }
    // The local document goes away on return; the timeline keeps its data through the shared
    // pointer taken in buildTimeline.
    return buildTimeline(*document, timelineName);
}

RefPtr<Node> LayoutReader::buildNode(const LayoutNodeDescription& desc)
{
    return LayoutBuilder::build(desc);
}

RefPtr<Timeline> LayoutReader::buildTimeline(const LayoutDocument& document,
                                             const std::string& timelineName)
{
    if (std::shared_ptr<const TimelineData> data = document.findTimeline(timelineName)) {
        return Timeline::create(std::move(data));
    }
    // A layout without animation still gets a usable timeline when no name was asked for: one
    // frame and no tracks, so playing it touches no node. A name that was asked for and not found
    // is still a failure.
    if (timelineName.empty() && document.timelines.empty()) {
        auto empty = std::make_shared<TimelineData>();
        empty->duration = 1;
        return Timeline::create(std::move(empty));
    }
    SDL_Log("layout: no timeline named %s", timelineName.c_str());
    return nullptr;
}

void LayoutReader::purgeCache()
{
    // The next load of a file reads it from disk again.
    documentCache().clear();
}

}  // namespace engine
