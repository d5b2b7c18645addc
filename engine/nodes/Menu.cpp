/*
 * Turns one touch into at most one item activation. A touch that begins on a usable item starts
 * tracking, moves shift the selection to whatever item is under the finger, and the end activates
 * the selected item only if the finger is still on it. The tracking flag and the selected item
 * carry this state between the callbacks, and every way out of a touch goes through
 * stopTracking(). Tracking may go on with no item selected, once the finger has slid off.
 */
#include "engine/nodes/Menu.h"

#include "engine/core/Director.h"
#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return autoreleased(new Menu(), [&](Menu* menu) { return menu->initWithItems(items); });
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(DEFAULT_TOUCH_PRIORITY);
    setTouchEnabled(true);
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, m_touchPriority, true);
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Vec2 local = convertTouchToNodeSpace(touch);
    // Runs from the last child to the first, so that the later of two overlapping items wins;
    // children that are not menu items are passed over.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (m_tracking || !m_enabled || !m_running) return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking) return;
    MenuItem* item = itemForTouch(touch);
    if (item != m_selectedItem.get()) select(item);
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking) return;
    // A reference of its own, as stopTracking() clears the member. The state is reset before
    // activate(), because the handler may remove this menu.
    RefPtr<MenuItem> item = m_selectedItem;
    bool inside = item && itemForTouch(touch) == item.get();
    stopTracking();
    if (inside) item->activate();
}

void Menu::onTouchCancelled(Touch*) { stopTracking(); }

void Menu::select(MenuItem* item) {
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (item) item->selected();
}

void Menu::stopTracking() {
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_tracking = false;
}

void Menu::onExit() {
    // The dispatcher forgets the touch with the registration, so no end will come for it.
    stopTracking();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Tracking stays on, so the finger can still slide from the removed item to another one.
    if (child && child == m_selectedItem.get()) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
    if (m_selectedItem) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
    Layer::removeAllChildren(cleanup);
}

}  // namespace engine
