#pragma once

#include <optional>
#include <string>

#include "engine/app/application.hpp"
#include "engine/app/command_line.hpp"

// What `--preview-anim` asks for: "NAME[:pack/anime][@chara id]".
struct AnimationPreviewRequest {
    std::string dataName;        // "chara_anime_normal_player" (".ssbp" may follow)
    std::string animation;       // empty: the preview's default
    std::optional<int> charaId;  // its part texture "chara_%04d_part.png" swapped in

    // Nullopt, with the reason in `error`, for a text not of that form.
    [[nodiscard]] static std::optional<AnimationPreviewRequest> parse(const std::string& text,
                                                                      std::string* error);
    // "chara_0100_part.png" for 100.
    static std::string partTextureFile(int charaId);
};

// The application hooks of `plimbo --preview-anim NAME[:pack/anime][@ID]`: the game's design screen
// and search paths, the animation data set registered, and the engine's animation preview scene in
// place of the game's scenes. Nothing of the game runs: no settings, hosts, sounds or saved state.
class AnimationPreviewDelegate : public engine::ApplicationDelegate {
public:
    explicit AnimationPreviewDelegate(const engine::CommandLine& options) : m_options(options) {}

    // False, with one line on stderr, when the request, the data set, the animation or the
    // character's part texture is not there.
    bool applicationDidFinishLaunching() override;

private:
    engine::CommandLine m_options;
};
