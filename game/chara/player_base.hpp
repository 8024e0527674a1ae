#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class Action;
class AnimationPlayer;
class LoadingBar;
class PhysicsBody;
class Sprite;
}  // namespace engine

class PhysicsObject;  // a stage object (the run's stage objects)

// Which way a runner faces. Left mirrors the figure and negates the x speed.
enum Direction : int {
    DirectionRight = 0,
    DirectionLeft = 1,
};

// The text pictures that pop up above a runner; each runner names its own frame for each
// (getStringImageFileName).
enum StringImage : int {
    StringImageJump = 0,
    StringImageDash = 1,
    StringImageJumpItem = 2,
    StringImageTired = 3,
    StringImageClash = 4,
    StringImageDashItem = 5,
};

// Every runner figure: the player's boy and the girl runner during a run, and the display copies
// that stand or run on the other screens. It owns the character's animation player
// (`playerSprite`), a stamina gauge of seven layered bars above the figure, and the movement
// model of a run: an x speed driven by an accel speed rate that chases a target rate, dashing
// that drains stamina, recovery, jumps within a jump budget, the clash reaction with its blinking
// recovery, speed items (flying), jump pads, turning, pausing and the text pictures.
//
// The subclasses attach the physics body to `playerSprite`; a runner without one (a display
// copy) does nothing in its per-frame step. Speeds are points per second, stamina in stamina
// units (a gauge bar holds two), rates are multipliers of the base speed, times in seconds.
// Delays are actions on the runner or its sprite, so they follow the engine's frame clock.
//
// Main thread only.
class PlayerBase : public engine::Node {
public:
    // Movement state.
    enum Status : int {
        StatusRun = 0,         // normal running
        StatusJump = 1,        // in the air after a jump or off an edge; landing accepted
        StatusFall = 2,        // never entered; the guards treat it like a clash
        StatusClash = 3,       // hit: no x drive, no jump, no turn
        StatusFlying = 4,      // a dash item's push: no stamina drain
        StatusRecovering = 5,  // after a clash: running, blinking, fewer contacts
    };
    // A gauge bar, 1 to 7.
    using ProgressType = int;
    static constexpr int kStaminaBarCount = 7;

    // Child names.
    static constexpr const char* kJumpAnimTag = "jump_anim_tag";
    static constexpr const char* kTiredAnimTag = "tired_anim_tag";
    static constexpr const char* kCharAnimTag = "char_anim_tag";
    static constexpr const char* kEnemyAnimTag = "enemy_anim_tag";
    // Action tags: the dash text pictures' stop (on the runner) and a dash item's push.
    static constexpr int kDashStopActionTag = 106;
    static constexpr int kFlyingActionTag = 107;
    // Contact-test masks of a runner's body: while recovering from a clash (no enemies 8, dash
    // characters 64 or damage floors 1024) and normally.
    static constexpr uint32_t kRecoveringContactTestMask = 0x3A7;
    static constexpr uint32_t kNormalContactTestMask = 0x7EF;

    // The figure's box in its animation player, points, and its scale in a run.
    static constexpr float kSpriteWidth = 110.0f;
    static constexpr float kSpriteHeight = 180.0f;
    static constexpr float kSpriteScale = 0.85f;

    // The gauge's pictures: a sheet the runner loads on first use and keeps, so display copies on
    // any screen have them.
    static constexpr const char* kStaminaSheet = "chara/stamina_gauge.plist";
    static constexpr const char* kStaminaBackFrame = "frame_stamina_back_%d.png";
    static constexpr const char* kStaminaFrameFrame = "frame_stamina.png";

    // A display runner (no body) or null when initWithMode fails.
    [[nodiscard]] static engine::RefPtr<PlayerBase> createPlayer(int mode, int charaId,
                                                                 bool showStamina);

    // The animation data name and the part texture file of a character (the tables of the
    // character ids), and the part of the animation data a part texture replaces at creation
    // and by changeTexture.
    static std::string ssbpFileNameFor(int charaId);
    static std::string pngFileNameFor(int charaId);
    static std::string creationPartNameFor(int charaId);
    static std::string changedPartNameFor(int charaId);

    // --- the virtual operations, in this order (the class's interface order: keep it)
    virtual int getMode() const { return m_mode; }
    virtual void setMode(int mode) { m_mode = mode; }
    virtual int getCharaId() const { return m_charaId; }
    virtual void setCharaId(int charaId) { m_charaId = charaId; }
    virtual int getJumpMaxCount() const { return m_jumpMaxCount; }
    // -1: any number of jumps before landing.
    virtual void setJumpMaxCount(int count) { m_jumpMaxCount = count; }
    // Starts a jump when isJumpEnable(): status, count, animation, the jump text. The
    // subclasses then give the jump its power (jump()).
    virtual void jumpStart();
    // Stamina drained per second while dashing, by the current accel speed rate.
    virtual float staminaDecelation();
    // Sets the vertical speed from a jump's power (points per second at zoom 1), capped.
    virtual void jump(float power);
    // An enemy or damage floor hit the runner: stop, then blink and recover.
    virtual void clash(PhysicsObject* object);
    // A small girl touched; the base does nothing. `layer` is the run layer, where the object's
    // own animation plays.
    virtual void getItem(engine::Node* layer, PhysicsObject* object);
    // The sprite-frame name of a text picture; the base has none ("").
    virtual std::string getStringImageFileName(StringImage image);
    [[nodiscard]] virtual bool initWithMode(int mode, int charaId, bool showStamina);
    // The action that runs on the dash text pictures' holder while dashing, and the one that
    // runs on the runner (tag 106) once dashing stops; the base has none (null).
    virtual engine::RefPtr<engine::Action> getDashCharAnimation(engine::Node* node);
    virtual engine::RefPtr<engine::Action> getDashStopCharAnimation(engine::Node* node);
    // Added to the x speed base.
    virtual int getSpeedLevel() { return 0; }
    virtual int getCoinLevel() { return 1; }
    virtual float getStaminaLevel() { return 1.0f; }
    virtual void fallingRecovery() {}
    virtual void changeRunningX(Direction direction);
    virtual Status getStatus() const { return m_status; }
    virtual void setStatus(Status status) { m_status = status; }
    virtual float getStamina() const { return m_stamina; }
    virtual void setStamina(float stamina) { m_stamina = stamina; }
    virtual bool getTired() const { return m_tired; }
    virtual void setTired(bool tired) { m_tired = tired; }
    virtual float getMaxStamina() const { return m_maxStamina; }
    virtual void setMaxStamina(float stamina) { m_maxStamina = stamina; }
    virtual float getCurrentAccelSpeedRate() const { return m_currentAccelSpeedRate; }
    virtual void setCurrentAccelSpeedRate(float rate) { m_currentAccelSpeedRate = rate; }
    virtual float getArrivalAccelSpeedRate() const { return m_arrivalAccelSpeedRate; }
    virtual void setArrivalAccelSpeedRate(float rate) { m_arrivalAccelSpeedRate = rate; }
    virtual float getAcceleration() const { return m_acceleration; }
    virtual void setAcceleration(float step) { m_acceleration = step; }
    virtual float getDeceleration() const { return m_deceleration; }
    virtual void setDeceleration(float step) { m_deceleration = step; }
    virtual float getMaxSpeedRate() const { return m_maxSpeedRate; }
    virtual void setMaxSpeedRate(float rate) { m_maxSpeedRate = rate; }
    virtual float getBaseSpeedRate() const { return m_baseSpeedRate; }
    virtual void setBaseSpeedRate(float rate) { m_baseSpeedRate = rate; }
    virtual float getIncreaseStamina() const { return m_increaseStamina; }
    virtual void setIncreaseStamina(float perFrame) { m_increaseStamina = perFrame; }
    virtual int getJumpCount() const { return m_jumpCount; }
    virtual void setJumpCount(int count) { m_jumpCount = count; }
    virtual bool getDash() const { return m_dash; }
    virtual void setDash(bool dash) { m_dash = dash; }
    virtual bool getStop() const { return m_stop; }
    virtual void setStop(bool stop) { m_stop = stop; }
    virtual bool getJumpBound() const { return m_jumpBound; }
    virtual void setJumpBound(bool bound) { m_jumpBound = bound; }
    virtual float getStaminaRecoveryRate() const { return m_staminaRecoveryRate; }
    virtual void setStaminaRecoveryRate(float rate) { m_staminaRecoveryRate = rate; }
    virtual Direction getDirection() const { return m_direction; }
    virtual void setDirection(Direction direction) { m_direction = direction; }

    // The per-frame step (see the class comment); the subclasses call it first in theirs.
    void update(float dt) override;

    // --- figure
    engine::AnimationPlayer* getPlayerSprite() const { return m_playerSprite.get(); }
    // This runner's animation data name and part texture file.
    std::string getCharaSsbpFileName() const { return ssbpFileNameFor(m_charaId); }
    std::string getCharaPngFileName() const { return pngFileNameFor(m_charaId); }
    // Shows another character's part texture in the current animation data.
    void changeTexture(int charaId);

    // --- dash
    bool isDashAvailable() const;
    // boost: start at top speed at once.
    void startDash(bool boost);
    void endDash();

    // --- jumps
    bool isJumpEnable() const;
    // Cancels a fall, so that every jump starts from rest (mass 1).
    void resetJumpImpulse();
    // The run loop found the runner resting on ground.
    void landing();
    // A jump pad: thrown up, with a higher jump cap for 0.25 s.
    void actionJump();
    // A dash item: top speed beyond the dash's for 0.4 s (tag 107).
    void actionFlying();

    // --- clash, pause
    // The blinking recovery after a clash (on the sprite): status 5 after 0.1 s, back to
    // running 0.8 s later.
    void clashRecovery();
    void pausePlayer();
    void resumePlayer();

    // --- speeds and levels
    // This frame's x speed, points per second; moves the current accel rate toward the arrival
    // rate, so call it once a frame.
    float getSpeedPower();
    // Acceleration, deceleration and top rate of a speed level; max stamina of a stamina level;
    // stamina regained per frame of a recovery level. A level outside a table takes its last
    // entry.
    void calcDashSpeed(int level);
    void calcStamina(int level);
    void calcStaminaRecovery(int level);
    // The recovery multiplier from the stamina left: low stamina refills fastest.
    void calcStaminaRate();
    // Percent of a gauge bar (1 to 7); below 0 for a bar beyond the stamina (drawn empty).
    int getProgressPercent(ProgressType segment) const;

    // An effect at half volume; nothing for an empty name.
    void playSE(const std::string& name);

    // --- animations (each first stops the current one; none without a playerSprite)
    void startAnimationStand();
    void startAnimationGameover();
    void startAnimationRun();
    void startAnimationDash();
    void startAnimationJump();
    void startAnimationClash();
    void startAnimationTurn(std::function<void()> onEnd);
    void startAnimationFall();
    void startAnimationLanding(std::function<void()> onEnd);

    // --- the gauge's nodes
    // Null for a segment outside 1 to 7.
    engine::LoadingBar* getStaminaBar(ProgressType segment) const;
    engine::Sprite* getStaminaBack() const { return m_staminaBack.get(); }
    engine::Sprite* getStaminaFrame() const { return m_staminaFrame.get(); }
    engine::Node* getDashCharNode() const { return m_dashCharNode.get(); }
    void setDashCharNode(engine::RefPtr<engine::Node> node) { m_dashCharNode = std::move(node); }
    // Run time of the last low-stamina colour change; -1 when not blinking.
    float getLowStaminaBlinkTime() const { return m_lowStaminaBlinkTime; }

    // Out of line: the gauge's members are only declared here.
    PlayerBase();

protected:
    ~PlayerBase() override;

    // The body on playerSprite, or null (a display copy).
    engine::PhysicsBody* getBody() const;
    // A text picture from the frame of `image`, at `position`; an empty sprite when the runner
    // has no such frame, so the picture's node (and the rules that look for it) still exist.
    engine::RefPtr<engine::Sprite> createStringImage(StringImage image, engine::Vec2 position);

private:
    void playAnimation(const std::string& name, int loops, std::function<void()> onEnd = {});
    bool isPackPlaying(const std::string& pack) const;
    void setBodyVelocityY(float vy);
    void stepRun(float dt);
    void updateGauge();
    void updateLowStaminaBlink();
    void updateDashCharNode();
    void showTiredImage();
    void loadGaugeFrames();

    int m_mode = 0;
    int m_charaId = 0;
    int m_jumpMaxCount = 1;
    Status m_status = StatusRun;
    float m_stamina = 0.0f;
    bool m_tired = false;
    float m_maxStamina = 0.0f;
    float m_currentAccelSpeedRate = 0.0f;
    float m_arrivalAccelSpeedRate = 0.0f;
    float m_acceleration = 0.0f;  // rate step per frame while below the arrival rate
    float m_deceleration = 0.0f;  // rate step per frame while above it
    float m_maxSpeedRate = 0.0f;
    float m_baseSpeedRate = 0.0f;
    float m_increaseStamina = 0.0f;  // per frame, before the recovery rate
    engine::RefPtr<engine::Node> m_dashCharNode;
    std::array<engine::RefPtr<engine::LoadingBar>, kStaminaBarCount> m_staminaBars;
    float m_lowStaminaBlinkTime = -1.0f;  // run time (counting down), seconds
    engine::RefPtr<engine::Sprite> m_staminaBack;
    engine::RefPtr<engine::Sprite> m_staminaFrame;
    int m_jumpCount = 0;
    bool m_dash = false;
    bool m_stop = false;
    bool m_jumpBound = false;
    float m_staminaRecoveryRate = 1.0f;
    Direction m_direction = DirectionRight;
    engine::RefPtr<engine::AnimationPlayer> m_playerSprite;
};
