#include "framework/nodes/ZKActionRemove.h"

#include "engine/core/Node.h"

ZKActionRemove* ZKActionRemove::create() { return autoreleased(new ZKActionRemove()); }

ZKActionRemove* ZKActionRemove::copy() const { return create(); }

void ZKActionRemove::update(float) {
    // The action manager keeps the node alive until the step that removed it has ended.
    if (engine::Node* target = m_target) target->removeFromParent(true);
}
