/*
 * Opens the parent gate on entering and from a button, and reports how it ended. A passed gate
 * calls onGatePassed; for one that closes without that call, update watches the gate's showing
 * flag. m_waiting links the two: openGate sets it and whichever report comes first clears it, so
 * one gate gives one report.
 */
#include "scenes/GateGallery.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/nodes/LabelTTF.h"
#include "framework/nodes/ZKSprite.h"
#include "uikit/PVForParent.h"

using namespace engine;

namespace {
constexpr const char* TAG = "gate";
}  // namespace

Scene* GateGallery::scene() {
    GateGallery* layer = GateGallery::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

GateGallery* GateGallery::create() {
    return autoreleased(new GateGallery(), [](GateGallery* g) { return g->init(); });
}

bool GateGallery::init() {
    if (!initWithColor(Color4B(196, 226, 246, 255), 768, 1024)) return false;
    m_button = ZKSprite::create("button/menu.png");
    if (!m_button) return false;
    m_button->setPosition(Vec2(BUTTON_X, BUTTON_Y));
    m_button->setScale(1.4f);
    m_button->setOnClick(this, zkFn(&GateGallery::onButtonClick));
    m_button->setSwallowTouches(true);
    m_button->setTouchPriority(-10);
    addChild(m_button, 1);
    if (LabelTTF* label = LabelTTF::create("grown-ups", "Arial", 30)) {
        label->setColor(Color3B(42, 56, 102));
        label->setPosition(Vec2(BUTTON_X, BUTTON_Y - 95));
        addChild(label, 1);
    }
    m_status = LabelTTF::create("", "Arial", 34);
    if (m_status) {
        m_status->setColor(Color3B(42, 56, 102));
        m_status->setPosition(Vec2(384, 860));
        addChild(m_status, 1);
    }
    scheduleUpdate();
    return true;
}

void GateGallery::onEnter() {
    LayerColor::onEnter();
    log::info(TAG, "gate gallery ready");
    openGate();
}

void GateGallery::openGate() {
    if (PVForParent::getIsShowing() == 1) return;
    PVForParent::show(this, 10, zkCallbackFn(&GateGallery::onGatePassed), GATE_TAG, GATE_TEXT, 0);
    // The flag is read again after show: still not 1 means that no gate came up. Returning before
    // m_waiting is set keeps update from reporting the end of a gate that was not there.
    if (PVForParent::getIsShowing() != 1) {
        log::warn(TAG, "no gate could be opened");
        return;
    }
    m_waiting = true;
    // The gate is looked up among this layer's children to read how many taps it asks for; one
    // that is closed but still attached is passed over.
    for (Node* child : getChildren())
        if (auto* gate = dynamic_cast<PVForParent*>(child))
            if (!gate->isClosed()) log::info(TAG, "gate asks for %d taps", gate->getRequiredTaps());
    say("");
}

void GateGallery::onGatePassed(int tag, const char* text) {
    // Cleared here, or update would report the passed gate as not passed once it stops showing.
    m_waiting = false;
    log::info(TAG, "gate passed: %d %s", tag, text ? text : "");
    say("passed");
}

void GateGallery::onButtonClick(Node*, void*) { openGate(); }

void GateGallery::update(float) {
    if (m_waiting && PVForParent::getIsShowing() != 1) {
        m_waiting = false;
        log::info(TAG, "gate closed without passing");
        say("not passed");
    }
}

void GateGallery::say(const char* status) {
    if (m_status) m_status->setString(status);
}
