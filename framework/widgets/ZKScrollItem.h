#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/core/Node.h"

class ZKBase;

/// One entry of a scroll list: the node shown (a ZKSprite or ZKLayer, which becomes a child of the
/// list) and the length of its slot along x (horizontal lists) and y (vertical lists).
/// The factories hand out autoreleased arrays of autoreleased items.
class ZKScrollItem : public engine::Ref {
public:
    static ZKScrollItem* create(ZKBase* content, float width, float height);
    static ZKScrollItem* itemWithZKBase(ZKBase* content, float width, float height);
    /// One item per ZKSprite or ZKLayer of the array; other objects are passed over.
    static engine::Array* itemsWithZKBaseArray(engine::Array* nodes, float width, float height);
    /// Sprite i is tagged i, placed at (x, y) and scaled; with noLoad it shows the placeholder
    /// until loaded. A file that cannot be read makes no item.
    static engine::Array* itemsSpriteWithFileArray(const char** files, int count, bool noLoad, float x,
                                                   float y, float scale, float width, float height);
    static engine::Array* itemsSpriteWithFileVector(const std::vector<std::string>& files, bool noLoad,
                                                    float x, float y, float scale, float width, float height);
    /// Puts each item's node at (x, y) inside a new ZKLayer at (0, 0), which becomes the content.
    static engine::Array* itemsSpriteToLayer(engine::Array* items, float x, float y);
    static engine::Array* itemsLayerWithFileArray(const char** files, int count, bool noLoad, float x,
                                                  float y, float scale, float width, float height);
    static engine::Array* itemsLayerWithFileVector(const std::vector<std::string>& files, bool noLoad,
                                                   float x, float y, float scale, float width, float height);
    /// Every ".png" file of the folder, by name.
    static engine::Array* itemsSpriteWithFolder(const char* folder, bool noLoad, float x, float y,
                                                float scale, float width, float height);
    static engine::Array* itemsLayerWithFolder(const char* folder, bool noLoad, float x, float y, float scale,
                                               float width, float height);

    ZKBase* getContentZKBase() const { return m_content; }
    engine::Node* getContentNode() const { return m_node.get(); }
    void setContent(ZKBase* content);
    float getWidth() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float getHeight() const { return m_height; }
    void setHeight(float height) { m_height = height; }

private:
    ZKScrollItem(ZKBase* content, float width, float height);

    engine::RefPtr<engine::Node> m_node;  // holds the content while the item lives
    ZKBase* m_content = nullptr;
    float m_width = 0, m_height = 0;
};
