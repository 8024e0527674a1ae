#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "game/chara/player_base.hpp"

namespace engine {
class Sprite;
}  // namespace engine

class GameGirlsLayer;

// The boy the user steers during a run: a runner with the power-up levels bought in the shop, a
// physics body, the crowd of small girls that follow him and an aura that grows with it. Each
// small girl he touches makes him a little faster (girlsLevel + 1, added to the x speed base as
// truncate(girlsLevel × 1.07)); each clash divides that bonus by 1.15 and costs 15 % of his
// maximum stamina. Every frame he records his bounding box for the crowd to follow, and
// publishes his speed and position to the run state.
//
// Made by the stage map builder with the map's mode and the stage's character; lives with the
// run layer. Owns the crowd layer (a child) and the aura. Main thread only.
class Player : public PlayerBase {
public:
    // Events for the HUD: a small girl collected (user data: her PhysicsObject), and the
    // tired notice shown or hidden (no user data), every frame of a run.
    static constexpr const char* kSmallGirlGetEvent = "statuslayer_small_girl_get";
    static constexpr const char* kCenterShowEvent = "statuslayer_center_show";
    static constexpr const char* kCenterHideEvent = "statuslayer_center_hide";

    // The aura's frames: "aura_<level>_<frame>", levels 1 to 4, frames 1 to 3.
    static constexpr const char* kAuraFrame = "run_layer/common/aura_%d_%d.png";
    static constexpr int kAuraFrameCount = 3;
    static constexpr float kAuraFrameSeconds = 0.15f;
    // z-orders among the runner's children: the crowd behind the figure, the aura in front.
    static constexpr int kGirlsLayerZOrder = -1;
    static constexpr int kAuraZOrder = 255;

    static constexpr float kBaseJumpPower = 255.0f;
    // The speed bonus lost to a clash (girlsLevel is divided by it), and the stamina lost
    // (share of the maximum).
    static constexpr float kClashGirlsDivisor = 1.15f;
    static constexpr float kClashStaminaShare = 0.15f;

    // A player or null when initWithMode fails.
    [[nodiscard]] static engine::RefPtr<Player> createPlayer(int mode, int charaId);

    // The aura's picture set for a crowd of n small girls: 0 (hidden) below 35, then 1 up to
    // 65, 2 up to 95, 3 up to 120, 4 beyond.
    static int auraLevelFor(double smallGirls);
    // The sprite-frame name of one aura picture.
    static std::string auraFrameName(int level, int frame);
    // How far right of the sprite's corner the aura is drawn, points, by the body's x speed
    // (points per second) and whether he is dashing during the run.
    static float auraOffsetFor(float speedX, bool dashingInRun);

    // Creation: the runner with its gauge, the body, the crowd, the levels and the aura.
    using PlayerBase::initWithMode;
    [[nodiscard]] virtual bool initWithMode(int mode, int charaId);

    // Loads the saved power-up levels: max stamina (a run starts at 70 % of it), jump count,
    // stamina recovery, dash speed; the rates back to 1.
    void parameterSet();

    // --- PlayerBase's hooks
    void jumpStart() override;
    void clash(PhysicsObject* object) override;
    void getItem(engine::Node* layer, PhysicsObject* object) override;
    std::string getStringImageFileName(StringImage image) override;
    engine::RefPtr<engine::Action> getDashCharAnimation(engine::Node* node) override;
    engine::RefPtr<engine::Action> getDashStopCharAnimation(engine::Node* node) override;
    int getSpeedLevel() override;
    int getCoinLevel() override;
    float getStaminaLevel() override;
    void changeRunningX(Direction direction) override;
    void update(float dt) override;

    // The run loop calls it 0.1 s after a jump; the model has nothing to do then.
    void jumpEnd() {}
    float getBaseJumpPower() const { return kBaseJumpPower; }

    float getGirlsLevel() const { return m_girlsLevel; }
    void setGirlsLevel(float level) { m_girlsLevel = level; }
    int getAuraLevel() const { return m_auraLevel; }
    engine::Sprite* getAuraSprite() const { return m_auraSprite.get(); }
    GameGirlsLayer* getGirlsLayer() const { return m_girlsLayer.get(); }
    // The sprite's bounding box of every frame since creation, oldest first.
    const std::vector<engine::Rect>& getTrail() const { return m_trail; }

    Player();

protected:
    ~Player() override;

private:
    bool createBody();
    void collectSmallGirl(PhysicsObject* object);
    void updateAura();
    // Stops the aura's animation and loops the frames of `level`.
    void startAuraAnimation(int level);
    void showClashImage();

    float m_girlsLevel = 0.0f;  // +1 per girl touched, / 1.15 per clash
    int m_auraLevel = 0;        // picture set in use, 0 before the first
    engine::RefPtr<engine::Sprite> m_auraSprite;
    engine::RefPtr<GameGirlsLayer> m_girlsLayer;
    std::vector<engine::Rect> m_trail;  // one rectangle per frame, never trimmed
};
