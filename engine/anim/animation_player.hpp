#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_data.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A node that draws a character's rig (an AnimationData) in its own content space and plays
// one of its animations at a time, by name ("run/anime_1"), a number of times or forever.
//
// Time comes only from the frame clock: the player schedules update(dt) on itself, so it
// advances while it runs in the running scene (headless: exactly 1/60 s a frame) and waits with
// the node when it is paused or outside the scene. Before any play, or for an animation name
// the data lacks, it shows the setup pose, or nothing for a missing name.
//
// Textures are per player: each starts with the data's pictures (through TextureCache) and
// setPartTexture swaps one slot or one part for this player alone.
class AnimationPlayer : public Node {
public:
    // Called once when the last loop of a counted play ends, after the player has stopped
    // (isPlaying() is false); it may play another animation or remove the player.
    using EndCallback = std::function<void(AnimationPlayer& player)>;

    // A player with no data: it draws nothing until setData.
    [[nodiscard]] static RefPtr<AnimationPlayer> create();
    // A player with the data registered under `dataName`; null when there is none.
    [[nodiscard]] static RefPtr<AnimationPlayer> create(const std::string& dataName);

    [[nodiscard]] bool init() override;

    // Takes the data set registered with AnimationDataCache under that name; false (and the
    // player unchanged) when there is none. Stops what was playing and forgets swapped
    // textures.
    [[nodiscard]] bool setData(const std::string& dataName);
    void setData(RefPtr<AnimationData> data);
    AnimationData* getData() const { return m_data.get(); }

    // Starts `name` from its first frame, `loops` times (0 or less: forever), unpaused. False
    // when there is no data or no animation of that name: then the player is stopped and draws
    // nothing until the next play.
    bool play(const std::string& name, int loops = 0);
    // Stops where it is: the pose stays, time no longer runs, no end callback comes, and the
    // playing names become empty.
    void stop();
    // Holds time (the pose stays) until resumeAnimation; the playing names stay.
    void pauseAnimation();
    void resumeAnimation();
    // Playing or paused: an animation started and not yet stopped or ended.
    bool isPlaying() const { return m_playing; }
    bool isAnimationPaused() const { return m_paused; }

    void setPlayEndCallback(EndCallback callback) { m_endCallback = std::move(callback); }

    // "run/anime_1", its pack "run" and its anime "anime_1" while playing; "" otherwise.
    const std::string& getPlayName() const;
    std::string getPlayPackName() const;
    std::string getPlayAnimeName() const;
    // The animation's frame being shown (0..frames, fractional) and the loop it is in (from 0).
    double getFrame() const { return m_frame; }
    int getLoop() const { return m_loop; }

    // Swaps the picture of the texture slot `name` (every part cut from it) or, when no slot
    // has that name, of the part `name` alone, for this player; the rectangles stay. Null puts
    // the data's own picture back. False when neither a slot nor a part has that name.
    bool setPartTexture(const std::string& name, RefPtr<Texture> texture);
    // The picture a part draws from now (null: none).
    Texture* getPartTexture(const std::string& partName) const;

    // The pose of a part as drawn now (setup pose before any play); nullopt for no such part.
    std::optional<PartPose> getPartPose(const std::string& partName) const;
    // A part's quad in world points as it would be drawn now; false when it draws nothing.
    bool computePartQuad(const std::string& partName, Quad& out) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    AnimationPlayer() = default;

private:
    // A part's world transform and opacity for the current frame.
    struct PartState {
        AffineTransform toWorld;
        float opacity = 255.0f;  // cascaded from the parents, 0..255
        bool visible = true;
        Texture* texture = nullptr;
    };
    void computeStates(const AffineTransform& nodeToWorld, float rootOpacity) const;
    bool quadFor(size_t part, Color3B color, Quad& out) const;
    void finish();

    RefPtr<AnimationData> m_data;
    std::vector<RefPtr<Texture>> m_slotTextures;  // per texture slot of m_data
    std::vector<RefPtr<Texture>> m_partTextures;  // per part; null: the slot's
    const RigAnimation* m_animation = nullptr;    // in m_data; null: setup pose (or nothing)
    bool m_showNothing = false;                   // a name the data lacks was played
    std::string m_playName;
    int m_loops = 0;  // requested; 0 forever
    int m_loop = 0;
    double m_frame = 0.0;
    bool m_playing = false;
    bool m_paused = false;
    EndCallback m_endCallback;
    mutable std::vector<PartState> m_states;  // scratch of the last computeStates
};

}  // namespace engine
