#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {
namespace {
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions)
        if (a) {
            a->retain();
            kept.push_back(a);
        }
    return kept;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}
}  // namespace

// ---- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence(actions);
    s->autorelease();
    return s;
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), m_actions(retainAll(actions)) {
    for (FiniteTimeAction* a : m_actions) m_duration += a->getDuration();
}

Sequence::~Sequence() { releaseAll(m_actions); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_duration = 0;
    for (FiniteTimeAction* a : m_actions) m_duration += a->getDuration();
    m_current = 0;
    m_currentStarted = false;
    m_currentStart = 0;
}

void Sequence::stop() {
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    m_elapsed = m_firstTick ? 0 : m_elapsed + dt;
    m_firstTick = false;
    advanceTo(m_elapsed);
    m_done = m_current >= m_actions.size();
}

void Sequence::update(float t) { advanceTo(t * m_duration); }

void Sequence::advanceTo(float elapsed) {
    // Most steps fall inside the running child.
    if (m_currentStarted) {
        float local = elapsed - m_currentStart;
        if (local < m_currentDuration) return m_actions[m_current]->update(local / m_currentDuration);
    }
    advanceAcrossChildren(elapsed);
}

void Sequence::advanceAcrossChildren(float elapsed) {
    Node* target = m_target;
    while (m_target && m_current < m_actions.size()) {
        FiniteTimeAction* child = m_actions[m_current];
        if (!m_currentStarted) {
            m_currentStarted = true;
            float planned = child->getDuration();
            child->startWithTarget(target);
            // A child may choose its length when it starts.
            m_currentDuration = child->getDuration();
            m_duration += m_currentDuration - planned;
        }
        float duration = m_currentDuration;
        float local = elapsed - m_currentStart;
        if (local < duration) {
            child->update(local / duration);
            return;
        }
        // A call-back child may stop this very sequence (its owner keeps it alive meanwhile).
        child->update(1);
        if (!m_target) return;
        child->stop();
        m_currentStart += duration;
        ++m_current;
        m_currentStarted = false;
    }
}

// ---- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn(actions);
    s->autorelease();
    return s;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), m_actions(retainAll(actions)) {
    for (FiniteTimeAction* a : m_actions) m_duration = std::max(m_duration, a->getDuration());
}

Spawn::~Spawn() { releaseAll(m_actions); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* a : m_actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float elapsed = t * m_duration;
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions[i];
        float d = a->getDuration();
        if (elapsed >= d) {
            m_finished[i] = true;
            a->update(1);
            if (m_target) a->stop();
        } else {
            a->update(elapsed / d);
        }
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever(action);
    r->autorelease();
    return r;
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : ActionInterval(0), m_inner(action) {
    m_inner->retain();
}

RepeatForever::~RepeatForever() { m_inner->release(); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_innerElapsed = 0;
    m_inner->startWithTarget(target);
    m_innerDuration = m_inner->getDuration();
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
    m_innerElapsed += dt;
    if (m_innerElapsed < m_innerDuration) return m_inner->update(m_innerElapsed / m_innerDuration);
    restartInner();
}

void RepeatForever::restartInner() {
    Node* target = m_target;
    float duration = m_innerDuration;
    if (duration <= 0) {
        // An instant body runs once a frame.
        m_inner->update(1);
        if (m_target) {
            m_inner->startWithTarget(target);
            m_innerDuration = m_inner->getDuration();
        }
    } else {
        while (m_target && m_innerElapsed >= duration) {
            m_innerElapsed -= duration;
            m_inner->update(1);
            if (!m_target) break;
            m_inner->stop();
            m_inner->startWithTarget(target);
            duration = m_innerDuration = m_inner->getDuration();
            if (duration <= 0) break;
        }
        if (m_target && duration > 0) m_inner->update(m_innerElapsed / duration);
    }
}

// ---- DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* d = new DelayTime(duration);
    d->autorelease();
    return d;
}

}  // namespace engine
