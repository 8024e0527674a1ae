/*
 * Turns the text of `--preview-anim` into a request and opens the engine's preview scene for it.
 * The delegate parses the text first, then sets up the screen and the search paths, registers the
 * data set, and reads that set's texture slots when a character's picture is to be swapped in. A
 * step that fails ends the launch with false and its reason on stderr, so the scene runs only for
 * a request that could be met in full.
 */
#include "game/app/animation_preview_delegate.hpp"

#include <charconv>
#include <cstdio>
#include <regex>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_preview.hpp"
#include "engine/core/director.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/app/app_delegate.hpp"
#include "game/app/resource_paths.hpp"

namespace {

// Part texture slots are named after the character whose picture they hold by default.
bool isCharacterSlot(const std::string& name)
{
    // The whole name has to match: "chara_0100_part" is a slot, "chara_100_part" and
    // "chara_0100_part2" are not.
    static const std::regex kSlot("chara_[0-9]{4}_part");
    return std::regex_match(name, kSlot);
}

}  // namespace

// Cuts the text from its end: "heart:pack/run@100" gives up the id 100, then the animation
// "pack/run", and leaves "heart" as the data name.
std::optional<AnimationPreviewRequest> AnimationPreviewRequest::parse(const std::string& text,
                                                                      std::string* error)
{
    auto refuse = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return std::optional<AnimationPreviewRequest>();
    };
    AnimationPreviewRequest request;
    std::string rest = text;
    if (const size_t at = rest.rfind('@'); at != std::string::npos) {
        const std::string id = rest.substr(at + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
        // from_chars stops quietly at the first character that is no digit, so the end is compared
        // too: "12x" is refused, while "0100" reads as 100.
        if (id.empty() || ec != std::errc() || end != id.data() + id.size() || value < 0 ||
            value > 9999) {
            return refuse("a character id is a number from 0 to 9999, not \"" + id + "\"");
        }
        request.charaId = value;
        rest.erase(at);
    }
    // The first colon splits, so a later one stays part of the animation's name.
    if (const size_t colon = rest.find(':'); colon != std::string::npos) {
        request.animation = rest.substr(colon + 1);
        rest.erase(colon);
        if (request.animation.empty()) {
            return refuse("no animation after the ':'");
        }
    }
    if (rest.empty()) {
        return refuse("no animation data name");
    }
    request.dataName = rest;
    return request;
}

std::string AnimationPreviewRequest::partTextureFile(int charaId)
{
    // Any int fits: 6 characters, at most 11 for the number, 9 more and the terminator make 27
    // bytes.
    char name[32];
    std::snprintf(name, sizeof name, "chara_%04d_part.png", charaId);
    return name;
}

bool AnimationPreviewDelegate::applicationDidFinishLaunching()
{
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "%s: --preview-anim: %s\n", AppDelegate::kProgramName, why.c_str());
        return false;
    };
    std::string error;
    // Without the option the text is empty, which parse refuses for want of a data name.
    const std::optional<AnimationPreviewRequest> request =
        AnimationPreviewRequest::parse(m_options.previewAnim.value_or(""), &error);
    if (!request) {
        return fail(error);
    }
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(AppDelegate::kDesignWidth, AppDelegate::kDesignHeight,
                                      engine::ResolutionPolicy::FixedHeightOrFitWidth);
    director->setAnimationInterval(AppDelegate::kFrameInterval);
    const ResourcePaths paths = ResourcePaths::locate(AppDelegate::kProgramName, m_options.dataDir);
    engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());

    engine::AnimationDataCache* cache = engine::AnimationDataCache::getInstance();
    if (!cache->registerData(request->dataName)) {
        return fail(cache->getLastError());
    }
    engine::AnimationPreviewOptions options;
    // The request may carry the name with its extension; the lookup of the slots and the preview
    // both use the name the cache derives from it.
    options.dataName = engine::AnimationDataCache::dataName(request->dataName);
    options.animation = request->animation;
    // Tests whether an id was given, not its value: 0 is a character too and asks for
    // "chara_0000_part.png".
    if (request->charaId) {
        const std::string file = AnimationPreviewRequest::partTextureFile(*request->charaId);
        engine::RefPtr<engine::Texture> texture(
            engine::TextureCache::getInstance()->addImage(file));
        if (!texture) {
            return fail(file + " not found");
        }
        for (const engine::AnimationTexture& slot :
             cache->getData(options.dataName)->getTextures()) {
            if (isCharacterSlot(slot.name)) {
                options.textures.emplace_back(slot.name, texture);
            }
        }
        // Without a matching slot the picture would appear nowhere, so the request is refused
        // rather than previewed without it.
        if (options.textures.empty()) {
            return fail(options.dataName + " has no character texture slot (chara_NNNN_part)");
        }
        options.caption = file;
    }
    engine::RefPtr<engine::Scene> scene = engine::AnimationPreview::createScene(options, &error);
    if (!scene) {
        return fail(error);
    }
    director->runWithScene(scene);
    return true;
}
