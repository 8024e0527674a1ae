#pragma once

// When the bot holds DASH: from a fair share of stamina down to nearly none, then it lets go
// until the gauge has refilled that share. Letting go before the gauge is empty keeps the boy
// from tiring (a tired boy runs at three quarters of his pace until he lets go), and a low
// gauge refills fastest, so short dashes from half a gauge cover the most ground.
class DashPolicy {
public:
    // Stamina units left when the bot lets go: a frame's drain at the top rates is about 0.05.
    static constexpr float kLetGoAt = 0.06f;
    // Share of the full gauge at which it dashes again.
    static constexpr float kDashAgainShare = 0.5f;

    // `maxStamina`: the full gauge of his stamina level, units.
    explicit DashPolicy(float maxStamina) : m_maxStamina(maxStamina) {}

    // Whether DASH should be held this frame, with DASH held (`holding`) or not until now.
    [[nodiscard]] bool wantsDash(float stamina, bool tired, bool holding) const;

private:
    float m_maxStamina;
};
