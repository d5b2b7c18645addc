/*
 * Gives the running node a fixed z-order, or does nothing without a target.
 */
#include "framework/nodes/ZKActionSetZOrder.h"

#include "engine/core/Node.h"

ZKActionSetZOrder* ZKActionSetZOrder::create(int zOrder) {
    return autoreleased(new ZKActionSetZOrder(zOrder));
}

void ZKActionSetZOrder::update(float) {
    if (m_target) m_target->setZOrder(m_zOrder);
}
