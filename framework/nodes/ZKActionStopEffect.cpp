/*
 * Stops one sound by its stored id; the node running the action plays no part.
 */
#include "framework/nodes/ZKActionStopEffect.h"

#include "framework/utils/ZKUtils.h"

ZKActionStopEffect* ZKActionStopEffect::create(unsigned int soundId) {
    return autoreleased(new ZKActionStopEffect(soundId));
}

void ZKActionStopEffect::update(float) { ZKUtils::stopEffect(m_soundId); }
