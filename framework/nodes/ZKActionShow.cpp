/*
 * Shows the node it was created with, not the one running it.
 */
#include "framework/nodes/ZKActionShow.h"

ZKActionShow* ZKActionShow::create(engine::Node* node) { return autoreleased(new ZKActionShow(node)); }

void ZKActionShow::update(float) {
    if (m_node) m_node->setVisible(true);
}
