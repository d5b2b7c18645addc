#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Menu.h"
#include "framework/nodes/ZKBase.h"

namespace engine {
class Dictionary;
class Node;
}  // namespace engine

class ZKSprite;

/// A screen laid out in a property-list file: the children of a root node, each known by the key it
/// has in the file, and named rectangles (drop and tap zones). A child's tag, z-order and slot in
/// the key list are the same number. ZKLayerPList and ZKSpritePList supply the root node.
///
/// File: a root dictionary with the root's own attributes, "subSprite" (key → picture dictionary)
/// and "rects" (key → {"index", "position", "size"}). A picture dictionary holds an optional
/// "index", an optional "filename" (without one the child is a placeholder) and the attributes
/// "position", "scale", "anchorPoint", "newAnchorPoint", "rotation", "visible", "contentSize" and
/// "opacity" (pictures only). Points are written "{x,y}"; values of every kind are read as text.
class ZKNodePList {
public:
    /// The node that holds the children.
    virtual engine::Node* getNodeInstance() = 0;
    virtual ~ZKNodePList();
    /// Loads the pictures of the visible ZKSprite children, slot by slot.
    virtual void loadVisibleSpriteTexture(bool async);

    // ---- Look-ups. Keys match exactly; a key or index that is not in the list gives null or -1.
    int getSubNodeCount() const { return static_cast<int>(m_subNodeKeys.size()); }
    int getSubNodeIndexByKey(const char* key) const;
    /// The root's child with tag i, else the menu's (a child turned into a menu item).
    engine::Node* getSubNodeByIndex(int i);
    engine::Node* getSubNodeByKey(const char* key);
    ZKSprite* getSubSpriteByIndex(int i);
    ZKSprite* getSubSpriteByKey(const char* key);
    /// Valid until the key list changes.
    const char* getSubKeyByIndex(int i) const;
    const char* getSubKeyByTag(int tag) const { return getSubKeyByIndex(tag); }
    const char* getSubKeyByNode(const engine::Node* node) const;

    int getRectsCount() const { return static_cast<int>(m_rects.size()); }
    int getRectIndexByKey(const char* key) const;
    /// In the root node's space; valid until the layout is loaded again.
    const engine::Rect* getRectByIndex(int i) const;
    const engine::Rect* getRectByKey(const char* key) const;
    const char* getRectKeyByIndex(int i) const;

    // ---- Changing children
    /// Removes slot i's child (with cleanup) and puts `node`, when not null, in its place. The key
    /// list stays as it is. A node that already has a parent (other than as slot i's child) is
    /// refused with a warning, and the slot keeps its child.
    void setSubNode(int i, engine::Node* node);
    /// Appends the key; the node gets the new slot. Refused like setSubNode for a node with a parent.
    void addSubNode(const char* key, engine::Node* node);
    /// The key's slot when it has one, else a new one.
    void setSubNode(const char* key, engine::Node* node);
    /// Makes the picture a swallowing button calling `fn` on `target`, with a pressed picture by
    /// suffix (or BAR_SUFFIX and a file).
    void setSubSpriteOnClick(const char* key, engine::Ref* target, ZKNodeDataFn fn, int touchPriority,
                             const char* selectedSuffix, const char* selectedFileName);
    /// Replaces the picture by an engine image menu item of the same file ("_selected.png" and
    /// "_disabled.png" pictures when asked for) calling `handler` on `target`, in the same place,
    /// tag and z-order, inside a menu on the root that the first conversion makes. The key stays.
    void convertSpriteToMenuItem(const char* key, bool selectedPicture, bool disabledPicture,
                                 engine::Ref* target, engine::ObjectFn handler, int menuTouchPriority);
    engine::Menu* getMenu() const { return m_menu.get(); }

protected:
    /// Fills the key list and adds the "subSprite" pictures to the root; false when the dictionary is
    /// malformed (an index outside the entries, an entry that is not a dictionary), with one log line.
    bool loadSubSprites(engine::Dictionary* root, bool lazy, const char* file);
    /// Reads "rects"; false (one log line) when malformed.
    bool loadRects(engine::Dictionary* root, const char* file);
    /// The picture of a sprite dictionary, then its attributes and saved values.
    static void loadSpriteFromDict(ZKSprite* sprite, engine::Dictionary* dict, bool lazy);
    /// The attributes of a picture or root dictionary, then the saved values of a ZKBase node.
    static void applyAttributes(engine::Node* node, engine::Dictionary* dict, bool isSprite);
    /// Forgets every key, rectangle and the menu.
    void clearLists();

    std::vector<std::string> m_subNodeKeys;  // slot i: the key of the child with tag i
    std::vector<std::string> m_rectKeys;
    std::vector<engine::Rect> m_rects;
    engine::RefPtr<engine::Menu> m_menu;  // a child of the root once a picture became a menu item
};
