/*
 * Pairs a spoke with its content, refusing incomplete pairs so that the wheel can use both without
 * null checks.
 */
#include "framework/widgets/ZKWheelItem.h"

ZKWheelItem* ZKWheelItem::create(ZKLayer* layer, ZKBase* content) {
    if (!layer || !content || !content->nodeInstance()) return nullptr;
    auto* item = new ZKWheelItem();
    item->m_layer = layer;
    item->m_contentNode = content->nodeInstance();
    item->m_content = content;
    return engine::autoreleased(item);
}
