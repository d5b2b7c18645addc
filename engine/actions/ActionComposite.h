#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"

namespace engine {

/// How many children a composite is made for: they are kept in the composite's own block, right
/// after it, so that a frame's step finds a composite and its children's pointers side by side.
struct ChildCount {
    size_t count;
};

/// Runs its actions one after another. Each child is started when its turn comes and runs until
/// it says it has ended, so a child may choose its length then; time left over when a child ends
/// carries into the next one: instants at the start run in the first step, a call-back after an
/// action runs in the step in which that action ends. Its length is the sum of its children's,
/// those not yet started counted at the length they have now.
class Sequence final : public ActionInterval {
public:
    /// Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    float getDuration() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Progress 1 (or more) runs every remaining child to its end.
    void update(float t) override;

protected:
    bool advanceChildren(float elapsed) override;

private:
    static void* operator new(size_t size, ChildCount children);
    static void operator delete(void* block, ChildCount);  // the constructor failed
    static void operator delete(void* block);

    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    RefPtr<FiniteTimeAction>* children() { return reinterpret_cast<RefPtr<FiniteTimeAction>*>(this + 1); }
    const RefPtr<FiniteTimeAction>* children() const {
        return reinterpret_cast<const RefPtr<FiniteTimeAction>*>(this + 1);
    }

    uint32_t m_count = 0;
    uint32_t m_current = 0;
    float m_currentStart = 0;
    bool m_currentStarted = false;
};

/// Runs its actions at the same time and ends when the last of them has ended; its length is
/// the longest of theirs.
class Spawn final : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    float getDuration() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Progress 1 (or more) runs every child to its end.
    void update(float t) override;

protected:
    bool advanceChildren(float elapsed) override;

private:
    static void* operator new(size_t size, ChildCount children);
    static void operator delete(void* block, ChildCount);  // the constructor failed
    static void operator delete(void* block);

    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    RefPtr<FiniteTimeAction>* children() { return reinterpret_cast<RefPtr<FiniteTimeAction>*>(this + 1); }
    const RefPtr<FiniteTimeAction>* children() const {
        return reinterpret_cast<const RefPtr<FiniteTimeAction>*>(this + 1);
    }
    bool* finished() { return reinterpret_cast<bool*>(children() + m_count); }  // after the children

    uint32_t m_count = 0;
};

/// Restarts its action whenever it ends, carrying the excess time over; it never ends by itself.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;  // never done
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

protected:
    bool advanceChildren(float elapsed) override;  // as the child of a composite

private:
    explicit RepeatForever(FiniteTimeAction* action);
    void run(float dt);
    [[gnu::noinline]] void restartInner(float dt);  // the inner action reached its end
    RefPtr<FiniteTimeAction> m_inner;
    float m_innerElapsed = 0;
};

}  // namespace engine
