#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

/// A layer of menu items that takes touches as one swallowing single-touch delegate, registered while
/// it runs, at priority −128 unless told otherwise. It claims a touch only when the touch lands on an
/// enabled, visible item while the menu and all its ancestors are visible and the menu is enabled, so
/// an empty menu claims nothing. The item under the finger shows its selected look; lifting the finger
/// on it activates it; a cancel or a lift elsewhere does nothing. One touch at a time.
class Menu : public Layer {
public:
    static constexpr int DEFAULT_TOUCH_PRIORITY = -128;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    /// The item under the finger of the touch being tracked, if any.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

protected:
    void registerWithTouchDispatcher() override;
    /// The top-most enabled, visible item under the touch.
    MenuItem* itemForTouch(const Touch* touch) const;
    void select(MenuItem* item);
    void stopTracking();

private:
    bool m_enabled = true;
    bool m_tracking = false;
    RefPtr<MenuItem> m_selectedItem;
};

}  // namespace engine
