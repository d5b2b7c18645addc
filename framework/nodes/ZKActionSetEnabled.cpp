#include "framework/nodes/ZKActionSetEnabled.h"

#include "framework/nodes/ZKBase.h"

ZKActionSetEnabled* ZKActionSetEnabled::create(bool enabled, bool recursive) {
    auto* action = new ZKActionSetEnabled(enabled, recursive);
    action->autorelease();
    return action;
}

void ZKActionSetEnabled::update(float) {
    if (ZKBase* base = ZKBase::convertToZKBase(m_target)) base->setEnabled(m_enabled, m_recursive);
}
