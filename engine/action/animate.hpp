#pragma once

#include "engine/action/action.hpp"
#include "engine/action/animation.hpp"

namespace engine {

class Sprite;

// Plays an Animation on a Sprite target; duration = frames × delay × loops. Frame i of a loop is
// shown from i × delay seconds into it; the first step shows the frame for its time, like any
// other action (nothing changes on the frame the action is run).
class Animate : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<Animate> create(RefPtr<Animation> animation);

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return m_animation.get(); }
    // Index of the frame shown last, or -1 before the first step.
    int getCurrentFrameIndex() const { return m_shownIndex; }

private:
    explicit Animate(RefPtr<Animation> animation);

    void restoreOriginal();

    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;  // what the sprite showed at the start
    Sprite* m_sprite = nullptr;           // the target, as a sprite
    int m_shownIndex = -1;
};

}  // namespace engine
