/*
 * Keeps a layer's touch and key registrations in step with whether it is running. The setters
 * always store the new value but reach the dispatchers only while the layer runs; onEnter()
 * registers from the stored values and onExit() takes the registrations back. Settings made before
 * the layer enters therefore take effect on entry.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer* Layer::create() {
    return autoreleased(new Layer(), [](Layer* layer) { return layer->init(); });
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    if (m_touchMode == TouchMode::AllAtOnce) {
        dispatcher.addStandardDelegate(this, m_touchPriority);
    } else {
        dispatcher.addTargetedDelegate(this, m_touchPriority, true);
    }
}

void Layer::unregisterFromTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    if (!m_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterFromTouchDispatcher();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == m_touchMode) return;
    m_touchMode = mode;
    if (m_touchEnabled && m_running) {
        // The mode decides which add call is used at registration, so a running layer has to be
        // removed and added again.
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (priority == m_touchPriority) return;
    m_touchPriority = priority;
    // A priority change keeps the existing registration and only moves it, unlike a mode change.
    if (m_touchEnabled && m_running) Director::getInstance().getTouchDispatcher().setPriority(priority, this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == m_keypadEnabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    KeypadDispatcher& keypad = Director::getInstance().getKeypadDispatcher();
    if (enabled) {
        keypad.addDelegate(this);
    } else {
        keypad.removeDelegate(this);
    }
}

void Layer::onEnter() {
    // This runs before Node::onEnter() sets m_running and enters the children. The layer is thus
    // registered ahead of its child layers, and a setter called from an override of
    // registerWithTouchDispatcher() only stores its value.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) Director::getInstance().getKeypadDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) unregisterFromTouchDispatcher();
    if (m_keypadEnabled) Director::getInstance().getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
