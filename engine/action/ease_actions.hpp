#pragma once

#include "engine/action/action.hpp"

namespace engine {

// Runs an inner finite action over the same duration with its progress reshaped by a curve
// that goes from 0 to 1. The inner action reaches its end exactly when the ease does.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }
    // The curve: progress of the inner action at progress t of the ease.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(RefPtr<FiniteTimeAction> inner);
    RefPtr<FiniteTimeAction> m_inner;
};

// Slow start: t^rate.
class EaseIn : public ActionEase {
public:
    [[nodiscard]] static RefPtr<EaseIn> create(RefPtr<FiniteTimeAction> inner, float rate);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

private:
    EaseIn(RefPtr<FiniteTimeAction> inner, float rate) : ActionEase(std::move(inner)), m_rate(rate)
    {}
    float m_rate;
};

// Slow end, the mirror of EaseIn: 1 - (1 - t)^rate.
class EaseOut : public ActionEase {
public:
    [[nodiscard]] static RefPtr<EaseOut> create(RefPtr<FiniteTimeAction> inner, float rate);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

private:
    EaseOut(RefPtr<FiniteTimeAction> inner, float rate) : ActionEase(std::move(inner)), m_rate(rate)
    {}
    float m_rate;
};

// Slow start and end: EaseIn over the first half, EaseOut over the second, meeting at 0.5.
class EaseInOut : public ActionEase {
public:
    [[nodiscard]] static RefPtr<EaseInOut> create(RefPtr<FiniteTimeAction> inner, float rate);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

private:
    EaseInOut(RefPtr<FiniteTimeAction> inner, float rate)
        : ActionEase(std::move(inner)), m_rate(rate)
    {}
    float m_rate;
};

// Quarter sine waves: 1 - cos(t·π/2).
class EaseSineIn : public ActionEase {
public:
    [[nodiscard]] static RefPtr<EaseSineIn> create(RefPtr<FiniteTimeAction> inner);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

// sin(t·π/2).
class EaseSineOut : public ActionEase {
public:
    [[nodiscard]] static RefPtr<EaseSineOut> create(RefPtr<FiniteTimeAction> inner);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

// Half a cosine wave: (1 - cos(t·π)) / 2.
class EaseSineInOut : public ActionEase {
public:
    [[nodiscard]] static RefPtr<EaseSineInOut> create(RefPtr<FiniteTimeAction> inner);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

private:
    using ActionEase::ActionEase;
};

}  // namespace engine
