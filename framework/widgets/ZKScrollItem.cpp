/*
 * Wraps nodes as list entries, each with the slot size the list will give it. File names, C arrays
 * and folders all end in itemsSpriteWithFileVector, which makes one sprite and one item per usable
 * file. The layer variants then pass that array through itemsSpriteToLayer, which exchanges each
 * sprite for a layer containing it. The content is kept twice, as a ZKBase pointer and as an
 * owning node reference, and setContent keeps the two in step.
 */
#include "framework/widgets/ZKScrollItem.h"

#include "framework/nodes/ZKBase.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

ZKScrollItem::ZKScrollItem(ZKBase* content, float width, float height) : m_width(width), m_height(height) {
    setContent(content);
}

ZKScrollItem* ZKScrollItem::create(ZKBase* content, float width, float height) {
    return autoreleased(new ZKScrollItem(content, width, height));
}

ZKScrollItem* ZKScrollItem::itemWithZKBase(ZKBase* content, float width, float height) {
    return create(content, width, height);
}

void ZKScrollItem::setContent(ZKBase* content) {
    // m_content does not own anything; the reference in m_node keeps the object alive. Changing
    // one without the other could leave m_content dangling.
    m_content = content;
    m_node = content ? content->nodeInstance() : nullptr;
}

Array* ZKScrollItem::itemsWithZKBaseArray(Array* nodes, float width, float height) {
    Array* items = Array::create();
    if (!nodes) return items;
    // Objects that are no Node reach the conversion as null. The result can therefore be shorter
    // than the input.
    for (Ref* object : *nodes)
        if (ZKBase* content = ZKBase::convertToZKBase(dynamic_cast<Node*>(object)))
            items->addObject(create(content, width, height));
    return items;
}

Array* ZKScrollItem::itemsSpriteWithFileVector(const std::vector<std::string>& files, bool noLoad, float x,
                                               float y, float scale, float width, float height) {
    Array* items = Array::create();
    for (size_t i = 0; i < files.size(); ++i) {
        const char* file = files[i].c_str();
        ZKSprite* sprite = noLoad ? ZKSprite::spriteWithoutLoad(file) : ZKSprite::spriteWithFile(file);
        // The index i still advances, so tags name the file and not the item: if the second of
        // three files fails, the two items carry tags 0 and 2. ZKScrollLayer::initWithItems
        // replaces these tags with slot indices.
        if (!sprite) continue;
        sprite->setTag(static_cast<int>(i));
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        items->addObject(create(sprite, width, height));
    }
    return items;
}

Array* ZKScrollItem::itemsSpriteWithFileArray(const char** files, int count, bool noLoad, float x, float y,
                                              float scale, float width, float height) {
    std::vector<std::string> names;
    // A null entry keeps its place in the list, so the files after it are still tagged with their
    // array index.
    for (int i = 0; files && i < count; ++i) names.emplace_back(files[i] ? files[i] : "");
    return itemsSpriteWithFileVector(names, noLoad, x, y, scale, width, height);
}

Array* ZKScrollItem::itemsSpriteToLayer(Array* items, float x, float y) {
    if (!items) return nullptr;
    int i = 0;
    for (Ref* object : *items) {
        // The cast is unchecked: the array may hold ZKScrollItem objects only.
        auto* item = static_cast<ZKScrollItem*>(object);
        ZKBase* sprite = item->getContentZKBase();
        // An item without content stays in the array as it is, so the item count does not change.
        if (!sprite) continue;
        ZKLayer* layer = ZKLayer::create();
        if (!layer) continue;
        sprite->nodeInstance()->setPosition(x, y);
        layer->setPosition(0, 0);
        // The layer must take the sprite before setContent drops the item's reference, which may
        // be the last one holding it.
        layer->addChild2(sprite, 0, i++);
        item->setContent(layer);
    }
    // The same array comes back with its items changed in place; no copy is made.
    return items;
}

Array* ZKScrollItem::itemsLayerWithFileArray(const char** files, int count, bool noLoad, float x, float y,
                                             float scale, float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFileArray(files, count, noLoad, x, y, scale, width, height), x,
                              y);
}

Array* ZKScrollItem::itemsLayerWithFileVector(const std::vector<std::string>& files, bool noLoad, float x,
                                              float y, float scale, float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFileVector(files, noLoad, x, y, scale, width, height), x, y);
}

Array* ZKScrollItem::itemsSpriteWithFolder(const char* folder, bool noLoad, float x, float y, float scale,
                                           float width, float height) {
    std::vector<std::string> files;
    // Without a folder the file list stays empty and so does the returned array.
    if (folder) ZKUtils::getFolderFiles(folder, files, ".png", 1);
    return itemsSpriteWithFileVector(files, noLoad, x, y, scale, width, height);
}

Array* ZKScrollItem::itemsLayerWithFolder(const char* folder, bool noLoad, float x, float y, float scale,
                                          float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFolder(folder, noLoad, x, y, scale, width, height), x, y);
}
