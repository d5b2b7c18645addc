#pragma once

#include "engine/core/Node.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

/// A window-sized container (anchor (0.5, 0.5), ignored for positioning) that can receive
/// touches and the back and menu keys while it runs.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    bool init() override;

    bool isTouchEnabled() const { return m_touchEnabled; }
    /// When on, the layer registers on enter (all-at-once at its touch priority, by default 0)
    /// and is removed on exit.
    void setTouchEnabled(bool enabled);
    TouchMode getTouchMode() const { return m_touchMode; }
    void setTouchMode(TouchMode mode);
    int getTouchPriority() const { return m_touchPriority; }
    void setTouchPriority(int priority);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    void setKeypadEnabled(bool enabled);

    void onEnter() override;
    void onExit() override;

protected:
    /// Called on enter while touches are enabled; a layer with its own rules overrides it.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
};

}  // namespace engine
