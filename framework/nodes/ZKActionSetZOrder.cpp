#include "framework/nodes/ZKActionSetZOrder.h"

#include "engine/core/Node.h"

ZKActionSetZOrder* ZKActionSetZOrder::create(int zOrder) {
    auto* action = new ZKActionSetZOrder(zOrder);
    action->autorelease();
    return action;
}

void ZKActionSetZOrder::update(float) {
    if (m_target) m_target->setZOrder(m_zOrder);
}
