#include "framework/nodes/ZKActionShow.h"

ZKActionShow* ZKActionShow::create(engine::Node* node) {
    auto* action = new ZKActionShow(node);
    action->autorelease();
    return action;
}

void ZKActionShow::update(float) {
    if (m_node) m_node->setVisible(true);
}
