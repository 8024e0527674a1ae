#pragma once

#include <functional>

#include "engine/action/action.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

// Calls a function once, on the step that reaches it.
class CallFunc : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<CallFunc> create(std::function<void()> function);
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> function) : m_function(std::move(function)) {}
    std::function<void()> m_function;
};

// Calls a function with the action's target, once, on the step that reaches it.
class CallFuncN : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : m_function(std::move(function)) {}
    std::function<void(Node*)> m_function;
};

class Show : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<Show> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<Hide> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<ToggleVisibility> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    ToggleVisibility() = default;
};

// Sets the target's position (design points, in its parent's space).
class Place : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<Place> create(Vec2 position);
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    explicit Place(Vec2 position) : m_position(position) {}
    Vec2 m_position;
};

// Removes the target from its parent; with cleanup (the default) its actions and schedules
// stop too. The action manager keeps the node alive until the end of the frame's update.
class RemoveSelf : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<RemoveSelf> create(bool cleanup = true);
    RefPtr<Action> clone() const override;
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

}  // namespace engine
