#include "framework/nodes/ZKActionStopEffect.h"

#include "framework/utils/ZKUtils.h"

ZKActionStopEffect* ZKActionStopEffect::create(unsigned int soundId) {
    auto* action = new ZKActionStopEffect(soundId);
    action->autorelease();
    return action;
}

void ZKActionStopEffect::update(float) { ZKUtils::stopEffect(m_soundId); }
