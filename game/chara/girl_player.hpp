#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "game/chara/player_base.hpp"

namespace engine {
class Sprite;
}  // namespace engine

class Player;
struct GirlInfo;

// The run's target girl: a computer-driven runner on the player's stage, with her own levels
// from her row of the girls table. She dashes away when the player comes near and stops when
// he falls far behind, jumps at the map's action points and when a block stops her, drains
// half a runner's stamina and none while the player is too far ahead, and shows an arrow with
// her icon at the screen's edge while she is out of view. The run is cleared when the two
// runners touch.
//
// Made by the stage map builder with the player (not owned: both live with the run layer).
// Distances are stage points (the run layer's), times seconds of the frame clock. Main thread
// only.
class GirlPlayer : public PlayerBase {
public:
    // What an action point of the map makes her do.
    enum ActionType : int {
        ActionJump = 0,  // jump there
        ActionNone = 1,  // consumed, nothing happens
    };
    static constexpr int kActionListCount = 2;

    // Children: the off-screen arrow and her icon beside it.
    static constexpr const char* kCursorName = "tag_girl_right_cursor";
    static constexpr const char* kIconName = "tag_girl_right_icon";
    static constexpr const char* kCursorFrame = "ic_target_arrow.png";
    static constexpr const char* kIconFrame = "ic_target_%04d.png";

    static constexpr float kBaseJumpPower = 255.0f;
    // Added to the jump's power when a block stopped her.
    static constexpr float kBlockJumpBonus = 100.0f;
    // Seconds between two stuck checks, and how long blocks go unreported after one.
    static constexpr float kStuckCheckSeconds = 0.2f;
    static constexpr float kStuckMaskSeconds = 0.4f;
    // Moving less than this (points) between two checks counts as stuck.
    static constexpr float kStuckDistance = 100.0f;
    // Her contact test while stuck: as normal, without blocks.
    static constexpr uint32_t kStuckContactTestMask = 0x303;
    // She waits when this far (points) beyond a window's width ahead of the player.
    static constexpr float kWaitAheadDistance = 6000.0f;

    // A girl runner for the run state's sub-stage, or null when it has no girl record or
    // initWithMode fails.
    [[nodiscard]] static engine::RefPtr<GirlPlayer> createGirlPlayer(int mode, Player* player);

    using PlayerBase::initWithMode;
    [[nodiscard]] virtual bool initWithMode(int mode, Player* player);

    // --- PlayerBase's hooks
    void jumpStart() override;
    float staminaDecelation() override;
    std::string getStringImageFileName(StringImage image) override;
    engine::RefPtr<engine::Action> getDashCharAnimation(engine::Node* node) override;
    engine::RefPtr<engine::Action> getDashStopCharAnimation(engine::Node* node) override;
    int getCoinLevel() override { return 1; }
    float getStaminaLevel() override { return 7.0f; }
    void update(float dt) override;

    // --- action points
    // Appends a point (stage points) to the list of its type; other types are ignored.
    void setActionLists(int type, engine::Vec2 point);
    // Every point she has passed (x below her sprite's) fires once.
    void checkAction();
    // Node's runAction(action) stays in reach beside the action points' runAction.
    using engine::Node::runAction;
    // Does what a point of `type` asks, then drops every point of that list at the same x.
    void runAction(int type, engine::Vec2 point);
    const std::vector<engine::Vec2>& getActionList(int type) const;

    // --- called by the run loop
    // The player is too far ahead: a girl at 0.5 stamina or less gains 5 % of her maximum.
    void staminaRecovery();
    // A block stopped her: a jump with 100 more power.
    void jumpBlockRecovery();
    // The stuck check, every 0.2 s during a run: blocks go unreported for 0.4 s when she
    // moved less than 100 points since the last check.
    void errorStopRecovery(float dt);

    // --- dash distances (points), by the player's speed meter
    float getGirlRunawayStartPosX() const;
    float getGirlRunawayEndPosX() const;

    // --- the off-screen cursor
    void showCursor();
    void hideCursor();
    float getCursorScale() const;
    float getCursorRotation() const;
    float getCursorPositionY() const;
    bool isScreenOut() const;
    bool isScreenOutLeft() const;
    bool isScreenOutRight() const;
    bool isScreenOutTop() const;
    bool isScreenOutBottom() const;
    engine::Sprite* getCursor() const { return m_cursor.get(); }
    engine::Sprite* getIcon() const { return m_icon.get(); }

    float getBaseJumpPower() const { return kBaseJumpPower; }
    Player* getPlayer() const { return m_player; }
    const GirlInfo* getGirlInfo() const { return m_girlInfo; }
    float getLastX() const { return m_lastX; }

    GirlPlayer();

protected:
    ~GirlPlayer() override;

private:
    bool createBody();
    void addCursor();
    void stepRun(float dt);
    void setContactTestMask(uint32_t mask);
    // The player's sprite position; the run state's record of it when there is no player.
    engine::Vec2 playerPosition() const;
    // Places the arrow and the icon for the edges she is off.
    void placeCursor(float scale);

    int m_actionListCount = kActionListCount;
    Player* m_player = nullptr;            // not owned
    const GirlInfo* m_girlInfo = nullptr;  // owned by the configuration
    float m_lastX = 0.0f;                  // sprite x at the last stuck check
    std::array<std::vector<engine::Vec2>, kActionListCount> m_actionLists;
    engine::RefPtr<engine::Sprite> m_cursor;
    engine::RefPtr<engine::Sprite> m_icon;
};
