/*
 * These composites drive child actions on one target: in turn, side by side, or one child over and
 * over. Sequence and Spawn live in one block with their children's pointers, so the count given to
 * operator new and the one taken in the constructor must agree. Their update turns a progress into
 * elapsed time for advanceChildren, which advances the children and answers whether all have
 * ended. A child's call-back may stop the composite in mid-loop, so the loops look at m_target
 * again after a child has run.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>
#include <limits>
#include <new>

#include "engine/core/Node.h"

namespace engine {
namespace {
using Child = RefPtr<FiniteTimeAction>;

// Null entries are left out, just as keepAll skips them, so the block has one slot for each child
// kept: {a, null, b} gives 2.
ChildCount countOf(const std::vector<FiniteTimeAction*>& actions) {
    return {static_cast<size_t>(
        std::count_if(actions.begin(), actions.end(), [](FiniteTimeAction* a) { return a; }))};
}

// The slots must be raw memory, since placement new destroys nothing that was there. They are
// filled without gaps, so indices 0 to m_count - 1 are all valid children.
void keepAll(const std::vector<FiniteTimeAction*>& actions, Child* slots) {
    for (FiniteTimeAction* a : actions)
        if (a) new (slots++) Child(a);
}

// The block's size goes in front of it, for its release.
void* withChildren(size_t size, ChildCount children, size_t extraPerChild = 0) {
    // If size_t and Child take 8 bytes each, an object of 64 bytes with 3 children needs 8 + 64 +
    // 24 = 96 bytes, or 99 with a one-byte flag per child.
    size_t total = sizeof(size_t) + size + children.count * (sizeof(Child) + extraPerChild);
    auto* block = static_cast<size_t*>(action_memory::allocate(total));
    *block = total;
    return block + 1;
}

void releaseWithChildren(void* object) {
    // A delete of a null pointer may still reach operator delete, and there is no size in front of
    // null to read.
    if (!object) return;
    size_t* block = static_cast<size_t*>(object) - 1;
    action_memory::release(block, *block);
}
}  // namespace

// ---- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    // operator new must know the count before the constructor runs, so it is taken here and again
    // for m_count, both times from the same vector.
    return autoreleased(new (countOf(actions)) Sequence(actions));
}

void* Sequence::operator new(size_t size, ChildCount children) { return withChildren(size, children); }
void Sequence::operator delete(void* block, ChildCount) { releaseWithChildren(block); }
void Sequence::operator delete(void* block) { releaseWithChildren(block); }

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), m_count(static_cast<uint32_t>(countOf(actions).count)) {
    keepAll(actions, children());
    m_composite = true;
}

// The compiler knows nothing of the children behind the object, so they are destroyed by hand;
// operator delete then releases the whole block.
Sequence::~Sequence() {
    for (uint32_t i = m_count; i-- > 0;) children()[i].~Child();
}

float Sequence::getDuration() const {
    // Summed in the order the children run, as their start times are, so that the sequence's
    // length and its last child's end agree to the last bit.
    float duration = 0;
    for (uint32_t i = 0; i < m_count; ++i) duration += children()[i]->getDuration();
    return duration;
}

// Only the bookkeeping is reset here; advanceChildren starts each child when its turn comes.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
    m_currentStart = 0;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped as they ended, later ones
    // have not started.
    if (m_currentStarted && m_current < m_count) children()[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Infinite time at progress 1 ends even a child that picks a greater length as it starts,
    // which the finite product could leave short.
    advanceChildren(t >= 1 ? std::numeric_limits<float>::infinity() : t * getDuration());
}

// Time is counted from the sequence's start. With children of lengths 1 and 2 and elapsed 1.5, the
// first gets 1.5 and ends, m_currentStart becomes 1, and the second is started and gets 0.5, all
// in one call.
bool Sequence::advanceChildren(float elapsed) {
    Node* target = m_target;
    while (m_target && m_current < m_count) {
        FiniteTimeAction* child = children()[m_current].get();
        if (!m_currentStarted) {
            // Set before the start, so that a stop() made during it reaches this child too.
            m_currentStarted = true;
            child->startWithTarget(target);
        }
        // An ease may take the progress back before this child's start: the child then gets 0, not
        // a negative time, and ended children are not run again.
        if (!child->advance(std::max(0.0f, elapsed - m_currentStart))) return false;
        // A call-back child may stop this very sequence (its owner keeps it alive meanwhile).
        if (!m_target) return false;
        child->stop();
        // Read only now, because the child may have chosen its length when it started.
        m_currentStart += child->getDuration();
        ++m_current;
        m_currentStarted = false;
    }
    return m_target != nullptr;
}

// ---- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new (countOf(actions)) Spawn(actions));
}

// After the children come their flags of having ended, one each.
void* Spawn::operator new(size_t size, ChildCount children) {
    return withChildren(size, children, sizeof(bool));
}
void Spawn::operator delete(void* block, ChildCount) { releaseWithChildren(block); }
void Spawn::operator delete(void* block) { releaseWithChildren(block); }

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), m_count(static_cast<uint32_t>(countOf(actions).count)) {
    keepAll(actions, children());
    // The block comes uninitialised, and stop() reads the flags even if the spawn was never
    // started.
    std::fill(finished(), finished() + m_count, false);
    m_composite = true;
}

Spawn::~Spawn() {
    for (uint32_t i = m_count; i-- > 0;) children()[i].~Child();
}

float Spawn::getDuration() const {
    float duration = 0;
    for (uint32_t i = 0; i < m_count; ++i) duration = std::max(duration, children()[i]->getDuration());
    return duration;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without this, a restarted spawn would skip the children that ended in its last run.
    std::fill(finished(), finished() + m_count, false);
    for (uint32_t i = 0; i < m_count; ++i) children()[i]->startWithTarget(target);
}

void Spawn::stop() {
    for (uint32_t i = 0; i < m_count; ++i)
        if (!finished()[i]) children()[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    advanceChildren(t >= 1 ? std::numeric_limits<float>::infinity() : t * getDuration());
}

// Every child is given the same time, counted from the spawn's start. With lengths 1 and 3 and
// elapsed 2, the first ends and is stopped, the second runs on and the result is false.
bool Spawn::advanceChildren(float elapsed) {
    bool allEnded = true;
    bool* ended = finished();
    for (uint32_t i = 0; i < m_count && m_target; ++i) {
        if (ended[i]) continue;
        FiniteTimeAction* a = children()[i].get();
        if (!a->advance(elapsed)) {
            allEnded = false;
            continue;
        }
        // Set after advance: if a call-back in there stopped this spawn, stop() saw the flag clear
        // and has stopped this child already, hence the test of m_target.
        ended[i] = true;
        if (m_target) a->stop();
    }
    return allEnded && m_target;
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : ActionInterval(0), m_inner(action) {
    m_composite = true;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_innerElapsed = 0;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        dt = 0;
    }
    run(dt);
}

// The parent passes a total while run takes a difference: 1.5 after 1.25 gives 0.25. A total that
// goes back counts as 0, as does the NaN of infinity minus infinity.
bool RepeatForever::advanceChildren(float elapsed) {
    float dt = elapsed - m_elapsed;
    m_elapsed = elapsed;
    // Driven to the end by its parent: there is none, so no time is made up.
    if (!(dt >= 0) || dt == std::numeric_limits<float>::infinity()) dt = 0;
    run(dt);
    return false;
}

void RepeatForever::run(float dt) {
    m_innerElapsed += dt;
    if (m_inner->advance(m_innerElapsed)) restartInner(dt);
}

// With an inner length of 1 and m_innerElapsed at 2.5, the first restart leaves 1.5, which ends
// another round, and the second leaves 0.5, where the inner action runs on.
void RepeatForever::restartInner(float dt) {
    Node* target = m_target;
    // A call-back that ended a round may have stopped this action.
    while (m_target) {
        // Taken before the restart, which may change the length: the round that ended is
        // subtracted at its own.
        float duration = m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        if (duration <= 0) {
            // A round of no length ends the frame's rounds: a body that has no length at all runs
            // once a frame, while one that drew none this time keeps the time carried over.
            m_innerElapsed = std::min(m_innerElapsed, dt);
            return;
        }
        m_innerElapsed = std::max(0.0f, m_innerElapsed - duration);
        if (!m_inner->advance(m_innerElapsed)) return;
    }
}

}  // namespace engine
