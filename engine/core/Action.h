#pragma once

#include <cstddef>

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Memory for actions and the action manager's lists. A frame's step reads every running action,
/// so they are packed end to end in the order they were made, without the general heap's
/// per-block header and rounding; freed blocks are reused for blocks of the same size. The memory
/// stays with the process.
namespace action_memory {
void* allocate(size_t size);
void release(void* block, size_t size);
}  // namespace action_memory

/// Something a node runs over time. The action manager steps it once a frame until it is done.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static void* operator new(size_t size) { return action_memory::allocate(size); }
    static void operator delete(void* block, size_t size) { action_memory::release(block, size); }

    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is stopped; the action lets go of its target.
    virtual void stop();
    /// One frame of `dt` seconds.
    virtual void step(float dt) = 0;
    /// Progress from 0 to 1.
    virtual void update(float t);
    /// Set by the step in which the action reached its end.
    bool isDone() const { return m_done; }

    /// The node it runs on; null once it has stopped.
    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    int m_tag = INVALID_TAG;  // first: it fills the end of the base's 16 bytes
    Node* m_target = nullptr;
    bool m_done = false;
    // The derived kinds' flags, kept here beside the others so that no padding splits them.
    bool m_composite = false;  // a finite action whose children decide its end
    bool m_firstTick = true;   // an interval action not yet stepped since it started
};

/// An action with a length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    virtual float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

    /// Moves a started action to `elapsed` seconds after its start; true once it has reached its
    /// end, which it has then run. Composites drive their children this way rather than by
    /// progress, so a child is timed by the length it has while it runs: a child may choose its
    /// length when it starts, and a composite's length settles only as its own children start.
    bool advance(float elapsed) {
        if (m_composite) return advanceChildren(elapsed);
        if (elapsed >= m_duration) {
            update(1);
            return true;
        }
        update(elapsed / m_duration);
        return false;
    }

protected:
    /// The `advance` of actions whose end their children decide (those set `m_composite`).
    virtual bool advanceChildren(float elapsed);

    float m_duration = 0;
};

/// An action spread over its duration. Its first step after starting does not advance time,
/// so every interval action begins at progress 0 in the frame it starts.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return m_elapsed; }

protected:
    explicit ActionInterval(float duration);
    float m_elapsed = 0;
};

/// An action that completes in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
};

}  // namespace engine
