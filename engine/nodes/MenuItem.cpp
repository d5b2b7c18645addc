/*
 * Holds a target and one of its member functions, and calls that function from activate() when the
 * item is enabled; the selected and enabled states are plain flags here, which subclasses extend.
 */
#include "engine/nodes/MenuItem.h"

#include "engine/base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create(Ref* target, ObjectFn handler) {
    return autoreleased(new MenuItem(),
                        [&](MenuItem* item) { return item->initWithTarget(target, handler); });
}

MenuItem::MenuItem() { m_anchorPoint = Vec2(0.5f, 0.5f); }

bool MenuItem::initWithTarget(Ref* target, ObjectFn handler) {
    setTarget(target, handler);
    return true;
}

void MenuItem::setTarget(Ref* target, ObjectFn handler) {
    m_target = target;
    m_handler = handler;
}

void MenuItem::activate() {
    // A null target or handler makes a press do nothing, so setTarget(nullptr, nullptr) detaches a
    // target that goes first.
    if (!m_enabled || !m_target || !m_handler) return;
    // The handler may remove the item, its menu or the target's scene.
    RefPtr<Ref> keepItem(this), keepTarget(m_target);
    (m_target->*m_handler)(this);
}

void MenuItem::selected() { m_selected = true; }

void MenuItem::unselected() { m_selected = false; }

void MenuItem::setEnabled(bool enabled) { m_enabled = enabled; }

}  // namespace engine
