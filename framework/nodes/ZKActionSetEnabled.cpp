/*
 * Switches the enabled flag of the running node through its ZKBase part; a target without one is
 * skipped.
 */
#include "framework/nodes/ZKActionSetEnabled.h"

#include "framework/nodes/ZKBase.h"

ZKActionSetEnabled* ZKActionSetEnabled::create(bool enabled, bool recursive) {
    return autoreleased(new ZKActionSetEnabled(enabled, recursive));
}

void ZKActionSetEnabled::update(float) {
    if (ZKBase* base = ZKBase::convertToZKBase(m_target)) base->setEnabled(m_enabled, m_recursive);
}
