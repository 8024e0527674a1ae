#pragma once

#include <cstdint>

#include "engine/action/action.hpp"
#include "engine/math/color.hpp"

namespace engine {

// Changes the target's own opacity (0 = clear, 255 = opaque) to `opacity`, from its opacity
// when the action starts, rounding each step to the nearest level.
class FadeTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}
    uint8_t m_end;
    uint8_t m_start = 255;
};

// Fades to opaque.
class FadeIn : public FadeTo {
public:
    [[nodiscard]] static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to clear.
class FadeOut : public FadeTo {
public:
    [[nodiscard]] static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Changes the target's own colour to `color`, channel by channel.
class TintTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<TintTo> create(float duration, Color3B color);
    [[nodiscard]] static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, Color3B color) : ActionInterval(duration), m_end(color) {}
    Color3B m_end;
    Color3B m_start;
};

}  // namespace engine
