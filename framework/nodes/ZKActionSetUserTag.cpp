/*
 * Writes a fixed tag into the running node's ZKBase part; without one the step does nothing.
 */
#include "framework/nodes/ZKActionSetUserTag.h"

#include "framework/nodes/ZKBase.h"

ZKActionSetUserTag* ZKActionSetUserTag::create(float tag) {
    return autoreleased(new ZKActionSetUserTag(tag));
}

void ZKActionSetUserTag::update(float) {
    if (ZKBase* base = ZKBase::convertToZKBase(m_target)) base->setUserTag(m_userTag);
}
