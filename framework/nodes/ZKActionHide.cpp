/*
 * Hides its stored node on update, ignoring progress; null is skipped.
 */
#include "framework/nodes/ZKActionHide.h"

ZKActionHide* ZKActionHide::create(engine::Node* node) { return autoreleased(new ZKActionHide(node)); }

void ZKActionHide::update(float) {
    if (m_node) m_node->setVisible(false);
}
