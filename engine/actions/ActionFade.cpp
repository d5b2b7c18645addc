/*
 * Fades write an opacity computed from the progress alone, so each update stands by itself; FadeTo
 * first reads its starting value from the node.
 */
#include "engine/actions/ActionFade.h"

#include "engine/core/Node.h"

namespace engine {
namespace {
// Eases that overshoot take t below 0 and above 1: the opacity stays within its range.
uint8_t opacityAt(float from, float to, float t) {
    const float value = from + (to - from) * t;
    // The negated test also sends NaN to 0, as converting a value out of range to uint8_t is
    // undefined. Fractions are cut off: half of 255 gives 127.
    return static_cast<uint8_t>(!(value > 0) ? 0 : value > 255 ? 255 : value);
}
}  // namespace

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

void FadeIn::update(float t) {
    if (m_target) m_target->setOpacity(opacityAt(0, 255, t));
}

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

void FadeOut::update(float t) {
    if (m_target) m_target->setOpacity(opacityAt(255, 0, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(opacityAt(m_from, m_to, t));
}

}  // namespace engine
