#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace engine {

/// Something a Menu can press: it shows a selected look while a finger is on it and calls its
/// handler with itself when the finger lifts on it. Anchor (0.5, 0.5). The target is not retained:
/// it must outlive the item or clear it (menus usually belong to their target).
class MenuItem : public Node {
public:
    static MenuItem* create(Ref* target = nullptr, ObjectFn handler = nullptr);
    MenuItem();
    bool initWithTarget(Ref* target, ObjectFn handler);

    void setTarget(Ref* target, ObjectFn handler);
    Ref* getTarget() const { return m_target; }

    /// Calls the handler with this item, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    /// A disabled item ignores touches and is never activated.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    /// The rectangle a touch must land in: the bounding box in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

protected:
    Ref* m_target = nullptr;
    ObjectFn m_handler = nullptr;
    bool m_selected = false;
    bool m_enabled = true;
};

}  // namespace engine
