#include "engine/core/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
    m_done = false;
}

void Action::stop() { m_target = nullptr; }

void Action::update(float) {}

ActionInterval::ActionInterval(float duration) { m_duration = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

bool FiniteTimeAction::advanceChildren(float) { return true; }

void ActionInterval::step(float dt) {
    m_elapsed = m_firstTick ? 0 : m_elapsed + dt;
    m_firstTick = false;
    m_done = advance(m_elapsed);
}

void ActionInstant::step(float) {
    m_done = true;
    update(1);
}

}  // namespace engine
