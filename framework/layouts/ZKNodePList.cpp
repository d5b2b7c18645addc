#include "framework/layouts/ZKNodePList.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Values.h"
#include "engine/core/Node.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsFormat.h"

using namespace engine;

namespace {

const char* const TAG = "ZKNodePList";

/// A layout's number as C's atof reads it; one that is not finite or beyond the file range is
/// named in the log and read as absent.
bool parseFloat(const std::string& text, float& out) {
    double value = 0;
    if (readFileNumber(text.c_str(), value) == NumberRead::OutOfRange) {
        log::warn(TAG, "the number \"%s\" is out of range (-%g to %g); the value is left out", text.c_str(),
                  MAX_FILE_NUMBER, MAX_FILE_NUMBER);
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

/// "{x,y}": one enclosing character on each side, split at the first comma. A text too short to
/// hold both parts, or with a number out of range, reads as absent.
bool parsePoint(const std::string& text, Vec2& out) {
    size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) return false;
    Vec2 point;
    if (!parseFloat(text.substr(1, comma - 1), point.x) ||
        !parseFloat(text.substr(comma + 1, text.size() - comma - 2), point.y))
        return false;
    out = point;
    return true;
}

/// A slot number: an integer (a real is cut to its integer part) inside [0, count). Text that holds
/// no number is no slot.
bool parseIndex(const std::string& text, size_t count, int& index) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value) || value <= -1 || value >= static_cast<double>(count))
        return false;
    index = static_cast<int>(value);
    return true;
}

/// The slot of each entry: its "index", else its place in the file. False (with the log line) when
/// an entry is no dictionary or its index is outside the entries.
bool slotsOf(Dictionary* entries, const char* what, const char* file, std::vector<int>& slots) {
    size_t n = entries->count();
    slots.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const auto& [key, value] = entries->entries()[k];
        auto* dict = dynamic_cast<Dictionary*>(value);
        if (!dict) {
            log::warn(TAG, "%s: %s \"%s\" is not a dictionary", file, what, key.c_str());
            return false;
        }
        const std::string& index = dict->valueForKey("index");
        slots[k] = static_cast<int>(k);
        if (!index.empty() && !parseIndex(index, n, slots[k])) {
            log::warn(TAG, "%s: %s \"%s\" has the index \"%s\", outside 0 to %zu", file, what, key.c_str(),
                      index.c_str(), n - 1);
            return false;
        }
    }
    return true;
}

/// The dictionary under `key`: null when absent or empty; false when it is there but not a
/// dictionary.
bool sectionOf(Dictionary* root, const char* key, const char* file, Dictionary*& section) {
    Ref* value = root->objectForKey(key);
    section = dynamic_cast<Dictionary*>(value);
    if (value && !section) {
        // An empty text is how an empty value reads; anything else in its place is a broken file.
        auto* text = dynamic_cast<String*>(value);
        if (text && text->getText().empty()) return true;
        log::warn(TAG, "%s: \"%s\" is not a dictionary", file, key);
        return false;
    }
    return true;
}

}  // namespace

ZKNodePList::~ZKNodePList() = default;

// ---- loading

void ZKNodePList::applyAttributes(Node* node, Dictionary* dict, bool isSprite) {
    Vec2 point;
    if (parsePoint(dict->valueForKey("position"), point)) node->setPosition(point);
    const std::string& scale = dict->valueForKey("scale");
    float number = 0;
    if (!scale.empty() && parseFloat(scale, number)) node->setScale(number);
    if (parsePoint(dict->valueForKey("anchorPoint"), point)) node->setAnchorPoint(point);
    if (parsePoint(dict->valueForKey("newAnchorPoint"), point)) {
        // A position written for the centre anchor keeps the picture where it was.
        const Size& size = node->getContentSize();
        node->setAnchorPoint(point);
        node->setPosition(node->getPosition() +
                          Vec2((point.x - 0.5f) * size.width, (point.y - 0.5f) * size.height));
    }
    const std::string& rotation = dict->valueForKey("rotation");
    if (!rotation.empty() && parseFloat(rotation, number)) node->setRotation(number);
    const std::string& visible = dict->valueForKey("visible");
    if (visible == "0" || visible == "false") node->setVisible(false);
    if (parsePoint(dict->valueForKey("contentSize"), point)) node->setContentSize(Size(point.x, point.y));
    const std::string& opacity = dict->valueForKey("opacity");
    if (isSprite && !opacity.empty()) {
        // Modulo 256, as the byte it ends up in.
        long long value = std::strtoll(opacity.c_str(), nullptr, 10);
        node->setOpacity(static_cast<uint8_t>(static_cast<unsigned long long>(value) & 0xFF));
    }
    if (ZKBase* zk = ZKBase::convertToZKBase(node)) {
        zk->saveCurrentPosition();
        zk->saveCurrentRotate();
        zk->saveCurrentScale();
        zk->saveCurrentZOrder();
    }
}

void ZKNodePList::loadSpriteFromDict(ZKSprite* sprite, Dictionary* dict, bool lazy) {
    const std::string& file = dict->valueForKey("filename");
    if (file.empty()) {
        sprite->loadLazySpriteTexture();
        sprite->setSpriteFileName("");
    } else if (lazy) {
        sprite->loadLazySpriteTexture();
        sprite->setSpriteFileName(file);
    } else {
        // A missing picture leaves the placeholder; the sprite still counts as loaded.
        sprite->initWithFile(file);
    }
    applyAttributes(sprite, dict, true);
}

bool ZKNodePList::loadSubSprites(Dictionary* root, bool lazy, const char* file) {
    Dictionary* entries = nullptr;
    if (!sectionOf(root, "subSprite", file, entries)) return false;
    if (!entries || entries->count() == 0) return true;
    std::vector<int> slots;
    if (!slotsOf(entries, "subSprite", file, slots)) return false;

    if (!lazy) {
        // The pictures are decoded together, on several threads; the sprites then find them cached.
        std::vector<std::string> pictures;
        for (const auto& entry : entries->entries()) {
            const std::string& picture = static_cast<Dictionary*>(entry.second)->valueForKey("filename");
            if (!picture.empty()) pictures.push_back(picture);
        }
        TextureCache::getInstance().addImages(pictures);
    }

    Node* node = getNodeInstance();
    m_subNodeKeys.assign(entries->count(), std::string());
    for (size_t k = 0; k < slots.size(); ++k) {
        const auto& [key, value] = entries->entries()[k];
        ZKSprite* sprite = ZKSprite::spriteWithoutLoad(nullptr);
        if (!sprite) return false;
        node->addChild(sprite, slots[k], slots[k]);
        // A later entry with the same index takes the slot's key; both pictures stay.
        m_subNodeKeys[static_cast<size_t>(slots[k])] = key;
        loadSpriteFromDict(sprite, static_cast<Dictionary*>(value), lazy);
    }
    return true;
}

bool ZKNodePList::loadRects(Dictionary* root, const char* file) {
    m_rects.clear();
    m_rectKeys.clear();
    Dictionary* entries = nullptr;
    if (!sectionOf(root, "rects", file, entries)) return false;
    if (!entries || entries->count() == 0) return true;
    std::vector<int> slots;
    if (!slotsOf(entries, "rects", file, slots)) return false;

    m_rects.assign(entries->count(), Rect());
    m_rectKeys.assign(entries->count(), std::string());
    for (size_t k = 0; k < slots.size(); ++k) {
        const auto& [key, value] = entries->entries()[k];
        auto* dict = static_cast<Dictionary*>(value);
        size_t slot = static_cast<size_t>(slots[k]);
        m_rectKeys[slot] = key;
        Vec2 point;
        if (parsePoint(dict->valueForKey("position"), point)) m_rects[slot].origin = point;
        if (parsePoint(dict->valueForKey("size"), point)) m_rects[slot].size = Size(point.x, point.y);
    }
    return true;
}

void ZKNodePList::clearLists() {
    m_subNodeKeys.clear();
    m_rectKeys.clear();
    m_rects.clear();
    m_menu = nullptr;
}

// ---- look-ups

int ZKNodePList::getSubNodeIndexByKey(const char* key) const {
    if (!key) return -1;
    for (size_t i = 0; i < m_subNodeKeys.size(); ++i)
        if (m_subNodeKeys[i] == key) return static_cast<int>(i);
    return -1;
}

Node* ZKNodePList::getSubNodeByIndex(int i) {
    if (i < 0 || i >= getSubNodeCount()) return nullptr;
    Node* root = getNodeInstance();
    if (Node* child = root ? root->getChildByTag(i) : nullptr) return child;
    return m_menu ? m_menu->getChildByTag(i) : nullptr;
}

Node* ZKNodePList::getSubNodeByKey(const char* key) { return getSubNodeByIndex(getSubNodeIndexByKey(key)); }

ZKSprite* ZKNodePList::getSubSpriteByIndex(int i) {
    Node* node = getSubNodeByIndex(i);
    return ZKBase::nodeZKInstanceType(node) == ZKInstanceTypeSprite ? static_cast<ZKSprite*>(node) : nullptr;
}

ZKSprite* ZKNodePList::getSubSpriteByKey(const char* key) {
    return getSubSpriteByIndex(getSubNodeIndexByKey(key));
}

const char* ZKNodePList::getSubKeyByIndex(int i) const {
    if (i < 0 || i >= getSubNodeCount()) return nullptr;
    return m_subNodeKeys[static_cast<size_t>(i)].c_str();
}

const char* ZKNodePList::getSubKeyByNode(const Node* node) const {
    return node ? getSubKeyByIndex(node->getTag()) : nullptr;
}

int ZKNodePList::getRectIndexByKey(const char* key) const {
    if (!key) return -1;
    for (size_t i = 0; i < m_rectKeys.size(); ++i)
        if (m_rectKeys[i] == key) return static_cast<int>(i);
    return -1;
}

const Rect* ZKNodePList::getRectByIndex(int i) const {
    if (i < 0 || i >= getRectsCount()) return nullptr;
    return &m_rects[static_cast<size_t>(i)];
}

const Rect* ZKNodePList::getRectByKey(const char* key) const {
    return getRectByIndex(getRectIndexByKey(key));
}

const char* ZKNodePList::getRectKeyByIndex(int i) const {
    if (i < 0 || i >= getRectsCount()) return nullptr;
    return m_rectKeys[static_cast<size_t>(i)].c_str();
}

// ---- changing children

void ZKNodePList::setSubNode(int i, Node* node) {
    Node* root = getNodeInstance();
    if (!root) return;
    Node* current = getSubNodeByIndex(i);
    // Refused before anything is removed: the engine would not add it, and the slot would be lost.
    if (node && node != current && node->getParent()) {
        log::warn(TAG, "%s: %s %d", "setSubNode", "the node already has a parent, slot", i);
        return;
    }
    RefPtr<Node> keep(node);  // the node may be the child being removed
    if (current) current->removeFromParent(true);
    if (node) root->addChild(node, i, i);
}

void ZKNodePList::addSubNode(const char* key, Node* node) {
    Node* root = getNodeInstance();
    if (!root) return;
    if (node && node->getParent()) {
        log::warn(TAG, "%s: %s %s", "addSubNode", "the node already has a parent, key", zkutils::text(key));
        return;
    }
    m_subNodeKeys.push_back(zkutils::text(key));
    int slot = getSubNodeCount() - 1;
    if (node) root->addChild(node, slot, slot);
}

void ZKNodePList::setSubNode(const char* key, Node* node) {
    int slot = getSubNodeIndexByKey(key);
    if (slot >= 0) {
        setSubNode(slot, node);
    } else {
        addSubNode(key, node);
    }
}

void ZKNodePList::setSubSpriteOnClick(const char* key, Ref* target, ZKNodeDataFn fn, int touchPriority,
                                      const char* selectedSuffix, const char* selectedFileName) {
    ZKSprite* sprite = getSubSpriteByKey(key);
    if (!sprite) return;
    sprite->setOnClick(target, fn);
    sprite->setSwallowTouches(true);
    sprite->setTouchPriority(touchPriority);
    sprite->setSelectedSpriteSuffix(selectedSuffix, selectedFileName, false);
    // Touch settings count when a node enters the scene; a layout already on screen registers now.
    if (sprite->isRunning()) sprite->addTouchDelegate();
}

void ZKNodePList::convertSpriteToMenuItem(const char* key, bool selectedPicture, bool disabledPicture,
                                          Ref* target, ObjectFn handler, int menuTouchPriority) {
    ZKSprite* sprite = getSubSpriteByKey(key);
    Node* root = getNodeInstance();
    if (!sprite || !root) return;
    const std::string file = sprite->getSpriteFileName();
    std::string selected, disabled;
    if (selectedPicture) selected = ZKUtils::replace(file, ".png", "_selected.png");
    if (disabledPicture) disabled = ZKUtils::replace(file, ".png", "_disabled.png");
    MenuItemImage* item = MenuItemImage::create(file, selected, disabled, target, handler);
    if (!item) {
        log::warn(TAG, "%s: %s", zkutils::text(key), "no menu item can be made of its picture");
        return;
    }
    if (!m_menu) {
        Menu* menu = Menu::create();
        if (!menu) return;
        menu->ignoreAnchorPointForPosition(false);
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(Vec2(0, 0));
        menu->setTouchPriority(menuTouchPriority);
        root->addChild(menu);
        m_menu = menu;
    }
    item->setScaleX(sprite->getScaleX());
    item->setScaleY(sprite->getScaleY());
    item->setRotation(sprite->getRotation());
    item->setAnchorPoint(sprite->getAnchorPoint());
    item->setPosition(sprite->getPosition());
    const int zOrder = sprite->getZOrder(), tag = sprite->getTag();
    setSubNode(key, nullptr);
    m_menu->addChild(item, zOrder, tag);
}

void ZKNodePList::loadVisibleSpriteTexture(bool async) {
    for (int i = 0; i < getSubNodeCount(); ++i) {
        ZKSprite* sprite = getSubSpriteByIndex(i);
        if (sprite && sprite->isVisible()) sprite->loadSpriteTexture(async);
    }
}
