#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/action.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/layout/timeline_data.hpp"

namespace engine {

class Node;

// Plays a layout's timeline on the node tree of that layout, as an action.
//
// Binding: run it on a node (Node::runAction) or start it by hand (startWithTarget); the
// animated tree is the animated root when one is set, else the target. Each track finds its
// node there by name when the timeline starts (tracks whose node is missing do nothing). The
// timeline retains the nodes it animates while it runs.
//
// Playing: a play covers frames start..end (inclusive), showing `start` at once; each step
// advances (dt x fps x time speed) frames, so at 60 fps and dt = 1/60 one frame per step.
// Played once it stops on `end`; looping, the frame after `end` is `start` again. The
// last-frame callback is called each time the play reaches `end` (so once per loop). Until a
// play (or gotoFrameAndPause) is asked for, the timeline leaves its nodes alone. A paused
// timeline ignores steps; resume, step, pause advances it by hand.
//
// Applying a frame sets, on every track's node, the track's value at that frame, but only
// values that changed since the frame applied before, so that a node the game moves between
// keys keeps the game's value until the timeline's value changes again. Starting, going to a
// frame or wrapping around a loop applies every value.
//
// The timeline never finishes as an action: it stays on its target (holding its last frame)
// until it is stopped or its target is cleaned up, and can be played again at any time.
class Timeline : public Action {
public:
    [[nodiscard]] static RefPtr<Timeline> create(std::shared_ptr<const TimelineData> data);

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    // The tree the tracks look their nodes up in; null = the target. Takes effect at the next
    // start (or at once when the timeline is running).
    void setAnimatedRoot(Node* root);
    Node* getAnimatedRoot() const { return m_animatedRoot.get(); }

    // Plays from startFrame to the last frame.
    void gotoFrameAndPlay(int startFrame, bool loop = true);
    // Plays frames startFrame..endFrame (clamped to the timeline, end not before start).
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Plays a named range; false (and no change) when there is no range of that name.
    bool play(const std::string& rangeName, bool loop);
    // Shows the frame and stops there.
    void gotoFrameAndPause(int frame);
    void pause() { m_playing = false; }
    // Continues a play that was paused (not one that ended).
    void resume();
    bool isPlaying() const { return m_playing; }
    // Shows a frame of the current play (clamped to it) and goes on from there.
    void setCurrentFrame(int frame);

    int getCurrentFrame() const { return m_current; }
    int getStartFrame() const { return m_start; }
    int getEndFrame() const { return m_end; }
    bool isLooping() const { return m_loop; }
    int getDuration() const { return m_data->duration; }
    int getFrameRate() const { return m_data->fps; }
    // 1 = real time, 2 = twice as fast; not negative.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return m_speed; }
    void setLastFrameCallback(std::function<void()> callback)
    {
        m_lastFrameCallback = std::move(callback);
    }

    const TimelineData& getData() const { return *m_data; }
    // The node a track animates while the timeline runs (null when absent or not running).
    Node* getTrackNode(size_t trackIndex) const;

    Timeline() = default;

private:
    void bind();
    void applyFrame(int frame, bool everything);
    void beginPlay(int start, int end, int current, bool loop, bool playing);
    void callLastFrame();

    std::shared_ptr<const TimelineData> m_data;
    RefPtr<Node> m_animatedRoot;

    struct Bound {
        RefPtr<Node> node;
        bool applied = false;
        std::array<float, 3> value{};
        size_t keyIndex = 0;
    };
    std::vector<Bound> m_bound;  // one per track while running

    bool m_hasPlay = false;  // a play or gotoFrameAndPause was asked for
    bool m_playing = false;
    bool m_loop = false;
    int m_start = 0;
    int m_end = 0;
    int m_current = 0;
    double m_framesIntoPlay = 0.0;  // frames since `start`, fractional, below one loop's length
    float m_speed = 1.0f;
    unsigned m_changes = 0;  // counts plays, jumps and stops, so a callback's change is seen
    std::function<void()> m_lastFrameCallback;
};

}  // namespace engine
