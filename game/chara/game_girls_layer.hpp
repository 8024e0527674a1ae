#pragma once

#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"
#include "game/chara/player_base.hpp"

namespace engine {
class Sprite;
}  // namespace engine

// The crowd of small girls running after the player: one small figure per girl he touched, each
// following the path of his figure a few frames late and a little behind and above it, so the
// crowd streams after him in three rows. A child of the player, behind his figure, in the same
// space as his figure's bounding box.
//
// At most 31 figures exist: from the 32nd girl on, a girl already in the crowd (one of the first
// 30) takes the look of the new one. Figures are never removed; the crowd lives as long as the
// player. Random draws (lags, offsets, the reused entry, the dash text's blinking) come from the
// engine's shared generator.
//
// Main thread only.
class GameGirlsLayer : public engine::Layer {
public:
    struct GirlObject {
        engine::RefPtr<engine::Sprite> sprite;      // the girl's figure
        engine::RefPtr<engine::Sprite> charSprite;  // the small "dash" text above her
        float offsetX = 0.0f;                       // points from the followed point
        float offsetY = 0.0f;
        double trailLag = 0.0;  // frames behind the player
    };

    static constexpr int kCrowdMax = 31;
    // From the 32nd girl on, the entry that takes her look is one of the first this many.
    static constexpr int kReusedEntries = 30;

    // Pictures: a girl pops in as a heart and then runs with her own frames; the dash text
    // blinks above her.
    static constexpr const char* kHeartFrame = "run_layer/common/heart.png";
    static constexpr const char* kDashCharFrame =
        "run_layer/string_image/dash_small_girl_char_1.png";

    // Trail: the lag is 2 frames plus up to (entries + 13) more.
    static constexpr double kMinTrailLag = 2.0;
    static constexpr double kTrailLagSpread = 15.0;
    // Rows: 45 points above the followed box's bottom, each row 30 higher.
    static constexpr float kRowOffsetY = 45.0f;
    static constexpr float kRowStep = 30.0f;
    // Up to this many points behind the followed box's middle.
    static constexpr int kMaxBehind = 150;
    // Beside the followed point: to the left facing right, to the right when mirrored.
    static constexpr float kBesideFacingRight = -30.0f;
    static constexpr float kBesideMirrored = 60.0f;

    // The dash text: every 0.5 s a draw of 1 to 20; above 18 shows it.
    static constexpr float kDashCharSeconds = 0.5f;
    static constexpr int kDashCharDraw = 20;
    static constexpr int kDashCharShownAbove = 18;

    // Pop-in: to 1.4 times while fading in, then back to 1.
    static constexpr float kPopScale = 1.4f;
    static constexpr float kPopSeconds = 0.1f;
    static constexpr float kSettleSeconds = 0.05f;

    [[nodiscard]] static engine::RefPtr<GameGirlsLayer> create();
    [[nodiscard]] bool init() override;

    virtual Direction getDirection() const { return m_direction; }
    virtual void setDirection(Direction direction) { m_direction = direction; }

    // The player touched small girl `girlId`: records her in the run state (GameManager) and
    // adds her figure to the crowd, or gives her look to an entry once the crowd is full.
    void addGirl(int girlId);

    // Places every figure on the player's path: `trail` is his figure's bounding box of every
    // frame, oldest first. Nothing happens while it is empty.
    void setGirlsPosition(const std::vector<engine::Rect>& trail);

    // The player turned: mirrors (left) or unmirrors (right) every figure.
    void setGirlsDirection(Direction direction);

    bool isFlippedX() const { return m_direction == DirectionLeft; }

    // The draw order of the n-th girl of a run (n from 1); her dash text draws one above.
    static int zOrderFor(int n);

    const std::vector<GirlObject>& getCrowd() const { return m_crowd; }

    GameGirlsLayer() = default;

private:
    GirlObject& createEntry(int n);
    static void popIn(engine::Sprite& sprite, int girlId);

    std::vector<GirlObject> m_crowd;
    Direction m_direction = DirectionRight;
};
