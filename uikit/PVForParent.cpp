/*
 * Asks for a random number of taps on a bird and calls the owner back when exactly that number is
 * reached. The static show builds a gate through create and init, adds it to the parent, opens its
 * dialog and records it as the open one. After that onButtonClick drives everything: each tap on
 * the bird cancels the pending timer and, unless it is one too many, starts another that ends in
 * passedAndCloseMe or closeMe. Both set m_closed first, so a gate ends only once, and both release
 * the static state through endOpenGate.
 */
#include "uikit/PVForParent.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "framework/layouts/ZKSpritePList.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "uikit/PVModalDialog.h"

using namespace engine;

namespace {

constexpr const char* TAG = "PVForParent";
constexpr int ANALYTICS_ACTION = 43;

}  // namespace

// Once a gate has opened, this moves between 1 and 0 and never returns to -1, so the random
// numbers are not seeded again.
int PVForParent::s_isShowing = -1;
PVForParent* PVForParent::s_openGate = nullptr;

// When create fails, the static state is still unchanged, so a later call can try again.
void PVForParent::show(Node* parent, int z, ZKCallbackFn callback, int tag, const char* text, int priority) {
    if (!parent || s_isShowing == 1) return;
    if (s_isShowing == -1) ZKUtils::randomize();
    PVForParent* gate = create(parent, callback, tag, text, priority);
    if (!gate) return;
    parent->addChild(gate, z);
    gate->show();
    s_isShowing = 1;
    s_openGate = gate;
}

PVForParent* PVForParent::create(Ref* target, ZKCallbackFn callback, int tag, const char* text,
                                 int priority) {
    return autoreleased(new PVForParent(),
                        [&](PVForParent* gate) { return gate->init(target, callback, tag, text, priority); });
}

// A gate taken away while open (its scene replaced, say) must not keep every later gate shut.
PVForParent::~PVForParent() {
    if (s_openGate == this) endOpenGate();
}

bool PVForParent::init(Ref* target, ZKCallbackFn callback, int tag, const char* text, int priority) {
    if (!Layer::init()) return false;
    m_target = target;
    m_callback = callback;
    m_tag = tag;
    m_text = text ? text : "";
    m_taps = 0;
    m_tapSoundId = 0;
    // With the default, the dialog and the panel get -200000 and the two buttons -200001. Keep
    // that step, which sets the buttons apart from the panel they lie on.
    const int p = priority == 0 ? DEFAULT_TOUCH_PRIORITY : priority;

    m_panel = ZKSpritePList::create(LAYOUT_FILE, false);
    if (!m_panel) return false;
    // The buttons are told apart by tag, which a layout gives as the index.
    ZKSprite* close = m_panel->getSubSpriteByKey("btnClose");
    ZKSprite* bird = m_panel->getSubSpriteByKey("bird");
    ZKSprite* count = m_panel->getSubSpriteByKey("num");
    // onButtonClick knows its buttons by these tags alone, so a layout in another order is refused
    // here rather than opened with buttons that do not answer.
    if (!close || !bird || !count || close->getTag() != CLOSE_TAG || bird->getTag() != BIRD_TAG) {
        log::warn(TAG, "%s: %s", LAYOUT_FILE,
                  "needs \"num\", \"btnClose\" at index 1 and \"bird\" at index 2");
        return false;
    }
    const Size win = Director::getInstance().getWinSize();
    m_panel->setPosition(win.width * 0.5f, win.height * 0.5f);
    m_panel->setSubSpriteOnClick("btnClose", this, zkFn(&PVForParent::onButtonClick), p - 1, nullptr,
                                 nullptr);

    // The draw gives 0 to 2, so 2 to 4 taps are asked for. A draw of 1 asks for 3 and shows
    // forParent/003.png.
    m_requiredTaps = ZKUtils::randomInt(3) + 2;
    count->loadSpriteTexture(ZKUtils::createFileName(COUNT_PREFIX, m_requiredTaps, 3).c_str(), false);

    // The animated bird replaces the still one of the layout, so picture, anchor, position and
    // scale are copied before the swap below.
    m_bird = ZKSpriteAni::create(bird->getSpriteFileName().c_str());
    if (!m_bird) return false;
    m_bird->setAnchorPoint(bird->getAnchorPoint());
    m_bird->setPosition(bird->getPosition());
    m_bird->setScaleX(bird->getScaleX());
    m_bird->setScaleY(bird->getScaleY());
    m_bird->initAni(BIRD_PREFIX, BIRD_FRAMES, BIRD_FRAME_SECONDS, 1, true, 1, 3);
    m_bird->setOnClick(this, zkFn(&PVForParent::onButtonClick));
    m_bird->setSwallowTouches(true);
    m_bird->setTouchPriority(p - 1);
    m_bird->noClickMoveEffect();
    m_panel->setSubNode("bird", m_bird);  // takes over the slot, and so the tag

    m_dialog = PVModalDialog::create(m_panel);
    if (!m_dialog) return false;
    m_dialog->setTouchPriority(p);
    // The panel takes the touches on itself that the dialog leaves to it, before anything beneath.
    m_panel->setTouchPriority(p);
    addChild(m_dialog);
    return true;
}

void PVForParent::show() {
    m_dialog->show(PVModalDialogAnimationTypePop);
    m_bird->playAni(true, false, false);
    ZKUtils::callaction_void(ANALYTICS_ACTION, "parentControl,show");
}

void PVForParent::onButtonClick(Node* node, void*) {
    // A closed gate stays on its parent for another second, and taps in that time must not count.
    if (!node || m_closed) return;
    if (node->getTag() == CLOSE_TAG) {
        closeMe();
        return;
    }
    if (node->getTag() != BIRD_TAG) return;
    ZKUtils::stopEffect(m_tapSoundId);
    // The game's effect list has no such key: the tap is silent.
    m_tapSoundId = ZKUtils::playEffect(BIRD_EFFECT);
    // Drops the timer of the previous tap, so a pause is measured from the latest one. No timer
    // runs before the first tap, so an untouched gate stays open.
    stopAllActions();
    ++m_taps;
    // If 3 taps are needed, taps 1 and 2 each allow 2 s for the next, and tap 3 starts the 1.5 s
    // wait. A fourth tap within that wait cancels the pass and closes the gate.
    if (m_taps == m_requiredTaps) {
        runAfter(PASS_DELAY, callFn(&PVForParent::passedAndCloseMe));
    } else if (m_taps > m_requiredTaps) {
        closeMe();
        return;
    } else {
        runAfter(TAP_TIMEOUT, callFn(&PVForParent::closeMe));
    }
    m_bird->playAni(true, false, false);
}

void PVForParent::closeMe() {
    if (m_closed) return;
    m_closed = true;
    // A pass or pause still pending must not act on a gate the grown-up already closed.
    stopAllActions();
    ZKUtils::playEffect(CLOSE_EFFECT);
    endOpenGate();
    m_dialog->close(false);
    // Must come after stopAllActions, which would otherwise cancel the removal too.
    runAction(Sequence::create({DelayTime::create(REMOVE_DELAY), ZKActionRemove::create()}));
}

void PVForParent::passedAndCloseMe() {
    if (m_closed) return;
    m_closed = true;
    stopAllActions();
    RefPtr<PVForParent> keep(this);  // the owner may take its children away in the callback
    // Comes before the callback so that the owner can open another gate from inside it.
    endOpenGate();
    if (m_target && m_callback) (m_target->*m_callback)(m_tag, m_text.c_str());
    removeFromParent(true);
    ZKUtils::callaction_void(ANALYTICS_ACTION, "parentControl,passed");
}

void PVForParent::runAfter(float seconds, CallFn fn) {
    runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(this, fn)}));
}

void PVForParent::endOpenGate() {
    // A gate made with create and never opened through the static show is not the recorded one,
    // and its end must not release a gate that is still open.
    if (s_openGate != this) return;
    s_openGate = nullptr;
    s_isShowing = 0;
}
