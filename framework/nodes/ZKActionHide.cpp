#include "framework/nodes/ZKActionHide.h"

ZKActionHide* ZKActionHide::create(engine::Node* node) {
    auto* action = new ZKActionHide(node);
    action->autorelease();
    return action;
}

void ZKActionHide::update(float) {
    if (m_node) m_node->setVisible(false);
}
