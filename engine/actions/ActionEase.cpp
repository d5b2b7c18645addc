#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* inner, Tween kind)
    : ActionInterval(inner->getDuration()), m_inner(inner), m_kind(kind) {}

ActionEase* ActionEase::create(ActionInterval* inner, Tween kind) {
    if (!inner) return nullptr;
    return autoreleased(new ActionEase(inner, kind));
}

ActionEase* ActionEase::createBezier(ActionInterval* inner, float p0, float p1, float p2, float p3) {
    ActionEase* a = create(inner, Tween::CubicBezier);
    if (a) {
        a->m_params[0] = p0;
        a->m_params[1] = p1;
        a->m_params[2] = p2;
        a->m_params[3] = p3;
    }
    return a;
}

ActionEase* ActionEase::createElastic(ActionInterval* inner, Tween kind, float period) {
    ActionEase* a = create(inner, kind);
    if (a) a->m_params[0] = period;
    return a;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
    // The inner action may choose its length when it starts.
    m_duration = m_inner->getDuration();
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end is the end, whatever rounding the curve leaves at 1: a composite inside runs out.
    m_inner->update(t >= 1 ? 1 : tween(m_kind, t, m_params));
}

}  // namespace engine
