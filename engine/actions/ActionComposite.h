#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

/// Runs its actions one after another. Each child is started when its turn comes (so a child may
/// choose its duration then), and time left over when a child ends carries into the next one:
/// instants at the start run in the first step, a call-back after an action runs in the step in
/// which that action ends.
class Sequence : public ActionInterval {
public:
    /// Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    void advanceTo(float elapsed);
    /// The rare step that ends the running child: kept out of line so the common step stays short.
    [[gnu::noinline]] void advanceAcrossChildren(float elapsed);

    std::vector<FiniteTimeAction*> m_actions;  // retained
    size_t m_current = 0;
    bool m_currentStarted = false;
    float m_currentStart = 0;
    float m_currentDuration = 0;
};

/// Runs its actions at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> m_actions;  // retained
    std::vector<bool> m_finished;
};

/// Restarts its action whenever it ends, carrying the excess time over; it never ends by itself.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;  // never done
    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    explicit RepeatForever(FiniteTimeAction* action);
    [[gnu::noinline]] void restartInner();  // the inner action reached its end
    FiniteTimeAction* m_inner;              // retained
    float m_innerElapsed = 0;
    float m_innerDuration = 0;
};

/// Waits. A zero-length delay is a valid one-step child of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
