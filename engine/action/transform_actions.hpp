#pragma once

#include "engine/action/action.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

// Moves the target by `delta` design points over `duration` seconds. Moves stack: another
// action moving the same node at the same time adds its own motion rather than being undone.
class MoveBy : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<MoveBy> create(float duration, Vec2 delta);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), m_delta(delta) {}

    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;  // where this action last put the target
};

// Moves the target to `position` (in its parent's space) from wherever it is when the action
// starts; it ends exactly on `position` unless another move ran alongside.
class MoveTo : public MoveBy {
public:
    [[nodiscard]] static RefPtr<MoveTo> create(float duration, Vec2 position);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, {}), m_end(position) {}
    Vec2 m_end;
    Vec2 m_origin;  // the position at the start
};

// Scales the target to the given factors, from its scale when the action starts.
class ScaleTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scale);
    [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), m_endX(scaleX), m_endY(scaleY)
    {}
    float m_endX, m_endY;
    float m_startX = 1.0f, m_startY = 1.0f;
};

// Multiplies the target's scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float factor);
    [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float factorX, float factorY)
        : ScaleTo(duration, factorX, factorY), m_factorX(factorX), m_factorY(factorY)
    {}
    float m_factorX, m_factorY;
};

// Turns the target to `degrees` (clockwise) straight from its angle at the start, without
// wrapping: from 0 to 1920 it turns five and a third times.
class RotateTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<RotateTo> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}
    float m_end;
    float m_start = 0.0f;
};

// Turns the target by `degrees` (clockwise).
class RotateBy : public RotateTo {
public:
    [[nodiscard]] static RefPtr<RotateBy> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;

private:
    RotateBy(float duration, float degrees) : RotateTo(duration, degrees), m_delta(degrees) {}
    float m_delta;
};

}  // namespace engine
